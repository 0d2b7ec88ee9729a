// The OS/2 listing: "size [A|DIR] date time name".
#include "engine/parsers/ListingDate.h"
#include "engine/parsers/ListingParsers.h"
#include "engine/parsers/ListingText.h"

namespace engine {

bool ParseOS2Line(TListingCursor& Cursor, TListingEntryProc Proc, void* CallerContext, TListingContext& Context)
{
    std::string_view line = ParserReadLine(Cursor, Context);
    if (line.empty())
        return false;
    TListingWords words(line);
    if (words.Count < 4)
        return true;

    const int64_t size = ParseNumber(words.Word(0));
    int d = 1;
    while (d < words.Count && words.Word(d).find('-') == std::string_view::npos)
        ++d;
    if (d >= words.Count)
        return false;

    // The date is read as year, month and day, in the order written.
    std::string_view date[3], time[2];
    SplitAt(words.Word(d), "-", date, 3);
    SplitAt(words.Word(d + 1), ":", time, 2);
    const uint16_t attr = words.Word(d - 1) == "DIR" ? RemoteAttrFolder : 0;
    Proc(CallerContext, words.Word(d + 2), attr, size,
         MakeListingDate(Context, ParseNumber(date[0]), ParseNumber(date[1]), ParseNumber(date[2]),
                         ParseNumber(time[0]), ParseNumber(time[1])));
    return true;
}

} // namespace engine
