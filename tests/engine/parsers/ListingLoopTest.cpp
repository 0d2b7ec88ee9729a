// Whole listings through the loop the engine runs for a "LIST" reply: the choice of
// grammar by server type, the MVS header, wrapped VMS names and the receiver's rules.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <string>
#include <vector>

#include "tests/engine/parsers/ListingTestSupport.h"

namespace {

using namespace engine;
using namespace listingtest;

// Copies each entry into Reported, so a whole listing can be compared with one vector equality.
std::vector<Reported> Entries(int serverType, std::string_view text, TListingContext context)
{
    std::vector<Reported> out;
    for (TParsedEntry& e : ParseListingEntries(serverType, text, context))
        out.push_back({e.Name, e.Entry.Attr, e.Entry.Size, e.Entry.Date});
    return out;
}

TEST(ListingParsersTable, PicksTheGrammarOfEachServerType)
{
    // Type 1 expects no parser, and every type in none of these sets expects ParseUnixLine. The
    // loop checks that GetListingParser and the ListingParsers table agree for every type below
    // ListingServerTypeCount.
    const std::set<int> vm{5}, vms{12, 13}, nt{17}, mvs{19}, os2{43, 45, 49};
    for (int type = 0; type < ListingServerTypeCount; ++type) {
        TListingParser expected = ParseUnixLine;
        if (type == 1)
            expected = nullptr;
        else if (vm.count(type))
            expected = ParseVMLine;
        else if (vms.count(type))
            expected = ParseVMSLine;
        else if (nt.count(type))
            expected = ParseNTLine;
        else if (mvs.count(type))
            expected = ParseMVSLine;
        else if (os2.count(type))
            expected = ParseOS2Line;
        // A new context for each type, since GetListingParser resets the one it is given.
        TListingContext context;
        EXPECT_EQ(GetListingParser(type, context), expected) << "server type " << type;
        EXPECT_EQ(ListingParsers[type], expected) << "server type " << type;
    }
}

TEST(ListingParsersTable, NotRelevantAndUnknownTypesParseNothing)
{
    const std::string text = "-rw-r--r-- 1 u g 7 Mar  3  2020 x\n";
    // Type 1 and types outside the table, negative ones included, get no parser: ParseListingText
    // returns false and never calls the receiver.
    for (int type : {1, 53, 255, -1}) {
        TListingContext context;
        EXPECT_EQ(GetListingParser(type, context), nullptr) << type;
        bool called = false;
        EXPECT_FALSE(ParseListingText(
            type, text, context,
            [](void* c, std::string_view, uint16_t, int64_t, TDateTime) { *static_cast<bool*>(c) = true; }, &called));
        EXPECT_FALSE(called);
    }
}

TEST(ListingParsersTable, AFreshContextHoldsTodayAndNothingPending)
{
    TListingContext context;
    // A pending line is planted to show that GetListingParser clears it and sets today's date.
    context.VMSPendingLine = "LEFT.OVER;1";
    GetListingParser(12, context);
    const TListingContext now = TListingContext::ForToday();
    EXPECT_EQ(context.VMSPendingLine, "");
    EXPECT_EQ(context.TodayYear, now.TodayYear);
    EXPECT_GE(context.TodayMonth, 1);
    EXPECT_LE(context.TodayMonth, 12);
    EXPECT_GE(context.TodayDay, 1);
}

TEST(ListingLoop, UnixListingWithTotalsDotsBlankLinesAndCrLf)
{
    const std::string text = "total 12\r\n"
                             "drwxr-xr-x   4 ftp  ftp      4096 Jun 10 09:00 .\r\n"
                             "drwxr-xr-x  12 ftp  ftp      4096 Jun 10 09:00 ..\r\n"
                             "\r\n"
                             "-rw-r--r--   1 ftp  ftp       -12 Jan  2  2003 negative\r\n"
                             "-rw-r--r--   1 ftp  ftp        20 Jan  2  2003 ..\r\n"
                             "drwxr-xr-x   2 ftp  ftp      4096 Jan  2  2003 ...\r\n"
                             "drwxr-xr-x   2 ftp  ftp      4096 Jan  2  2003 .x\r\n"
                             "-rw-r--r--   1 ftp  ftp         0 Jan  2  2003\r\n";
    // The total line, blank lines, folders named "." and "..", and the line with no name are all
    // dropped. The negative size comes back as 0, and folders report size 0 instead of 4096.
    EXPECT_EQ(Entries(11, text, TListingContext::ForDay(2026, 6, 15)),
              (std::vector<Reported>{
                  {"negative", 300 | RemoteAttrDateOnly, 0, At(2003, 1, 2)},
                  {"..", 300 | RemoteAttrDateOnly, 20, At(2003, 1, 2)}, // only folders named "." and ".." are dropped
                  {"...", 1469 | RemoteAttrDateOnly, 0, At(2003, 1, 2)},
                  {".x", 1469 | RemoteAttrDateOnly, 0, At(2003, 1, 2)},
              }));
    EXPECT_TRUE(Entries(11, "", TListingContext::ForDay(2026, 6, 15)).empty());
    // Type 0 reads Unix lines too; text that is only line ends gives no entries.
    EXPECT_TRUE(Entries(0, "\r\n\n\n", TListingContext::ForDay(2026, 6, 15)).empty());
}

TEST(ListingLoop, MvsListingLosesItsHeaderLine)
{
    const std::string text = "Volume Unit    Referred Ext Used Recfm Lrecl BlkSz Dsorg Dsname\r\n"
                             "VOL001 3390   1999/01/15  1   15  FB      80  3120  PO  USER.PDS\r\n"
                             "VOL002 3390   01/15/05    1   15  FB      80  3120  PS  USER.SEQ\r\n"
                             "Migrated                                                USER.OLD\r\n";
    // The first line is always taken as the header. The "Migrated" line carries no data and gives
    // no entry; "01/15/05" is expected as 1905. The PO data set gets size 0, while the PS one
    // takes its BlkSz.
    EXPECT_EQ(Entries(19, text, TListingContext::ForDay(2026, 6, 15)),
              (std::vector<Reported>{{"USER.PDS", 1 | RemoteAttrDateOnly, 0, At(1999, 1, 15)},
                                     {"USER.SEQ", RemoteAttrDateOnly, 3120, At(1905, 1, 15)}}));
    // A listing that is only its header gives nothing.
    EXPECT_EQ(Entries(19, "only a header", TListingContext::ForDay(2026, 6, 15)).size(), 0u);
}

TEST(ListingLoop, VmsListingWithHeaderWrappedNamesVersionsAndTotal)
{
    const std::string text = "\r\n"
                             "Directory DISK$ANONYMOUS:[ANONYMOUS]\r\n"
                             "\r\n"
                             "A_VERY_LONG_FILE_NAME_THAT_WRAPS.TXT;2\r\n"
                             "                       5/6        1-FEB-2000 08:00:00  [ANONYMOUS] (RWED,RWED,,)\r\n"
                             "PUB.DIR;1             1/3        2-MAR-1998 11:11:11  [ANONYMOUS] (RWE,RWE,RE,RE)\r\n"
                             "README.;3             2/3       14-DEC-2003 23:59:00  [ANONYMOUS] (RWED,RWED,,)\r\n"
                             "README.;2             2/3       13-DEC-2003 10:00:00  [ANONYMOUS] (RWED,RWED,,)\r\n"
                             "\r\n"
                             "Total of 4 files, 10/15 blocks.\r\n";
    // The header, blank lines and total are dropped. The wrapped name is joined to the data on the
    // next line, ".DIR;1" leaves "PUB", and version suffixes are stripped. Sizes are the first
    // block count times 512, so 5 gives 2560.
    EXPECT_EQ(Entries(13, text, TListingContext::ForDay(2026, 6, 15)),
              (std::vector<Reported>{
                  {"A_VERY_LONG_FILE_NAME_THAT_WRAPS.TXT", 0, 2560, At(2000, 2, 1, 8, 0)},
                  {"PUB", 1, 512, At(1998, 3, 2, 11, 11)},
                  {"README.", 0, 1024, At(2003, 12, 14, 23, 59)},
                  {"README.", 0, 1024, At(2003, 12, 13, 10, 0)}, // every version is listed
              }));
}

TEST(ListingLoop, AWrappedVmsNameAtTheEndIsNotJoinedToTheNextListing)
{
    TListingContext context;
    // One parser and one context are reused, as they would be across replies.
    TListingParser parser = GetListingParser(12, context);
    std::vector<Reported> first =
        ParseAll(parser, "FIRST.TXT;1 1/1 1-FEB-2000 08:00:00\r\nDANGLING.TXT;1\r\n", context);
    // DANGLING.TXT has no data line yet, so it stays pending and is not reported.
    EXPECT_EQ(first.size(), 1u);
    // The next listing gets a fresh context.
    GetListingParser(12, context);
    // With the pending name cleared, a data line on its own gives no entry.
    std::vector<Reported> second = ParseAll(parser, "    5/6  1-FEB-2000 08:00:00 [G,O] (RWED,,,)\r\n", context);
    EXPECT_TRUE(second.empty());
}

TEST(ListingLoop, ParsesOnSeveralThreadsAtOnceKeepTheirOwnState)
{
    // Every thread's listing wraps a name of its own at the same place: a pending name
    // shared between parses would end up in another thread's entries.
    constexpr int kThreads = 4;
    std::vector<std::vector<Reported>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &results] {
            std::string text;
            for (int i = 0; i < 2000; ++i)
                text +=
                    "T" + std::to_string(t) + "N" + std::to_string(i) + ".TXT;1\r\n    1/1  1-FEB-2000 08:00:00\r\n";
            TListingContext context = TListingContext::ForDay(2026, 6, 15);
            // Each thread has its own context and calls ParseVMSLine directly, so any mixing of
            // names would have to come from state shared inside the parser.
            results[t] = ParseAll(ParseVMSLine, text, context);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        // ASSERT stops at the first wrong entry, instead of reporting thousands of them.
        ASSERT_EQ(results[t].size(), 2000u);
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(results[t][i].Name, "T" + std::to_string(t) + "N" + std::to_string(i) + ".TXT");
    }
}

