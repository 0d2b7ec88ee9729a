// The IBM MVS listings: the data set list ("Volume Unit Referred Ext Used Recfm Lrecl
// BlkSz Dsorg Dsname") and the member list of a partitioned data set ("Name VV.MM
// Created Changed Time Size Init Mod Id"). The caller drops the column header.
#include "engine/parsers/ListingDate.h"
#include "engine/parsers/ListingParsers.h"
#include "engine/parsers/ListingText.h"

#include <cstdint>

namespace engine {

bool ParseMVSLine(TListingCursor& Cursor, TListingEntryProc Proc, void* CallerContext, TListingContext& Context)
{
    std::string_view line = ParserReadLine(Cursor, Context);
    if (line.empty())
        return false;
    TListingWords words(line);
    const int n = words.Count;

    if (n == 4) {
        // A line that gives no date (a data set moved off line): 1 January of this
        // year stands in, as a day without a time.
        Proc(CallerContext, words.Word(3), RemoteAttrDateOnly, 0,
             MakeListingDate(Context, Context.TodayYear, 1, 1, 0, 0));
        return true;
    }
    if (n < 9)
        return true;

    std::string_view version = words.Word(1);
    if (version.size() == 5 && version[2] == '.') {
        // A member. Its size column counts records, not bytes, so no size is given:
        // the engine then asks the server for the size when it downloads the member.
        std::string_view date[3], time[2];
        SplitAt(words.Word(3), "/", date, 3);
        SplitAt(words.Word(4), ":", time, 2);
        Proc(CallerContext, words.Word(0), 0, 0,
             MakeListingDate(Context, ParseNumber(date[0]), ParseNumber(date[1]), ParseNumber(date[2]),
                             ParseNumber(time[0]), ParseNumber(time[1])));
        return true;
    }

    // A data set, read from the right end: the volume and unit columns may be missing.
    std::string_view organisation = words.Word(n - 2);
    uint16_t attr = RemoteAttrDateOnly; // the referred date has no time
    int64_t size = 0;
    if (organisation.size() >= 2 && organisation[1] == 'O')
        attr |= RemoteAttrFolder; // "PO": partitioned
    else
        size = ParseNumber(words.Word(n - 3));

    std::string_view referred = words.Word(n - 8);
    std::string_view date[3];
    SplitAt(referred, "/", date, 3);
    int64_t year, month, day;
    if (referred.find('/') == 4) {
        year = ParseNumber(date[0]);
        month = ParseNumber(date[1]);
        day = ParseNumber(date[2]);
    } else {
        month = ParseNumber(date[0]);
        day = ParseNumber(date[1]);
        const int64_t shortYear = ParseNumber(date[2]);
        year = shortYear > INT64_MAX - 1900 ? -1 : shortYear + 1900; // no overflow on a huge number
    }
    Proc(CallerContext, words.Word(n - 1), attr, size, MakeListingDate(Context, year, month, day, 0, 0));
    return true;
}

} // namespace engine
