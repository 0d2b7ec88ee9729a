// A listing parsed piece by piece, as it arrives, gives exactly what one parse of the
// whole text gives, wherever the pieces are cut; a line past the limit is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ListingTestSupport.h"
#include "engine/parsers/ListingReader.h"
#include "engine/parsers/ListingText.h"

namespace {

using namespace listingtest;


// The whole text in one pass: the header of an MVS listing skipped, then every line.
std::vector<Reported> WholeParse(int type, std::string_view text)
{
    TListingContext context = TListingContext::ForDay(2026, 6, 15);
    TListingCursor cursor(text);
    if (type == ServerTypeIBMMVS) {
        cursor.Pos += PeekLine(cursor).size();
        while (!cursor.AtEnd() && (*cursor.Pos == '\r' || *cursor.Pos == '\n'))
            ++cursor.Pos;
    }
    std::vector<Reported> out;
    while (!cursor.AtEnd())
        ListingParsers[type](cursor, Collect, &out, context);
    return out;
}

std::vector<Reported> PieceParse(int type, std::string_view text, const std::vector<size_t>& cuts)
{
    TListingContext context = TListingContext::ForDay(2026, 6, 15);
    std::vector<Reported> out;
    TListingReader reader(type, context, Collect, &out);
    size_t from = 0;
    for (size_t cut : cuts) {
        EXPECT_TRUE(reader.Feed(text.substr(from, cut - from)));
        from = cut;
    }
    EXPECT_TRUE(reader.Feed(text.substr(from)));
    reader.Finish();
    return out;
}

struct Sample {
    int Type;
    std::string Text;
};

std::vector<Sample> Samples()
{
    std::string nul = "-rw-r--r-- 1 u g 1 Mar  3  2020 a";
    nul += '\0';
    nul += "\r\n-rw-r--r-- 1 u g 2 Mar  3  2020 b";
    nul += '\0';
    nul += '\0';
    nul += "-rw-r--r-- 1 u g 3 Mar  3  2020 c\n";
    return {
        {11, "total 12\r\n"
             "drwxr-xr-x   4 ftp  ftp      4096 Jun 10 09:00 .\r\n"
             "\r\n\r\n"
             "-rw-r--r--   1 ftp  ftp       -12 Jan  2  2003 negative\r\n"
             "lrwxrwxrwx   1 ftp  ftp        20 Jan  2  2003 link -> target\r\n"
             "drwxr-xr-x   2 ftp  ftp      4096 Jan  2 12:30 sub dir\r\n"
             "-rw-r--r--   1 ftp  ftp         7 Jan  2  2003 no line end"},
        // Lines that end in CR alone, and in LF alone.
        {11, "-rw-r--r-- 1 u g 10 Mar  3  2020 cr1\r-rw-r--r-- 1 u g 11 Mar  3  2020 cr2\r\r"
             "-rw-r--r-- 1 u g 12 Mar  3  2020 lf\n\n"},
        {11, nul},
        {19, "Volume Unit    Referred Ext Used Recfm Lrecl BlkSz Dsorg Dsname\r\n"
             "VOL001 3390   1999/01/15  1   15  FB      80  3120  PO  USER.PDS\r\n"
             "VOL002 3390   01/15/05    1   15  FB      80  3120  PS  USER.SEQ\r\n"
             "Migrated                                                USER.OLD\r\n"},
        {19, "Volume Unit    Referred Ext Used Recfm Lrecl BlkSz Dsorg Dsname"},
        {13, "\r\nDirectory DISK$ANONYMOUS:[ANONYMOUS]\r\n\r\n"
             "A_VERY_LONG_FILE_NAME_THAT_WRAPS.TXT;2\r\n"
             "                       5/6        1-FEB-2000 08:00:00  [ANONYMOUS] (RWED,RWED,,)\r\n"
             "PUB.DIR;1             1/3        2-MAR-1998 11:11:11  [ANONYMOUS] (RWE,RWE,RE,RE)\r\n"
             "README.;3             2/3       14-DEC-2003 23:59:00  [ANONYMOUS] (RWED,RWED,,)\r\n"
             "\r\nTotal of 4 files, 10/15 blocks.\r\n"},
        {17, "01-15-99  10:30PM       <DIR>          New Folder\r\n"
             "01-15-99  10:31PM                 2048 report.doc\r\n"
             "-rw-r--r--   1 owner    group         7 Mar  3  2020 unix.txt\r\n"},
        {5, "PROFILE  EXEC     V         80         12          1 1999-01-15 10:30:00 DISK01\r\n"
            "README   TXT      F         80          3          1 2003-12-14 23:59:00 DISK01\r\n"},
        {43, "        0           DIR   01-15-99   10:30  New Folder\r\n"
             "     2048      A          01-15-99   10:31  report.doc\r\n"},
    };
}

TEST(ListingReader, AnyCutGivesWhatTheWholeTextGives)
{
    for (const Sample& s : Samples()) {
        const std::vector<Reported> whole = WholeParse(s.Type, s.Text);
        ASSERT_FALSE(whole.empty() && s.Type != 19) << Printable(s.Text);
        // One cut anywhere, two cuts anywhere, and pieces of one byte.
        for (size_t a = 0; a <= s.Text.size(); ++a) {
            ASSERT_EQ(PieceParse(s.Type, s.Text, {a}), whole) << "cut at " << a << " in " << Printable(s.Text);
            for (size_t b = a; b <= s.Text.size(); b += 3)
                ASSERT_EQ(PieceParse(s.Type, s.Text, {a, b}), whole) << "cuts " << a << "," << b;
        }
        std::vector<size_t> bytes;
        for (size_t i = 1; i < s.Text.size(); ++i)
            bytes.push_back(i);
        EXPECT_EQ(PieceParse(s.Type, s.Text, bytes), whole) << Printable(s.Text);
    }
}

TEST(ListingReader, AVmsNameWrappedAcrossPiecesIsJoined)
{
    const std::string text = "LONG_NAME.TXT;1\r\n    5/6  1-FEB-2000 08:00:00 [G,O] (RWED,,,)\r\n";
    const size_t cut = text.find('\n') + 1;
    EXPECT_EQ(PieceParse(13, text, {cut}), WholeParse(13, text));
    ASSERT_EQ(WholeParse(13, text).size(), 1u);
    EXPECT_EQ(WholeParse(13, text)[0].Name, "LONG_NAME.TXT");
}

TEST(ListingReader, ALineLongerThanTheLimitIsRefusedNotKept)
{
    const std::string line = "-rw-r--r-- 1 u g 1 Mar  3  2020 a\r\n";
    TListingContext context = TListingContext::ForDay(2026, 6, 15);
    std::vector<Reported> out;
    TListingReader reader(11, context, Collect, &out, 100);
    EXPECT_TRUE(reader.Feed(line));
    // A line of exactly the limit is still read, in pieces.
    const std::string fits = "-rw-r--r-- 1 u g 2 Mar  3  2020 " + std::string(100 - 32, 'b');
    ASSERT_EQ(fits.size(), 100u);
    EXPECT_TRUE(reader.Feed(fits.substr(0, 50)));
    EXPECT_TRUE(reader.Feed(fits.substr(50)));
    EXPECT_TRUE(reader.Feed("\n"));
    ASSERT_EQ(out.size(), 2u);
    // One byte more, with no line end, stops the reader: nothing after it is parsed.
    EXPECT_TRUE(reader.Feed(fits.substr(0, 60)));
    EXPECT_FALSE(reader.Feed(fits.substr(60) + "x"));
    EXPECT_TRUE(reader.LineTooLong());
    EXPECT_FALSE(reader.Feed("\n" + line));
    reader.Finish();
    EXPECT_EQ(out.size(), 2u);
    // A line past the limit that comes whole in one piece is refused the same way.
    out.clear();
    TListingReader whole(11, context, Collect, &out, 100);
    EXPECT_FALSE(whole.Feed(line + fits + "x\n" + line));
    EXPECT_TRUE(whole.LineTooLong());
    EXPECT_EQ(out.size(), 1u);
    // Without a limit the same line is read.
    out.clear();
    TListingReader unlimited(11, context, Collect, &out);
    EXPECT_TRUE(unlimited.Feed(fits + "x\n"));
    EXPECT_EQ(out.size(), 1u);
}

// A name holding a CR or NUL would come out cut at it, as another file's name: such
// an entry is left out and said, wherever the pieces are cut, while lines that merely
// end in CR or NUL alone are read as before.
TEST(ListingReader, ANameCutByACarriageReturnOrNulIsLeftOutAndSaid)
{
    struct Seen {
        std::vector<std::string> Names;
        std::vector<std::string> LeftOut;
    };
    const auto read = [](std::string_view text, size_t piece, size_t cut) {
        TListingContext context = TListingContext::ForDay(2026, 6, 15);
        Seen seen;
        TListingReader reader(
            11, context,
            [](void* self, std::string_view name, uint16_t, int64_t, TDateTime) {
                static_cast<Seen*>(self)->Names.emplace_back(name);
            },
            &seen);
        reader.ReportLeftOutNames(
            [](void* self, std::string_view name) { static_cast<Seen*>(self)->LeftOut.emplace_back(name); });
        // One cut, then pieces of the given size.
        reader.Feed(text.substr(0, cut));
        for (size_t at = cut; at < text.size(); at += piece)
            reader.Feed(text.substr(at, piece));
        reader.Finish();
        return seen;
    };
    const std::string l = "-rw-r--r-- 1 u g 5 Mar  3  2020 ";
    const std::string nul(1, '\0');
    struct Case {
        std::string Text;
        std::vector<std::string> Names;
        std::vector<std::string> LeftOut;
    };
    const Case cases[] = {
        {l + "ok.txt\r\n" + l + "cr\rname\r\n" + l + "nul" + nul + "name\r\n" + l + "last.txt\r\n",
         {"ok.txt", "last.txt"},
         {"cr\rname", "nul" + nul + "name"}},
        {l + "cr\rname", {}, {"cr\rname"}},
        {l + "a\r" + l + "b\r\r" + l + "c\r", {"a", "b", "c"}, {}},
        {l + "a" + nul + "\r\n" + l + "b" + nul + nul + l + "c" + nul + l + "d\n", {"a", "b", "c", "d"}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(Printable(k.Text));
        for (size_t piece : {k.Text.size() + 1, size_t(1), size_t(7)})
            for (size_t cut = 0; cut <= k.Text.size(); ++cut) {
                const Seen seen = read(k.Text, piece, cut);
                ASSERT_EQ(seen.Names, k.Names) << "cut at " << cut << ", pieces of " << piece;
                ASSERT_EQ(seen.LeftOut, k.LeftOut) << "cut at " << cut << ", pieces of " << piece;
            }
    }
}

TEST(ListingReader, ATypeWithoutGrammarParsesNothing)
{
    TListingContext context = TListingContext::ForDay(2026, 6, 15);
    std::vector<Reported> out;
    TListingReader reader(ServerTypeNotRelevant, context, Collect, &out);
    EXPECT_FALSE(reader.HasGrammar());
    reader.Feed("-rw-r--r-- 1 u g 1 Mar  3  2020 a\n");
    reader.Finish();
    EXPECT_TRUE(out.empty());
}

} // namespace
