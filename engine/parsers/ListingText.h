#pragma once
// Reading a listing line by line and taking it apart into words, numbers, months
// and permission bits. Everything works on bytes and never reads past the line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/parsers/ListingTypes.h"

namespace engine {

constexpr int MaxListingWords = 64;

// The position of one word in a line: Start is the 1-based position of its first
// character, Len its length. A word is a maximal run of bytes other than the blank.
struct TWordSpan {
    size_t Start = 0;
    size_t Len = 0;
};

// Fills words with the first MaxListingWords words of line and returns their count.
int SplitWords(std::string_view line, TWordSpan (&words)[MaxListingWords]);

// A line split into words. A word number the line does not have stands for an empty
// word, and a rest-of-line taken from it is empty.
class TListingWords {
public:
    explicit TListingWords(std::string_view line) : Line(line), Count(SplitWords(line, Words)) {}

    std::string_view Word(int n) const
    {
        if (n < 0 || n >= Count || n >= MaxListingWords)
            return {};
        return Line.substr(Words[n].Start - 1, Words[n].Len);
    }
    // The line from the first character of word n to its end.
    std::string_view RestFrom(int n) const
    {
        if (n < 0 || n >= Count || n >= MaxListingWords)
            return {};
        return Line.substr(Words[n].Start - 1);
    }
    // The one byte after word n, or empty when the word ends the line.
    std::string_view CharAfter(int n) const
    {
        if (n < 0 || n >= Count || n >= MaxListingWords)
            return {};
        size_t after = Words[n].Start - 1 + Words[n].Len;
        return after < Line.size() ? Line.substr(after, 1) : std::string_view{};
    }

    std::string_view Line;
    TWordSpan Words[MaxListingWords];
    int Count;
};

// The line at the cursor: the bytes up to the first NUL, LF or CR (or the end of the
// text). The cursor moves past that byte and past every CR and LF after it. Writes
// the line to the context's log hook when one is set.
std::string_view ParserReadLine(TListingCursor& cursor, TListingContext& context);

// The line ParserReadLine would read next, without moving the cursor or logging.
std::string_view PeekLine(const TListingCursor& cursor);

// Characters first..first+count-1 (1-based) of text, clamped to the text.
std::string_view CharsOf(std::string_view text, size_t first, size_t count);

// The relaxed number: text as a signed integer (leading blanks and a sign allowed);
// failing that, its part from the first to the last decimal digit; failing that, -1.
int64_t ParseNumber(std::string_view text);

// The month list and its rule: the 1-based position p of the first occurrence of text
// in the list gives (p div 4) + 1; text that does not occur gives 1.
extern const std::string_view MonthList;
int MonthFromText(std::string_view text);
// Whether the text occurs anywhere inside the month list.
bool OccursInMonthList(std::string_view text);
// ASCII upper case (bytes above 127 stay as they are) into buffer; returns the view,
// or an empty view with fits=false when text is longer than the buffer.
std::string_view UpperAscii(std::string_view text, char* buffer, size_t bufferSize, bool& fits);

// Attr bits from the first ten characters of a UNIX mode text: "d" folder, "l" link,
// then each permission bit only for exactly "r", "w" or "x" in its place.
uint16_t ParseUnixAttributes(std::string_view line);

// Splits text at every byte in separators into at most maxParts views; returns the
// number of parts found (views beyond it are left untouched).
int SplitAt(std::string_view text, std::string_view separators, std::string_view* parts, int maxParts);

} // namespace engine
