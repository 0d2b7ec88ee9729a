// One table of real-looking lines per server family, each with the entry it gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/parsers/ListingTestSupport.h"

namespace {

using namespace engine;
using namespace listingtest;

constexpr uint16_t kDir755 = 1 + 4 + 8 + 16 + 32 + 128 + 256 + 1024;
constexpr uint16_t kFile644 = 4 + 8 + 32 + 256;
constexpr uint16_t kLink777 = 2 + 0x7FC;
// An entry listed with a day and no time ("Dec 31  1998").
constexpr uint16_t kDay = RemoteAttrDateOnly;

struct Case {
    std::string line;
    bool result;
    std::vector<Reported> entries; // empty: the line gives no entry
};

// Today is 15 June 2026 in every table unless a case says otherwise.
void RunTable(TListingParser parser, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        TListingContext context = TListingContext::ForDay(2026, 6, 15);
        LineResult got = ParseOne(parser, c.line, context);
        EXPECT_EQ(got.Result, c.result) << Printable(c.line);
        EXPECT_EQ(got.Entries, c.entries) << Printable(c.line);
    }
}

std::string Words(int count)
{
    std::string line;
    for (int i = 0; i < count; ++i)
        line += "w" + std::to_string(i) + (i + 1 < count ? " " : "");
    return line;
}

TEST(UnixGrammar, ReadsLongListingLines)
{
    RunTable(
        ParseUnixLine,
        {
            {"drwxr-xr-x   2 user  group   512 Mar  3 10:15 My Folder",
             true,
             {{"My Folder", kDir755, 0, At(2026, 3, 3, 10, 15)}}},
            {"-rw-r--r--   1 user  group  1024 Dec 31  1998 a.txt",
             true,
             {{"a.txt", kFile644 | kDay, 1024, At(1998, 12, 31)}}},
            {"lrwxrwxrwx 1 u g 11 Jan 5 2001 lib -> /usr/lib",
             true,
             {{"lib -> /usr/lib", kLink777 | kDay, 11, At(2001, 1, 5)}}},
            // No group column: the month is found at word 4 and the size is word 3.
            {"-rw-r--r-- 1 user 1024 Jan 15 10:30 b.txt", true, {{"b.txt", kFile644, 1024, At(2026, 1, 15, 10, 30)}}},
            // NetWare: rights in brackets, month searched from word 4, no permission bits.
            {"d [RWCEAFMS] admin 512 Jan 15 10:30 sys", true, {{"sys", 1, 0, At(2026, 1, 15, 10, 30)}}},
            {"- [RWCEAFMS] rhesus             214059       Oct 20 15:27    cx.exe",
             true,
             {{"cx.exe", 0, 214059, At(2025, 10, 20, 15, 27)}}},
            {"total 24", true, {}},
            {"", false, {}},
            // Sizes past 32 bits keep their value.
            {"-rw-r--r-- 1 u g 5368709120 Feb 29  2024 big.iso",
             true,
             {{"big.iso", kFile644 | kDay, 5368709120LL, At(2024, 2, 29)}}},
            {"-rw-r--r-- 1 u g 99999999999999999999 Feb 29  2024 huge",
             true,
             {{"huge", kFile644 | kDay, -1, At(2024, 2, 29)}}},
            // Names are bytes: blanks inside, bytes that are not UTF-8, " -> " in a plain file's name.
            {"-rw-r--r-- 1 u g 7 Mar  3  2020 a   b  ", true, {{"a   b  ", kFile644 | kDay, 7, At(2020, 3, 3)}}},
            {"-rw-r--r-- 1 u g 7 Mar  3  2020 caf\xE9 \xFF\xFE.txt",
             true,
             {{"caf\xE9 \xFF\xFE.txt", kFile644 | kDay, 7, At(2020, 3, 3)}}},
            {"-rw-r--r-- 1 u g 7 Mar  3  2020 -dash", true, {{"-dash", kFile644 | kDay, 7, At(2020, 3, 3)}}},
            // A folder's size column is ignored; a lower-case month still counts.
            {"drwxr-xr-x 2 u g 4096 oct 1 2019 d", true, {{"d", kDir755 | kDay, 0, At(2019, 10, 1)}}},
            // A word after the default place can be the month (second search, with its blank).
            {"-rw-r--r-- 1 1000 1000 8 4096 Sep 30  2020 x", true, {{"x", kFile644 | kDay, 4096, At(2020, 9, 30)}}},
            // A month word that is no month name gives January; an impossible day gives New Year.
            {"-rw-r--r-- 1 owner grp 9 ABC 3 2020 zz", true, {{"zz", kFile644 | kDay, 9, At(2020, 1, 3)}}},
            // The search takes any word found inside the month list: the group "g" is in "AUG".
            {"-rw-r--r-- 1 u g 9 ABC 3 2020 m", true, {{"3 2020 m", kFile644 | kDay, -1, At(2026, 1, 1)}}},
            {"-rw-r--r-- 1 u g 9 Feb 30 2020 m", true, {{"m", kFile644 | kDay, 9, At(2026, 1, 1)}}},
            {"-rw-r--r-- 1 u g 9 Feb 3 25:61 m", true, {{"m", kFile644, 9, At(2026, 1, 1)}}},
        });
}

