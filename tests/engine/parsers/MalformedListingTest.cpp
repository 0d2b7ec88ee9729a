// Broken, truncated and hostile listings: every grammar must take them without
// crashing or reading past the text. Each text lives in a buffer of exactly its size
// with no NUL after it, so the sanitizer build catches any read beyond its end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/engine/parsers/ListingTestSupport.h"

namespace {

using namespace engine;
using namespace listingtest;

// Parses text, held in an exactly sized heap buffer, with every server type, checking
// that each reported name lies inside the text or is one a grammar builds itself.
void ParseWithEveryType(const std::string& text)
{
    std::unique_ptr<char[]> buffer(new char[text.size() ? text.size() : 1]);
    std::memcpy(buffer.get(), text.data(), text.size());
    const std::string_view exact(buffer.get(), text.size());
    for (int type = 0; type < ListingServerTypeCount; ++type) {
        TListingContext context = TListingContext::ForDay(2026, 6, 15);
        struct Sink {
            std::string_view text;
            int type;
            size_t count = 0;
        } sink{exact, type};
        ParseListingText(
            type, exact, context,
            [](void* c, std::string_view name, uint16_t attr, int64_t, TDateTime date) {
                auto* s = static_cast<Sink*>(c);
                ++s->count;
                const bool inside =
                    name.empty()
                    || (name.data() >= s->text.data() && name.data() + name.size() <= s->text.data() + s->text.size());
                const bool built = s->type == 5 || s->type == 12 || s->type == 13; // VM joins, VMS may join
                EXPECT_TRUE(inside || built) << "type " << s->type;
                // Only the kind, permission and date-only bits come from a listing.
                EXPECT_EQ(attr & ~(0x07FF | RemoteAttrDateOnly), 0) << "type " << s->type;
                EXPECT_FALSE(std::isnan(date));
            },
            &sink);
        EXPECT_LE(sink.count, text.size()) << "type " << type;
    }
}

const std::vector<std::string>& SampleLines()
{
    static const std::vector<std::string> lines = {
        "drwxr-xr-x   2 user  group   512 Mar  3 10:15 My Folder",
        "lrwxrwxrwx 1 u g 11 Jan 5 2001 lib -> /usr/lib",
        "d [RWCEAFMS] admin 512 Jan 15 10:30 sys",
        "-rw-r--r-- 1 user group 1024 3\xD4\xC2 15 10:30 file.txt",
        "-rw-r--r-- 1 user group 1024 2001\xC4\xEA 3\xD4\xC2 15\xC8\xD5 old.txt",
        "01-15-99  10:30PM       <DIR>          New Folder",
        "10-19-2012  03:13PM                 9730 file.txt",
        "PROFILE  EXEC     A1 1234 V 80 12 1 1999-01-15",
        "VERYLONGFILENAME.TXT;1",
        "SUB.DIR;1  1/3  2-MAR-1998 11:11:11 [G,O] (RWED,,,)",
        "MEMBER1  01.03 1999/01/15 1999/02/20 10:30 120 100 0 USER",
        "VOL001 3390 01/15/05 1 15 FB 80 3120 PS USER.SEQ",
        "0    DIR  99-01-15  10:30  FOLDER",
    };
    return lines;
}

TEST(MalformedListing, EveryTruncationOfEveryKindOfLine)
{
    for (const std::string& line : SampleLines())
        for (size_t length = 0; length <= line.size(); ++length)
            ParseWithEveryType(line.substr(0, length));
}

TEST(MalformedListing, LinesThatEndInTheMiddleOfAFieldFollowedByMore)
{
    // A truncated line followed by a complete one, so the next line starts where a
    // grammar might still be looking for the rest of the first.
    for (const std::string& line : SampleLines())
        for (size_t length = 0; length <= line.size(); length += 3)
            ParseWithEveryType(line.substr(0, length) + "\r\n" + line);
}

TEST(MalformedListing, HugeNumbersAndFieldsOfOnlySeparators)
{
    const std::string nines(400, '9');
    const std::vector<std::string> texts = {
        "-rw-r--r-- 1 u g " + nines + " Jan " + nines + " " + nines + " x",
        "-rw-r--r-- 1 u g -" + nines + " Jan -5 -2000 x",
        "-rw-r--r-- 1 u g 1 Jan 1 " + nines + ":" + nines + " x",
        "99-99-99  99:99PM  " + nines + " x",
        "--:-------:--------",
        "X;1 " + nines + "/" + nines + " " + nines + "-" + nines + "-" + nines + " " + nines + ":" + nines,
        "X;1 1/1 ------ ::::::",
        ";;;;",
        "; ;",
        nines + " DIR " + nines + "-" + nines + "-" + nines + " " + nines + ":" + nines + " N",
        "- - - -",
        "A B C D E F G H I",
        "A " + nines + "." + " C D E F G H I",
        "V U " + nines + "/" + nines + "/" + nines + " E U R L B PO N",
        "V U /// E U R L B PO N",
        "V U 01/15/9223372036854775807 E U R L B PS N",
        "V U 01/15/-9223372036854775808 E U R L B PS N",
        "M 01.01 x 9223372036854775807/9223372036854775807/1 9223372036854775807:1 a b c d",
        "9223372036854775807 DIR 9223372036854775807-1-1 9223372036854775807:1 N",
        "-rw-r--r-- 1 u g 1 Jan 9223372036854775807 9223372036854775807 x",
        "-rw-r--r-- 1 u g 1 Jan 9223372036854775807 99:99 x",
        "V U 1999/ E U R L B P N",
        std::string(10000, ' '),
        std::string(10000, '-'),
        std::string(10000, ':'),
        std::string(10000, '\r'),
        std::string(10000, '\0'),
        std::string("\0\0\n\0\r\0", 6),
        "\xD4",
        "\xD4\xC2",
        "\xD4\xC2 \xD4\xC2 \xD4\xC2 \xD4\xC2 \xD4\xC2 \xD4\xC2 \xD4\xC2 \xD4\xC2 \xD4\xC2",
        "[ [ [ [ [ [ [",
    };
    for (const std::string& text : texts)
        ParseWithEveryType(text);
}

TEST(MalformedListing, LinesOfManyWordsAndVeryLongNames)
{
    std::string many;
    for (int i = 0; i < 5000; ++i)
        many += (i % 7 == 0 ? "Jan " : "12 ");
    ParseWithEveryType(many);
    ParseWithEveryType("-rw-r--r-- 1 u g 7 Mar  3  2020 " + std::string(1 << 20, 'n'));
    ParseWithEveryType(std::string(1 << 16, 'J') + " " + std::string(1 << 16, 'A'));
    std::string wrapped;
    for (int i = 0; i < 200; ++i)
        wrapped += "WRAPPED" + std::to_string(i) + ";1\n"; // keeps joining
    ParseWithEveryType(wrapped);
}

TEST(MalformedListing, EndlessWrappedVmsNamesStayCheap)
{
    // Each one-word line would be joined to all the ones before it; the pending text
    // is dropped once longer than any name, so this takes milliseconds, not hours.
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "N" + std::to_string(i) + ";1\r\n";
    text += "LAST.TXT;1\r\n  1/1  1-FEB-2000 08:00:00\r\n";
    TListingContext context = TListingContext::ForDay(2026, 6, 15);
    std::vector<Reported> got = ParseAll(ParseVMSLine, text, context);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().Size, 512);
    EXPECT_LE(got.size(), 2u);
}

