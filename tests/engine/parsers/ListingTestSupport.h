#pragma once
// Helpers for the listing parser tests: run a grammar over text and keep what it reports.
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/parsers/ListingDate.h"
#include "engine/parsers/ListingParsers.h"

namespace listingtest {

using namespace engine;

struct Reported {
    std::string Name;
    uint16_t Attr = 0;
    int64_t Size = 0;
    TDateTime Date = 0;
};

inline void Collect(void* target, std::string_view name, uint16_t attr, int64_t size, TDateTime date)
{
    static_cast<std::vector<Reported>*>(target)->push_back({std::string(name), attr, size, date});
}

struct LineResult {
    bool Result = false;
    std::vector<Reported> Entries;
};

// Runs parser once over text, as the listing loop calls it for one line.
inline LineResult ParseOne(TListingParser parser, std::string_view text, TListingContext& context)
{
    LineResult out;
    TListingCursor cursor(text);
    out.Result = parser(cursor, Collect, &out.Entries, context);
    return out;
}

// Runs parser over every line of text (the loop without the receiver's rules).
inline std::vector<Reported> ParseAll(TListingParser parser, std::string_view text, TListingContext& context)
{
    std::vector<Reported> out;
    TListingCursor cursor(text);
    while (!cursor.AtEnd())
        parser(cursor, Collect, &out, context);
    return out;
}

inline TDateTime At(int year, int month, int day, int hour = 0, int minute = 0)
{
    TDateTime value = -1e9;
    TryEncodeDateTime(year, month, day, hour, minute, value);
    return value;
}

inline std::string DateText(TDateTime value)
{
    TDateTimeParts p = DecodeDateTime(value);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", p.Year, p.Month, p.Day, p.Hour, p.Minute);
    return text;
}

// Bytes shown with escapes, for readable failure messages.
inline std::string Printable(std::string_view bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

inline std::ostream& operator<<(std::ostream& os, const Reported& r)
{
    return os << "{\"" << Printable(r.Name) << "\", attr " << r.Attr << ", size " << r.Size << ", " << DateText(r.Date)
              << "}";
}

inline bool operator==(const Reported& a, const Reported& b)
{
    return a.Name == b.Name && a.Attr == b.Attr && a.Size == b.Size && DateText(a.Date) == DateText(b.Date);
}

} // namespace listingtest