TEST(UnixGrammar, ATimeMeansThisYearUnlessTheDayIsStillToCome)
{
    struct Case {
        int todayMonth, todayDay;
        int expectedYear;
    } cases[] = {{6, 15, 2026}, {3, 3, 2026}, {3, 2, 2025}, {2, 28, 2025}, {12, 31, 2026}};
    for (const Case& c : cases) {
        TListingContext context = TListingContext::ForDay(2026, c.todayMonth, c.todayDay);
        LineResult got = ParseOne(ParseUnixLine, "drwxr-xr-x   2 user  group   512 Mar  3 10:15 My Folder", context);
        ASSERT_EQ(got.Entries.size(), 1u);
        EXPECT_EQ(DateText(got.Entries[0].Date), DateText(At(c.expectedYear, 3, 3, 10, 15)))
            << "today " << c.todayMonth << "/" << c.todayDay;
    }
}

TEST(UnixGrammar, ReadsTheGB2312MonthForms)
{
    const std::string month = "\xD4\xC2", day = "\xC8\xD5", year = "\xC4\xEA";
    RunTable(ParseUnixLine,
             {
                 // Month, day and time: this year (or the last, as for a time in the usual form).
                 {"-rw-r--r-- 1 user group 1024 3" + month + " 15 10:30 file.txt",
                  true,
                  {{"file.txt", kFile644, 1024, At(2026, 3, 15, 10, 30)}}},
                 {"-rw-r--r-- 1 user group 1024 12" + month + " 15 10:30 late.txt",
                  true,
                  {{"late.txt", kFile644, 1024, At(2025, 12, 15, 10, 30)}}},
                 // Year, month and day.
                 {"-rw-r--r-- 1 user group 1024 2001" + year + " 3" + month + " 15" + day + " old.txt",
                  true,
                  {{"old.txt", kFile644 | kDay, 1024, At(2001, 3, 15)}}},
                 // Words of the name or an owner that look like months do not move the name.
                 {"-rw-r--r-- 1 jun group 1024 3" + month + " 15 10:30 Chapter C notes",
                  true,
                  {{"Chapter C notes", kFile644, 1024, At(2026, 3, 15, 10, 30)}}},
                 {"-rw-r--r-- 1 user group 1024 2001" + year + " 3" + month + " 15" + day + " Jan 5 2001",
                  true,
                  {{"Jan 5 2001", kFile644 | kDay, 1024, At(2001, 3, 15)}}},
                 // The character anywhere before the name, but not in words 5 or 6: no entry.
                 {"-rw-r--r-- 1 " + month + " g 7 Mar 3 2020 x", false, {}},
                 // Only in the name: the date is read in the usual form and the file stays listed.
                 {"-rw-r--r-- 1 u g 7 Mar  3  2020 3" + month + "report.doc",
                  true,
                  {{"3" + month + "report.doc", kFile644 | kDay, 7, At(2020, 3, 3)}}},
             });
}