TEST(ListingLoop, NtListingWithUnixLinesMixedIn)
{
    const std::string text = "01-15-99  10:30PM       <DIR>          New Folder\r\n"
                             "01-15-99  10:31PM                 2048 report.doc\r\n"
                             "-rw-r--r--   1 owner    group         7 Mar  3  2020 unix.txt\r\n";
    // The NT grammar also accepts Unix lines. A <DIR> entry gets size 0, 10:30PM becomes 22:30,
    // and the year 99 becomes 1999.
    EXPECT_EQ(Entries(17, text, TListingContext::ForDay(2026, 6, 15)),
              (std::vector<Reported>{{"New Folder", 1, 0, At(1999, 1, 15, 22, 30)},
                                     {"report.doc", 0, 2048, At(1999, 1, 15, 22, 31)},
                                     {"unix.txt", 300 | RemoteAttrDateOnly, 7, At(2020, 3, 3)}}));
}

TEST(ListingLoop, ANulInsideTheTextEndsALineButNotTheListing)
{
    // The NUL ends the first line, so both entries are read.
    std::string text = "-rw-r--r-- 1 u g 1 Mar  3  2020 a";
    text += '\0';
    text += "-rw-r--r-- 1 u g 2 Mar  3  2020 b";
    std::vector<Reported> got = Entries(11, text, TListingContext::ForDay(2026, 6, 15));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].Name, "a");
    EXPECT_EQ(got[1].Name, "b");
}

TEST(AcceptListingEntry, DropsEmptyNamesAndDotFoldersAndClampsNegativeSizes)
{
    // stored is the size after the call, checked only for accepted entries. An empty name is
    // refused. "." and ".." are refused only with attr 1; with attr 0 they are kept. Negative
    // sizes, INT64_MIN included, become 0, and sizes past 32 bits are kept as they are.
    struct Case {
        const char* name;
        uint16_t attr;
        int64_t size;
        bool accepted;
        int64_t stored;
    } cases[] = {
        {"", 0, 5, false, 5},         {".", 1, 0, false, 0},
        {"..", 1, 0, false, 0},       {"..", 0, 3, true, 3},
        {".", 0, 3, true, 3},         {"...", 1, 0, true, 0},
        {".a", 1, 0, true, 0},        {"x", 0, -1, true, 0},
        {"x", 0, INT64_MIN, true, 0}, {"x", 0, 5368709120LL, true, 5368709120LL},
    };
    for (const Case& c : cases) {
        int64_t size = c.size;
        EXPECT_EQ(AcceptListingEntry(c.name, c.attr, size), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(size, c.stored) << c.name;
        }
    }
}

} // namespace
