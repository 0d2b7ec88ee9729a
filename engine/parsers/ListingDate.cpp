/*
 * Converts listing dates between calendar parts and the class library's date-time form, a double
 * whose whole part counts days from 1899-12-30 and whose fraction is the time of day. Encoding
 * checks the parts, turns the date into a day count through DaysFromCivil and adds the minutes as
 * a fraction of 1440. Decoding reverses this with CivilFromDays, rounded to the minute.
 * MakeListingDate falls back to 1 January of the context's year.
 */
#include "engine/parsers/ListingDate.h"

#include <cmath>

namespace engine {

namespace {

bool IsLeapYear(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int64_t year, int64_t month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the given proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // Years are counted from March, so a leap day falls at a year's end: for 1970-01-01, y becomes
    // 1969, era 4, yoe 369, doy 306, doe 135080, and 4*146097+135080-719468 gives 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// 1899-12-30, day 0 of the date-time form, counted from 1970-01-01.
constexpr int64_t kDateTimeEpoch = -25569;

} // namespace

bool TryEncodeDateTime(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, TDateTime& result)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12)
        return false;
    if (day < 1 || day > DaysInMonth(year, month))
        return false;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return false;
    const double days = static_cast<double>(DaysFromCivil(year, month, day) - kDateTimeEpoch);
    const double fraction = static_cast<double>(hour * 60 + minute) / 1440.0;
    // Before day 0 the fraction counts away from zero, as in the class library.
    result = days >= 0 ? days + fraction : days - fraction;
    return true;
}

TDateTimeParts DecodeDateTime(TDateTime value)
{
    TDateTimeParts parts;
    double whole = std::trunc(value);
    int64_t minutes = std::llround(std::fabs(value - whole) * 1440.0);
    // Rounding a fraction just below a whole day reaches 1440; it is held at 23:59 so the date
    // does not move on.
    if (minutes >= 1440)
        minutes = 1439;
    CivilFromDays(static_cast<int64_t>(whole) + kDateTimeEpoch, parts.Year, parts.Month, parts.Day);
    parts.Hour = static_cast<int>(minutes / 60);
    parts.Minute = static_cast<int>(minutes % 60);
    return parts;
}

TDateTime MakeListingDate(const TListingContext& context, int64_t year, int64_t month, int64_t day, int64_t hour,
                          int64_t minute)
{
    TDateTime result;
    if (TryEncodeDateTime(year, month, day, hour, minute, result))
        return result;
    // This fails as well when TodayYear is outside 1 to 9999, such as 0; the result 0 is then
    // 1899-12-30 00:00.
    if (TryEncodeDateTime(context.TodayYear, 1, 1, 0, 0, result))
        return result;
    return 0;
}

} // namespace engine