TEST(UnixGrammar, SeventyWordLinesKeepNamesThatStartByWord63)
{
    // Month at word 60: the name starts at word 63, the last recorded one, and runs to the end.
    std::string head = "-rw-r--r--";
    for (int i = 1; i < 59; ++i)
        head += " x";
    std::string line = head + " 42 Jan 5 2001 " + Words(7);
    TListingContext context = TListingContext::ForDay(2026, 6, 15);
    LineResult got = ParseOne(ParseUnixLine, line, context);
    ASSERT_EQ(got.Entries.size(), 1u);
    EXPECT_EQ(got.Entries[0].Name, Words(7));
    EXPECT_EQ(got.Entries[0].Size, 42);
    EXPECT_EQ(DateText(got.Entries[0].Date), DateText(At(2001, 1, 5)));
}

TEST(NTGrammar, ReadsMsDosLines)
{
    RunTable(
        ParseNTLine,
        {
            {"01-15-99  10:30PM       <DIR>          New Folder",
             true,
             {{"New Folder", 1, 0, At(1999, 1, 15, 22, 30)}}},
            {"12-01-05  12:15AM   1234 x", true, {{"x", 0, 1234, At(2005, 12, 1, 0, 15)}}}, // midnight hour
            {"12-01-05  12:15am   1234 x", true, {{"x", 0, 1234, At(2005, 12, 1, 0, 15)}}},
            {"12-01-05  11:59AM   1234 x", true, {{"x", 0, 1234, At(2005, 12, 1, 11, 59)}}},
            {"12-01-05  12:15PM   1234 x", true, {{"x", 0, 1234, At(2005, 12, 1, 12, 15)}}},
            {"12-01-05  01:05pm   1234 x", true, {{"x", 0, 1234, At(2005, 12, 1, 13, 5)}}},
            {"01-15-99  10:30PM       <dir>          New Folder",
             true,
             {{"New Folder", 0, -1, At(1999, 1, 15, 22, 30)}}},
            {"02-29-24  11:59AM       5368709120 big.iso",
             true,
             {{"big.iso", 0, 5368709120LL, At(2024, 2, 29, 11, 59)}}},
            {"07-04-79  09:00  7 nineteen-seventy-nine", true, {{"nineteen-seventy-nine", 0, 7, At(2079, 7, 4, 9, 0)}}},
            {"07-04-80  09:00  7 x", true, {{"x", 0, 7, At(1980, 7, 4, 9, 0)}}},
            // Four-digit years, as servers set to long years send them.
            {"01-15-2024  10:30PM       <DIR>          New Folder",
             true,
             {{"New Folder", 1, 0, At(2024, 1, 15, 22, 30)}}},
            {"10-19-2012  03:13PM                 9730 file.txt",
             true,
             {{"file.txt", 0, 9730, At(2012, 10, 19, 15, 13)}}},
            // Other shapes are UNIX lines.
            {"-rw-r--r-- 1 u g 7 Mar  3  2020 x", true, {{"x", kFile644 | kDay, 7, At(2020, 3, 3)}}},
            {"01-15-99", true, {}},
            {"01-15-99  10:30PM  <DIR>", true, {}},
            {"", false, {}},
            {"13-45-99  10:30PM   1 bad date", true, {{"bad date", 0, 1, At(2026, 1, 1)}}},
        });
}

TEST(VMGrammar, ReadsCmsLinesDatedToday)
{
    RunTable(
        ParseVMLine,
        {
            {"PROFILE  EXEC     A1 1234 V 80 12 1 1999-01-15", true, {{"PROFILE.EXEC", kDay, 1234, At(2026, 6, 15)}}},
            {"README   TXT      A1 F 80 120 3 1/15/99 10:30:00", true, {{"README.TXT", kDay, -1, At(2026, 6, 15)}}},
            {"A B C D E F G", true, {}},
            {"", false, {}},
        });
}

