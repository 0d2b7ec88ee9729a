#pragma once
// Dates of listing entries in the class library's date-time form.
#include <cstdint>

#include "engine/parsers/ListingTypes.h"
#include "engine/parsers/RemoteEntry.h"

namespace engine {

// Encodes a date and a time of day (seconds 0). False when the date (years 1 to 9999)
// or the time (hours 0 to 23, minutes 0 to 59) is not valid.
bool TryEncodeDateTime(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, TDateTime& result);

// Splits a date-time into its parts, to the nearest minute.
struct TDateTimeParts {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0;
};
TDateTimeParts DecodeDateTime(TDateTime value);

// The date of a listing entry; an invalid date or time gives 1 January of the
// context's year, 00:00.
TDateTime MakeListingDate(const TListingContext& context, int64_t year, int64_t month, int64_t day, int64_t hour,
                          int64_t minute);

} // namespace engine
