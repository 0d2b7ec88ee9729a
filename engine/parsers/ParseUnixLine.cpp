// The UNIX long listing ("ls -l"), with its NetWare form and the forms whose dates
// are written with the GB2312 month character.
#include "engine/parsers/ListingDate.h"
#include "engine/parsers/ListingParsers.h"
#include "engine/parsers/ListingText.h"

namespace engine {

namespace {

// The GB2312 code of the Chinese character for "month".
constexpr std::string_view kGB2312Month = "\xD4\xC2";

bool ContainsGB2312Month(std::string_view text)
{
    return text.find(kGB2312Month) != std::string_view::npos;
}

// A year for a date that the listing gives with a time instead: this year, or last
// year when the day has not come yet this year.
int64_t RecentYear(const TListingContext& context, int64_t month, int64_t day)
{
    int64_t year = context.TodayYear;
    if (month > context.TodayMonth || (month == context.TodayMonth && day > context.TodayDay))
        --year;
    return year;
}

// Word n and the one byte after it, upper-cased; empty when it cannot be in the month list.
std::string_view UpperWordAndNext(const TListingWords& words, int n, char* buffer, size_t size)
{
    std::string_view word = words.Word(n);
    std::string_view withNext(word.data(), word.size() + words.CharAfter(n).size());
    bool fits;
    std::string_view upper = UpperAscii(withNext, buffer, size, fits);
    return fits ? upper : std::string_view{};
}

int FindMonthWord(const TListingWords& words, int defaultWord)
{
    char buffer[64];
    for (int i = defaultWord; i >= 1; --i) {
        bool fits;
        std::string_view upper = UpperAscii(words.Word(i), buffer, sizeof buffer, fits);
        if (fits && OccursInMonthList(upper))
            return i;
    }
    for (int i = 0; i < words.Count; ++i) {
        std::string_view upper = UpperWordAndNext(words, i, buffer, sizeof buffer);
        if (!upper.empty() && OccursInMonthList(upper))
            return i;
    }
    return defaultWord;
}

} // namespace

bool ParseUnixLine(TListingCursor& Cursor, TListingEntryProc Proc, void* CallerContext, TListingContext& Context)
{
    std::string_view line = ParserReadLine(Cursor, Context);
    if (line.empty())
        return false;
    TListingWords words(line);
    if (words.Count < 6)
        return true;

    const int defaultWord = words.Word(1).front() == '[' ? 4 : 5; // NetWare puts its rights in word 1

    // The GB2312 forms put the date in words 5 to 7 and the name after them. Their
    // month word is 5: searching for one could stop at a word of the name or an owner
    // such as "jun" and take the name from the wrong place.
    enum { UsualForm, MonthDayTime, YearMonthDay } form = UsualForm;
    const size_t gbAt = line.find(kGB2312Month);
    if (gbAt != std::string_view::npos) {
        if (ContainsGB2312Month(words.Word(5)))
            form = MonthDayTime;
        else if (ContainsGB2312Month(words.Word(6)))
            form = YearMonthDay;
    }
    const int m = form == UsualForm ? FindMonthWord(words, defaultWord) : 5;
    const std::string_view name = words.RestFrom(m + 3);
    // The character elsewhere than in the date words: a line of a form not known here,
    // unless the character is only part of the name and the date is in the usual form.
    if (gbAt != std::string_view::npos && form == UsualForm
        && (name.empty() || gbAt < static_cast<size_t>(name.data() - line.data())))
        return false;

    uint16_t attr = ParseUnixAttributes(line);
    const int64_t size = (attr & RemoteAttrFolder) ? 0 : ParseNumber(words.Word(m - 1));

    int64_t year, month, day, hour = 0, minute = 0;
    if (form == MonthDayTime) {
        // "3<month> 15 10:30": month, day and time of this year or the last.
        month = ParseNumber(words.Word(5));
        day = ParseNumber(words.Word(6));
        hour = ParseNumber(CharsOf(words.Word(7), 1, 2));
        minute = ParseNumber(CharsOf(words.Word(7), 4, 2));
        year = RecentYear(Context, month, day);
    } else if (form == YearMonthDay) {
        // "2001<year> 3<month> 15<day>".
        year = ParseNumber(words.Word(5));
        month = ParseNumber(words.Word(6));
        day = ParseNumber(words.Word(7));
        attr |= RemoteAttrDateOnly;
    } else {
        char buffer[64];
        // A word too long for the buffer cannot be in the list and gives month 1, as a miss does.
        month = MonthFromText(UpperWordAndNext(words, m, buffer, sizeof buffer));
        day = ParseNumber(words.Word(m + 1));
        std::string_view yearOrTime = words.Word(m + 2);
        if (yearOrTime.find(':') == std::string_view::npos) {
            year = ParseNumber(yearOrTime);
            attr |= RemoteAttrDateOnly; // an older entry: the day, no time
        } else {
            hour = ParseNumber(CharsOf(yearOrTime, 1, 2));
            minute = ParseNumber(CharsOf(yearOrTime, 4, 2));
            year = RecentYear(Context, month, day);
        }
    }
    Proc(CallerContext, name, attr, size, MakeListingDate(Context, year, month, day, hour, minute));
    return true;
}

} // namespace engine
