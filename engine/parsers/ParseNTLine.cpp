// The MS-DOS style listing of Windows NT servers: "01-15-99  10:30PM  <DIR>  name".
// Lines of any other shape are read as UNIX lines.
#include "engine/parsers/ListingDate.h"
#include "engine/parsers/ListingParsers.h"
#include "engine/parsers/ListingText.h"

namespace engine {

namespace {

bool IsDigitAt(std::string_view line, size_t position)
{
    return position >= 1 && position <= line.size() && line[position - 1] >= '0' && line[position - 1] <= '9';
}

bool CharAt(std::string_view line, size_t position, char c)
{
    return position >= 1 && position <= line.size() && line[position - 1] == c;
}

// How many characters the year takes: 2 for "01-15-99  10:30PM", 4 for the four-digit
// form "01-15-1999  10:30PM" that servers set to long years send; 0 for other lines.
size_t NTYearWidth(std::string_view line)
{
    if (!CharAt(line, 3, '-'))
        return 0;
    if (CharAt(line, 13, ':'))
        return 2;
    if (CharAt(line, 6, '-') && IsDigitAt(line, 7) && IsDigitAt(line, 8) && IsDigitAt(line, 9) && IsDigitAt(line, 10)
        && CharAt(line, 11, ' ') && CharAt(line, 15, ':'))
        return 4;
    return 0;
}

} // namespace

bool ParseNTLine(TListingCursor& Cursor, TListingEntryProc Proc, void* CallerContext, TListingContext& Context)
{
    const size_t yearWidth = NTYearWidth(PeekLine(Cursor));
    if (yearWidth == 0)
        return ParseUnixLine(Cursor, Proc, CallerContext, Context);

    std::string_view line = ParserReadLine(Cursor, Context);
    TListingWords words(line);
    if (words.Count < 4)
        return true;

    uint16_t attr = 0;
    int64_t size;
    if (words.Word(2) == "<DIR>") {
        attr = RemoteAttrFolder;
        size = 0;
    } else {
        size = ParseNumber(words.Word(2));
    }

    const int64_t month = ParseNumber(CharsOf(line, 1, 2));
    const int64_t day = ParseNumber(CharsOf(line, 4, 2));
    int64_t year = ParseNumber(CharsOf(line, 7, yearWidth));
    if (yearWidth == 2)
        year += year < 80 ? 2000 : 1900;
    const size_t timeAt = 11 + (yearWidth - 2); // the hour's first character
    int64_t hour = ParseNumber(CharsOf(line, timeAt, 2));
    const int64_t minute = ParseNumber(CharsOf(line, timeAt + 3, 2));
    // "PM" moves hours below 12 into the afternoon; "12:15AM" is a quarter past midnight.
    if ((CharAt(line, timeAt + 5, 'P') || CharAt(line, timeAt + 5, 'p')) && hour < 12)
        hour += 12;
    else if ((CharAt(line, timeAt + 5, 'A') || CharAt(line, timeAt + 5, 'a')) && hour == 12)
        hour = 0;

    Proc(CallerContext, words.RestFrom(3), attr, size, MakeListingDate(Context, year, month, day, hour, minute));
    return true;
}

} // namespace engine
