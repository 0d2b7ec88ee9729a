// The pieces every grammar is built from: lines, words, relaxed numbers, the month
// list, permission bits and dates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/parsers/ListingText.h"
#include "tests/engine/parsers/ListingTestSupport.h"

namespace {

using namespace engine;
using namespace listingtest;

// ParseNumber skips leading bytes that are not digits, blanks or a sign, then reads a sign and
// digits and ignores letters after them: "x9y" gives 9 and "15K" gives 15. A comma, colon or dot
// right after the digits gives -1, as do empty text, a bare sign and any value outside int64.
TEST(ParseNumber, ReadsRelaxedNumbers)
{
    struct Case {
        const char* text;
        int64_t expected;
    } cases[] = {
        {"12", 12},
        {"15K", 15},
        {"(512)", 512},
        {"1,024", -1},
        {"10:30", -1},
        {"", -1},
        {"abc", -1},
        {"-", -1},
        {"-5", -5},
        {"+7", 7},
        {"  42", 42},
        {"08", 8},
        {"x9y", 9},
        {"1.5", -1},
        {"3\xD4\xC2", 3},   // GB2312 month character after the number
        {"15\xC8\xD5", 15}, // and the day character
        {"12\xD4\xC2"
         "14\xC8\xD5",
         -1},
        {"5368709120", 5368709120LL}, // past 32 bits
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", -1}, // overflow
        {"99999999999999999999999", -1},
        {"<99999999999999999999999>", -1},
    };
    // Printable turns bytes outside printable ASCII into \xNN, so a failure shows the high bytes
    // of the GB2312 cases readably.
    for (const Case& c : cases)
        EXPECT_EQ(ParseNumber(c.text), c.expected) << "text \"" << Printable(c.text) << "\"";
}

// A text is found when it occurs anywhere in one list of three-letter names, and the month is that
// of the name the match starts in. "AN " starts inside JAN and gives 1; "EB" starts inside FEB and
// gives 2. A miss, an empty text and JANUARY all give 1.
TEST(MonthList, PositionGivesMonthAndAMissGivesJanuary)
{
    struct Case {
        const char* text;
        int month;
    } cases[] = {
        {"JAN", 1},  {"FEB", 2}, {"MAR ", 3},    {"DEC ", 12},
        {"DEC", 12}, {"AN ", 1}, {"EB", 2},      {"Mar", 1}, // as written: the list holds upper case only
        {"XYZ", 1},  {"", 1},    {"JANUARY", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MonthFromText(c.text), c.month) << c.text;
    // "N F" and "G" pass because the check is a plain substring search over the list, even across
    // the blank between two names; "JUNE" fails because only three-letter forms are held.
    EXPECT_TRUE(OccursInMonthList("N F"));
    EXPECT_TRUE(OccursInMonthList("G"));
    EXPECT_FALSE(OccursInMonthList("JUNE"));
    EXPECT_FALSE(OccursInMonthList(std::string(100, 'A')));
}

// After the kind letter ('d' sets 1, 'l' sets 2, any other letter 0), places 1 to 9 give the
// doubling bits 4, 8, 16 up to 1024, each only for its own r, w or x. So "-rw-r--r--" is 4 + 8 +
// 32 + 256, and all nine bits together make 0x7FC.
TEST(ParseUnixAttributes, OnlyExactLowerCaseLettersInTheirPlaceCount)
{
    struct Case {
        const char* mode;
        uint16_t attr;
    } cases[] = {
        {"drwxr-xr-x", 1 + 4 + 8 + 16 + 32 + 128 + 256 + 1024},
        {"-rw-r--r--", 4 + 8 + 32 + 256},
        {"lrwxrwxrwx", 2 + 0x7FC},
        {"-rwsr-sr-t", 4 + 8 + 32 + 256}, // set-id and sticky letters set no execute bit
        {"-rwSr-Sr-T", 4 + 8 + 32 + 256},
        {"-RWXRWXRWX", 0},
        {"-xwrxwrxwr", 8 + 64 + 512}, // each letter only in its own place
        {"D---------", 0},
        {"drw", 1 + 4 + 8}, // short text: only the characters present
        {"", 0},
        {"brw-rw----", 4 + 8 + 32 + 64},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseUnixAttributes(c.mode), c.attr) << c.mode;
}

TEST(SplitWords, SplitsOnBlanksOnlyAndKeepsPositions)
{
    TWordSpan words[MaxListingWords];
    // Start counts from 1: 'a' at index 2 is reported at 3, and "b\tc" from index 5 is reported at
    // 6 with length 3.
    ASSERT_EQ(SplitWords("  a  b\tc  ", words), 2);
    EXPECT_EQ(words[0].Start, 3u);
    EXPECT_EQ(words[0].Len, 1u);
    EXPECT_EQ(words[1].Start, 6u); // a tab belongs to its word
    EXPECT_EQ(words[1].Len, 3u);
    EXPECT_EQ(SplitWords("", words), 0);
    EXPECT_EQ(SplitWords("     ", words), 0);
}

TEST(SplitWords, RecordsAtMost64WordsAndTheRestOfTheLineStaysWhole)
{
    std::string line;
    for (int i = 0; i < 70; ++i)
        line += "w" + std::to_string(i) + " ";
    TListingWords words(line);
    // Word takes a zero-based index and gives empty text outside 0..63. RestFrom(63) runs to the
    // end of the line, so the six words that were not recorded stay in it.
    ASSERT_EQ(words.Count, 64);
    EXPECT_EQ(words.Word(63), "w63");
    EXPECT_EQ(words.Word(64), "");
    EXPECT_EQ(words.Word(-1), "");
    EXPECT_EQ(words.RestFrom(64), "");
    EXPECT_EQ(words.RestFrom(63), line.substr(line.find("w63")));
    EXPECT_EQ(words.CharAfter(63), " ");
}

TEST(ParserReadLine, EndsLinesAtCrLfOrNulAndSkipsEmptyLines)
{
    // The explicit length keeps the NUL and "four"; built from a C string, the text would stop at
    // the NUL.
    const std::string text("one\r\n\r\n\ntwo\rthree\n\0four", 23);
    TListingContext context = TListingContext::ForDay(2026, 6, 15);
    TListingCursor cursor(text);
    std::vector<std::string> lines;
    while (!cursor.AtEnd())
        lines.emplace_back(ParserReadLine(cursor, context));
    // Blank lines between CR and LF ends are dropped, and a lone CR ends "two". The NUL after
    // "three\n" still yields an empty line before "four".
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "", "four"}));
    // At the end, and with no text at all, the line is empty and nothing moves.
    EXPECT_EQ(ParserReadLine(cursor, context), "");
    TListingCursor none;
    EXPECT_EQ(ParserReadLine(none, context), "");
}

