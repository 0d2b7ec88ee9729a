/*
 * Checks Format, a printf-like formatter with its own rules. Hex digits are upper case, %n adds
 * thousands separators, %f keeps two decimals, %g and %e use three-digit exponents, and an index
 * such as %1:s moves the argument position. Both the direct form, which knows each argument's
 * type, and FormatV over a C va_list are tested. The separator setting is shared state, so each
 * fixture test resets it first. A placeholder that does not match its argument raises
 * EConvertError.
 */
#include "platform/format/Format.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>

namespace {

// Goes through the C-variadic road, as callers with their own "..." do.
std::string FormatThroughVaList(const char* format, ...)
{
    // va_end runs on both the normal and the throwing path, since FormatV raises EConvertError on
    // bad placeholders.
    va_list args;
    va_start(args, format);
    try {
        std::string text = FormatV(format, args);
        va_end(args);
        return text;
    } catch (...) {
        va_end(args);
        throw;
    }
}

class FormatTest : public ::testing::Test {
protected:
    // Comma for thousands and point for decimals, which the expected texts below assume; another
    // test changes them.
    void SetUp() override { platform::SetFormatSeparators(",", "."); }
};

// actual is computed while the table is built, so a throw from any row fails the whole test before
// a single comparison.
struct Case {
    const char* format;
    std::string expected;
    std::string actual;
};

TEST_F(FormatTest, PlaceholdersOfTheProgram)
{
    // Examples: %0.6d pads -15 to six digits after the sign, giving -000015. %x of an int -1 gives
    // 8 hex digits. 999.9 under %.3g rounds to 1000, which needs four digits, so it turns into
    // 1E+003. In "%1:s %0:s %s", the plain %s takes the argument after the last index used, 1,
    // which is b.
    const Case cases[] = {
        {"%s", "text", Format("%s", "text")},
        {"%d", "-42", Format("%d", -42)},
        {"%0.6d", "000015", Format("%0.6d", 15)},
        {"%0.6d", "1234567", Format("%0.6d", 1234567)},
        {"%0.6d neg", "-000015", Format("%0.6d", -15)},
        {"%0.8x", "0000ABCD", Format("%0.8x", 0xabcd)},
        {"%x neg 32", "FFFFFFFF", Format("%x", -1)},
        {"%.0n", "1,048,576", Format("%.0n", 1048576.0)},
        {"%.0n small", "0", Format("%.0n", 0.0)},
        {"%n", "-1,234.50", Format("%n", -1234.5)},
        {"%f", "3.14", Format("%f", 3.14159)},
        {"%f half up", "0.13", Format("%f", 0.125)},
        {"%f tiny negative", "0.00", Format("%f", -0.001)},
        {"%.3g 1.5", "1.5", Format("%.3g", 1.5)},
        {"%.3g 1", "1", Format("%.3g", 1.0)},
        {"%.3g 1023.999", "1.02E+003", Format("%.3g", 1048575.0 / 1024)},
        {"%.3g 999.9", "1E+003", Format("%.3g", 999.9)},
        {"%.3g 100", "100", Format("%.3g", 100.0)},
        {"%g small", "0.0001", Format("%g", 0.0001)},
        {"%g smaller", "1E-005", Format("%g", 0.00001)},
        {"%e", "1.50000000000000E+003", Format("%e", 1500.0)},
        {"%u", "4294967295", Format("%u", -1)},
        {"%%", "100%", Format("%d%%", 100)},
        {"width", "   7|", Format("%4d|", 7)},
        {"left", "ab  |", Format("%-4s|", "ab")},
        {"precision of text", "abc", Format("%.3s", "abcdef")},
        {"star width", "  x", Format("%*s", 3, "x")},
        {"index", "b a b", Format("%1:s %0:s %s", "a", "b")},
        {"log line", "10:00:00 - 000015ms - t - x", Format("%s - %0.6dms - %s - %s", "10:00:00", 15, "t", "x")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.format;
}

TEST_F(FormatTest, VariadicRoadReadsEachPlaceholdersType)
{
    // With no type information, the placeholder decides what is read: %0.8x takes an unsigned,
    // while %.0n and %f take doubles.
    EXPECT_EQ(FormatThroughVaList("%s - %0.6dms - %0.8x - %.0n - %f", "t", 15, 0xB7u, 1234.0, 0.5),
              "t - 000015ms - 000000B7 - 1,234 - 0.50");
    EXPECT_EQ(FormatThroughVaList("%1:s %0:s %s", "a", "b"), "b a b");
}

TEST_F(FormatTest, SixtyFourBitValuesKeepEveryDigit)
{
    std::int64_t big = 5'000'000'000LL;
    // A 64-bit argument keeps all its digits, and -1 as 64 bits gives 16 hex digits instead of 8.
    EXPECT_EQ(Format("%d", big), "5000000000");
    EXPECT_EQ(Format("%x", std::int64_t{-1}), "FFFFFFFFFFFFFFFF");
    // The C-variadic form reads wider values through a length modifier.
    EXPECT_EQ(FormatThroughVaList("%lld|%llx|%zu", big, 0x1234567890ULL, size_t{7}), "5000000000|1234567890|7");
}

TEST_F(FormatTest, StringObjectsAndLiterals)
{
    std::string host = "ftp.example.org";
    EXPECT_EQ(Format("Host %s: %s", host, std::string_view("ready")), "Host ftp.example.org: ready");
}

TEST_F(FormatTest, SeparatorsFollowTheSetting)
{
    platform::SetFormatSeparators(".", ",");
    // The point now groups thousands, and the comma is the decimal mark for %n, %g and %f alike.
    EXPECT_EQ(Format("%.0n", 1234567.0), "1.234.567");
    EXPECT_EQ(Format("%.3g%s", 1.5, "KB"), "1,5KB");
    EXPECT_EQ(Format("%f", 2.5), "2,50");
}

TEST_F(FormatTest, MismatchedOrMalformedPlaceholdersRaise)
{
    // Text for %d and a number for %s are type mismatches.
    EXPECT_THROW(Format("%d", "text"), platform::EConvertError);
    EXPECT_THROW(Format("%s", 5), platform::EConvertError);
    // Fewer arguments than placeholders also raise.
    EXPECT_THROW(Format("%s %s", "only one"), platform::EConvertError);
    // An unknown conversion letter and a precision point without digits both raise.
    EXPECT_THROW(Format("%q", 1), platform::EConvertError);
    EXPECT_THROW(Format("%.d", 1), platform::EConvertError);
    EXPECT_THROW(FormatThroughVaList("%1:d", 1), platform::EConvertError); // slot 0 unknown
}

TEST_F(FormatTest, NoArgumentsLeavesPlainTextAlone)
{
    // Even with no arguments, %% still becomes a single %.
    EXPECT_EQ(Format("plain"), "plain");
    EXPECT_EQ(Format("50%%"), "50%");
}

} // namespace
