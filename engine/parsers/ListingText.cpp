/*
 * Gives the listing grammars their shared text tools: reading a line off a cursor, splitting it
 * into words, taking characters by position, lenient number parsing, month lookup, upper-casing
 * into a caller's buffer, decoding a Unix permission string and splitting at separators. Positions
 * are 1-based throughout, so a word's Start from SplitWords goes straight to CharsOf.
 */
#include "engine/parsers/ListingText.h"

#include <cstring>
#include <string>

namespace engine {

const std::string_view MonthList = "JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC ";

int SplitWords(std::string_view line, TWordSpan (&words)[MaxListingWords])
{
    int count = 0;
    const size_t size = line.size();
    const char* text = line.data();
    size_t i = 0;
    // Only spaces separate words, a tab stays inside one, and past MaxListingWords the line is
    // ignored: "  ab c" gives Start 3 Len 2 and Start 6 Len 1.
    while (count < MaxListingWords) {
        while (i < size && text[i] == ' ')
            ++i;
        if (i >= size)
            break;
        size_t start = i;
        while (i < size && text[i] != ' ')
            ++i;
        words[count].Start = start + 1;
        words[count].Len = i - start;
        ++count;
    }
    return count;
}

std::string_view PeekLine(const TListingCursor& cursor)
{
    if (cursor.Pos == nullptr || cursor.AtEnd())
        return {};
    // One pass that stops at the first of the three ends: searching for LF alone
    // first would scan the rest of a listing whose lines end in CR only, every line.
    const char* p = cursor.Pos;
    // Eight bytes at a time while none of them is below 14 (NUL, LF and CR all are).
    constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
    while (cursor.End - p >= 8) {
        uint64_t chunk;
        std::memcpy(&chunk, p, 8);
        // Nonzero exactly when some byte is below 14; the byte loop then finds which, passing over
        // bytes such as a tab that end no line.
        if (((chunk - kOnes * 14) & ~chunk & kHighs) != 0)
            break;
        p += 8;
    }
    while (p < cursor.End) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c <= '\r' && (c == '\n' || c == '\r' || c == '\0'))
            break;
        ++p;
    }
    return std::string_view(cursor.Pos, static_cast<size_t>(p - cursor.Pos));
}

std::string_view ParserReadLine(TListingCursor& cursor, TListingContext& context)
{
    if (cursor.Pos == nullptr || cursor.AtEnd())
        return {};
    std::string_view line = PeekLine(cursor);
    const char* p = cursor.Pos + line.size();
    const char* end = cursor.End;
    // After the ending byte, which may be a NUL, every following CR and LF is skipped but no
    // further NUL: "a", CR, LF, CR, LF, "b" leaves the cursor at b, while two NULs leave an empty
    // line next.
    if (p < end)
        ++p; // the byte that ended the line
    while (p < end && (*p == '\r' || *p == '\n'))
        ++p;
    cursor.Pos = p;
    if (context.LogLine) {
        std::string message = "Parser Line: \"";
        message.append(line);
        message += '"';
        context.LogLine(context.LogContext, message);
    }
    return line;
}

std::string_view CharsOf(std::string_view text, size_t first, size_t count)
{
    // A first of 0 or past the end gives an empty view, and a count past the end is cut:
    // CharsOf("drwx", 2, 3) is "rwx".
    if (first < 1 || first > text.size())
        return {};
    return text.substr(first - 1, count);
}

namespace {

// Strict conversion: optional leading blanks, an optional sign, then one or more
// digits and nothing else; false on anything else or on overflow.
bool StrictInteger(std::string_view text, int64_t& value)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size())
        return false;
    uint64_t magnitude = 0;
    // A negative value may reach one more than INT64_MAX, so INT64_MIN parses; testing before
    // multiplying keeps the magnitude from overflowing.
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    for (; i < text.size(); ++i) {
        unsigned digit = static_cast<unsigned char>(text[i]) - '0';
        if (digit > 9)
            return false;
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

int64_t ParseNumber(std::string_view text)
{
    // Fast path for the common case: a short run of plain digits.
    if (!text.empty() && text.size() <= 18) {
        int64_t value = 0;
        size_t i = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i)
            value = value * 10 + (text[i] - '0');
        if (i == text.size())
            return value;
    }
    int64_t value;
    if (StrictInteger(text, value))
        return value;
    // Otherwise the span from the first digit to the last is parsed strictly: "1234K" gives 1234,
    // "(512)" gives 512, "12,345" gives -1 for its comma, and a text without digits, the empty one
    // included, gives -1.
    size_t first = 0;
    while (first < text.size() && !IsDigit(text[first]))
        ++first;
    if (first >= text.size())
        return -1;
    size_t last = text.size() - 1;
    while (!IsDigit(text[last]))
        --last;
    if (StrictInteger(text.substr(first, last - first + 1), value))
        return value;
    return -1;
}

int MonthFromText(std::string_view text)
{
    size_t found = MonthList.find(text);
    // Each month takes four bytes of the list, so a match at byte 4k gives month k+1: "FEB" is
    // found at 4 and gives 2. A text not found gives 1, as does any other match within the first
    // four bytes, such as "AN".
    size_t position = found == std::string_view::npos ? 0 : found + 1;
    return static_cast<int>(position / 4) + 1;
}

bool OccursInMonthList(std::string_view text)
{
    return text.size() <= MonthList.size() && MonthList.find(text) != std::string_view::npos;
}

std::string_view UpperAscii(std::string_view text, char* buffer, size_t bufferSize, bool& fits)
{
    if (text.size() > bufferSize) {
        fits = false;
        return {};
    }
    fits = true;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Only ASCII a to z change; the result views the caller's buffer.
        buffer[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return std::string_view(buffer, text.size());
}

uint16_t ParseUnixAttributes(std::string_view line)
{
    static const char kLetters[9] = {'r', 'w', 'x', 'r', 'w', 'x', 'r', 'w', 'x'};
    uint16_t attr = 0;
    if (!line.empty()) {
        if (line[0] == 'd')
            attr |= RemoteAttrFolder;
        else if (line[0] == 'l')
            attr |= RemoteAttrLink;
    }
    // Positions 1 to 9 are matched against rwxrwxrwx, each match setting the bit that many places
    // above RemoteAttrOwnerRead: "-rw-r--r--" sets places 0, 1, 3 and 6, and an s or t sets
    // nothing.
    for (size_t i = 1; i < 10 && i < line.size(); ++i)
        if (line[i] == kLetters[i - 1])
            attr |= static_cast<uint16_t>(RemoteAttrOwnerRead << (i - 1));
    return attr;
}

int SplitAt(std::string_view text, std::string_view separators, std::string_view* parts, int maxParts)
{
    int count = 0;
    size_t start = 0;
    // Empty parts between adjacent separators are kept, and once maxParts are taken the rest is
    // dropped: "a,,b" with two parts gives "a" and an empty part.
    while (count < maxParts) {
        size_t next = text.find_first_of(separators, start);
        if (next == std::string_view::npos) {
            parts[count++] = text.substr(start);
            break;
        }
        parts[count++] = text.substr(start, next - start);
        start = next + 1;
    }
    return count;
}

} // namespace engine