TEST(ParserReadLine, WritesEachLineToTheLogHook)
{
    std::vector<std::string> logged;
    TListingContext context = TListingContext::ForDay(2026, 6, 15);
    // LogLine receives LogContext as its first argument, which is how the messages reach this
    // vector.
    context.LogContext = &logged;
    context.LogLine = [](void* target, const std::string& message) {
        static_cast<std::vector<std::string>*>(target)->push_back(message);
    };
    TListingCursor cursor(std::string_view("total 2\nx y\n"));
    while (!cursor.AtEnd())
        ParserReadLine(cursor, context);
    // Each line is logged in quotes after "Parser Line: ", without its line end.
    EXPECT_EQ(logged, (std::vector<std::string>{"Parser Line: \"total 2\"", "Parser Line: \"x y\""}));
}

// TDateTime counts days from 1899-12-30, with the time as a fraction. 1900-01-01 is day 2, and
// 18:00 adds 0.75, giving 2.75.
TEST(ListingDate, EncodesTheClassLibraryForm)
{
    TDateTime value;
    ASSERT_TRUE(TryEncodeDateTime(1899, 12, 30, 0, 0, value));
    EXPECT_EQ(value, 0.0);
    ASSERT_TRUE(TryEncodeDateTime(2000, 1, 1, 0, 0, value));
    EXPECT_EQ(value, 36526.0);
    ASSERT_TRUE(TryEncodeDateTime(1900, 1, 1, 18, 0, value));
    EXPECT_EQ(value, 2.75);
    ASSERT_TRUE(TryEncodeDateTime(1899, 12, 29, 6, 0, value));
    EXPECT_EQ(value, -1.25); // before day 0 the time counts away from zero
}

TEST(ListingDate, DecodesWhatItEncodes)
{
    // The round trips cover year 1, a two-digit year kept as 99, minutes either side of day 0, a
    // leap day and the last minute of 9999.
    const int dates[][5] = {{1, 1, 1, 0, 0},     {99, 1, 15, 10, 30},   {1899, 12, 29, 23, 59}, {1899, 12, 30, 0, 1},
                            {1970, 1, 1, 12, 0}, {2024, 2, 29, 23, 59}, {9999, 12, 31, 23, 59}};
    for (const auto& d : dates) {
        TDateTime value;
        ASSERT_TRUE(TryEncodeDateTime(d[0], d[1], d[2], d[3], d[4], value));
        TDateTimeParts p = DecodeDateTime(value);
        EXPECT_EQ((std::vector<int>{p.Year, p.Month, p.Day, p.Hour, p.Minute}),
                  (std::vector<int>{d[0], d[1], d[2], d[3], d[4]}));
    }
}

TEST(ListingDate, AnInvalidDateOrTimeGivesNewYearOfToday)
{
    // ForDay fixes today as 2026-06-15, so the fallback is 2026-01-01 whatever day the test runs.
    TListingContext context = TListingContext::ForDay(2026, 6, 15);
    const TDateTime newYear = At(2026, 1, 1);
    // The fields are 64-bit, so INT64_MAX and INT64_MIN must be rejected too, along with hour 24,
    // minute 60, year 0 and year 10000.
    const int64_t bad[][5] = {{2020, 0, 1, 0, 0},      {2020, 13, 1, 0, 0},       {2020, 1, 0, 0, 0},
                              {2021, 2, 29, 0, 0},     {2020, 4, 31, 0, 0},       {2020, 1, 1, 24, 0},
                              {2020, 1, 1, 25, 0},     {2020, 1, 1, 10, 60},      {0, 1, 1, 0, 0},
                              {10000, 1, 1, 0, 0},     {2020, 1, 1, -1, 0},       {-1, -1, -1, -1, -1},
                              {INT64_MAX, 1, 1, 0, 0}, {2020, INT64_MIN, 1, 0, 0}};
    for (const auto& d : bad)
        EXPECT_EQ(MakeListingDate(context, d[0], d[1], d[2], d[3], d[4]), newYear)
            << d[0] << "-" << d[1] << "-" << d[2] << " " << d[3] << ":" << d[4];
    EXPECT_EQ(MakeListingDate(context, 2020, 2, 29, 23, 59), At(2020, 2, 29, 23, 59));
}

} // namespace
