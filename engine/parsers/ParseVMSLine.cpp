// The VMS listing: "NAME.EXT;1  5/6  1-FEB-2000 08:00:00 [G,O] (RWED,,,)". A long
// name can wrap: its line then holds the name alone, and the rest follows on the next.
#include "engine/parsers/ListingDate.h"
#include "engine/parsers/ListingParsers.h"
#include "engine/parsers/ListingText.h"

#include <cstdint>
#include <string>

namespace engine {

namespace {
// Far longer than any VMS file name with its version (at most 255 characters).
constexpr size_t kMaxPendingLine = 1024;
} // namespace

bool ParseVMSLine(TListingCursor& Cursor, TListingEntryProc Proc, void* CallerContext, TListingContext& Context)
{
    std::string_view read = ParserReadLine(Cursor, Context);
    if (read.empty())
        return false;

    std::string joined; // owns the line while it is parsed when a wrapped name is joined
    std::string_view line = read;
    if (!Context.VMSPendingLine.empty()) {
        joined = std::move(Context.VMSPendingLine);
        Context.VMSPendingLine.clear();
        joined.append(read);
        line = joined;
    }
    if (line.find(';') == std::string_view::npos)
        return false; // header and total lines

    TListingWords words(line);
    if (words.Count < 2) {
        // A name wraps once; text that keeps on wrapping past any name's length is
        // dropped, so a server sending endless one-word lines cannot make each line
        // cost more than the one before.
        if (line.size() <= kMaxPendingLine)
            Context.VMSPendingLine.assign(line);
        return false;
    }

    std::string_view name = words.Word(0);
    name = name.substr(0, name.find(';')); // the version number is not part of the name
    uint16_t attr = 0;
    const size_t dir = name.find(".DIR");
    if (dir != std::string_view::npos) {
        name = name.substr(0, dir);
        attr = RemoteAttrFolder;
    }

    std::string_view used = words.Word(1);
    used = used.substr(0, used.find('/'));
    const int64_t blocks = ParseNumber(used);
    // A block count too large to be true is no number (and must not overflow).
    const int64_t size = (blocks > INT64_MAX / 512 || blocks < INT64_MIN / 512) ? -1 : blocks * 512;

    // "1-FEB-2000" and "08:00:00" read as day, month name, year, hour, minute.
    std::string stamp(words.Word(2));
    stamp += '-';
    stamp.append(words.Word(3));
    std::string_view parts[5];
    SplitAt(stamp, "-:", parts, 5);
    const int64_t month = MonthFromText(parts[1]); // as written: "Mar" is no month name here
    Proc(CallerContext, name, attr, size,
         MakeListingDate(Context, ParseNumber(parts[2]), month, ParseNumber(parts[0]), ParseNumber(parts[3]),
                         ParseNumber(parts[4])));
    return true;
}

} // namespace engine