TEST(VMSGrammar, ReadsSingleLines)
{
    RunTable(
        ParseVMSLine,
        {
            {"SUB.DIR;1  1/3  2-MAR-1998 11:11:11 [G,O] (RWED,,,)", true, {{"SUB", 1, 512, At(1998, 3, 2, 11, 11)}}},
            {"SUB.DIR;1  1/3  2-Mar-1998 11:11:11 [G,O] (RWED,,,)", true, {{"SUB", 1, 512, At(1998, 1, 2, 11, 11)}}},
            {"README.TXT;12   5/6  1-FEB-2000 08:00:00 [G,O] (RWED,,,)",
             true,
             {{"README.TXT", 0, 2560, At(2000, 2, 1, 8, 0)}}},
            {"BIG.ISO;1 10485760/10485760 1-FEB-2000 08:00:00 [G,O] (RWED,,,)",
             true,
             {{"BIG.ISO", 0, 5368709120LL, At(2000, 2, 1, 8, 0)}}},
            // Block counts too large to be true are no number; the size is then stored as 0.
            {"X.TXT;1 36028797018963968/1 1-FEB-2000 08:00:00", true, {{"X.TXT", 0, -1, At(2000, 2, 1, 8, 0)}}},
            {"X.TXT;1 -36028797018963968/1 1-FEB-2000 08:00:00", true, {{"X.TXT", 0, -1, At(2000, 2, 1, 8, 0)}}},
            {"X.TXT;1 2/4", true, {{"X.TXT", 0, 1024, At(2026, 1, 1)}}},
            {"Directory DISK$USER:[ANONYMOUS]", false, {}},
            {"Total of 6 files, 25/30 blocks.", false, {}},
            {"LONGNAME.TXT;1", false, {}}, // wrapped: waits for the next line
            {"", false, {}},
        });
}

TEST(VMSGrammar, JoinsAWrappedNameWithTheNextLine)
{
    TListingContext context = TListingContext::ForDay(2026, 6, 15);
    LineResult first = ParseOne(ParseVMSLine, "VERYLONGFILENAME.TXT;1", context);
    EXPECT_FALSE(first.Result);
    EXPECT_TRUE(first.Entries.empty());
    EXPECT_EQ(context.VMSPendingLine, "VERYLONGFILENAME.TXT;1");
    // An empty line changes nothing.
    EXPECT_FALSE(ParseOne(ParseVMSLine, "", context).Result);
    LineResult second = ParseOne(ParseVMSLine, "    5/6  1-FEB-2000 08:00:00 [G,O] (RWED,,,)", context);
    EXPECT_TRUE(second.Result);
    EXPECT_EQ(second.Entries, (std::vector<Reported>{{"VERYLONGFILENAME.TXT", 0, 2560, At(2000, 2, 1, 8, 0)}}));
    EXPECT_EQ(context.VMSPendingLine, "");
}

TEST(MVSGrammar, ReadsDataSetAndMemberLines)
{
    RunTable(
        ParseMVSLine,
        {
            {"MEMBER1  01.03 1999/01/15 1999/02/20 10:30 120 100 0 USER",
             true,
             {{"MEMBER1", 0, 0, At(1999, 2, 20, 10, 30)}}},
            {"VOL001 3390 1999/01/15 1 15 FB 80 3120 PO USER.PDS", true, {{"USER.PDS", 1 | kDay, 0, At(1999, 1, 15)}}},
            {"VOL001 3390 01/15/05 1 15 FB 80 3120 PS USER.SEQ", true, {{"USER.SEQ", kDay, 3120, At(1905, 1, 15)}}},
            {"VOL001 3390 2003/04/01 1 1 VB 255 27998 PO-E USER.PDSE",
             true,
             {{"USER.PDSE", 1 | kDay, 0, At(2003, 4, 1)}}},
            {"A B C NAME", true, {{"NAME", kDay, 0, At(2026, 1, 1)}}},
            {"Migrated                                                USER.OLD", true, {}},
            {"MEMBER2", true, {}}, // a member without statistics
            {"", false, {}},
        });
}

TEST(OS2Grammar, ReadsYearMonthDayAsWritten)
{
    RunTable(
        ParseOS2Line,
        {
            {"1234      A  01-15-99  10:30  NAME.TXT", true, {{"NAME.TXT", 0, 1234, At(2026, 1, 1)}}},
            {"0    DIR  99-01-15  10:30  FOLDER", true, {{"FOLDER", 1, 0, At(99, 1, 15, 10, 30)}}},
            {"4096    DIR  2020-01-15  10:30  F", true, {{"F", 1, 4096, At(2020, 1, 15, 10, 30)}}},
            {"5368709120  2020-01-15  10:30  BIG.ISO", true, {{"BIG.ISO", 0, 5368709120LL, At(2020, 1, 15, 10, 30)}}},
            {"1234 A 10:30 NAME", false, {}},
            {"1 2 3", true, {}},
            {"", false, {}},
        });
}

} // namespace