TEST(MalformedListing, LinesEndingInCrOnlyStayCheap)
{
    // Old Macintosh servers end lines with CR alone; finding each line's end must not
    // look through the rest of the listing.
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "-rw-r--r-- 1 u g 7 Mar  3  2020 f" + std::to_string(i) + "\r";
    TListingContext context = TListingContext::ForDay(2026, 6, 15);
    EXPECT_EQ(ParseListingEntries(11, text, context).size(), 100000u);
}

TEST(MalformedListing, RandomBytesFromTheListingAlphabet)
{
    // A fixed seed keeps the run the same every time; the alphabet is weighted to the
    // bytes the grammars look at so the random lines reach deep into them.
    std::mt19937 random(20261214);
    const std::string alphabet =
        std::string("    0123456789-:;/.[]<DIR>drwxlJANFEBDECOct PMAMpm\r\n\t\xD4\xC2\xFF") + std::string(1, '\0');
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<size_t> length(0, 120);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const size_t n = length(random);
        for (size_t i = 0; i < n; ++i)
            text += alphabet[pick(random)];
        ParseWithEveryType(text);
    }
}

TEST(MalformedListing, RandomCutsAndSplicesOfRealLines)
{
    std::mt19937 random(7);
    const auto& lines = SampleLines();
    std::uniform_int_distribution<size_t> which(0, lines.size() - 1);
    for (int round = 0; round < 300; ++round) {
        const std::string& a = lines[which(random)];
        const std::string& b = lines[which(random)];
        std::uniform_int_distribution<size_t> cutA(0, a.size()), cutB(0, b.size());
        std::string text = a.substr(0, cutA(random)) + b.substr(cutB(random));
        if (!text.empty())
            text[std::uniform_int_distribution<size_t>(0, text.size() - 1)(random)] = ' ';
        ParseWithEveryType(text);
    }
}

} // namespace
