// Rules of the remote list, the folder arithmetic of a double-click and the progress text.
#include "core/RemoteRules.h"
#include "inet/FtpListParser.h"

#include <gtest/gtest.h>

namespace {

TEST(RemoteRules, DoubleClickFolderArithmetic)
{
    struct Case {
        std::string folder, curDir, name;
        bool isFolder;
        std::string expected;
    };
    // ".." goes up one level, ignores a trailing slash and never climbs above "/"; the relative
    // "pub" goes up to "/". An empty folder falls back to curDir. A folder name is joined with
    // exactly one slash, and a file leaves the folder unchanged.
    const Case cases[] = {
        {"/pub/incoming", "/", "..", true, "/pub"},
        {"/pub/incoming/", "/", "..", true, "/pub"},
        {"/pub", "/", "..", true, "/"},
        {"/", "/", "..", true, "/"},
        {"pub", "/", "..", true, "/"},
        {"", "/home/anna", "..", true, "/home"},
        {"/pub", "/", "incoming", true, "/pub/incoming"},
        {"/", "/", "incoming", true, "/incoming"},
        {"/pub/", "/", "incoming", true, "/pub/incoming"},
        {"", "/home/anna", "docs", true, "/home/anna/docs"},
        {"/pub", "/", "file.txt", false, "/pub"},
        {"", "/home/anna", "file.txt", false, "/home/anna"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderAfterDoubleClick(c.folder, c.curDir, c.name, c.isFolder), c.expected)
            << c.folder << " + " << c.name;
}

TEST(RemoteRules, PlainFileNamesAndLineBreaks)
{
    EXPECT_TRUE(IsPlainFileName("a.txt"));
    EXPECT_TRUE(IsPlainFileName("with blank"));
    // Empty names, "." and "..", and names holding a slash, a backslash or a colon are not plain,
    // so none of them can point into another folder or drive.
    for (const char* name : {"", ".", "..", "a\\b", "a/b", "c:x", "/etc/passwd"})
        EXPECT_FALSE(IsPlainFileName(name)) << name;

    EXPECT_FALSE(HasLineBreak("plain name"));
    EXPECT_TRUE(HasLineBreak("a\rb"));
    EXPECT_TRUE(HasLineBreak("a\nDELE x"));
    // NUL counts as a line break too; the string_view with length 3 keeps it inside the name.
    EXPECT_TRUE(HasLineBreak(std::string_view("a\0b", 3)));
}

// Halves round up: 1/8 is 12.5%, giving "13%", and 2/3 is 66.7%, giving "67%"; progress past the
// total is held at "100%", and a zero total gives "0%".
TEST(RemoteRules, PercentTextRoundsHalfUp)
{
    EXPECT_EQ(PercentText(1, 3), "33%");
    EXPECT_EQ(PercentText(2, 3), "67%");
    EXPECT_EQ(PercentText(3, 3), "100%");
    EXPECT_EQ(PercentText(1, 8), "13%");
    EXPECT_EQ(PercentText(0, 5), "0%");
    EXPECT_EQ(PercentText(7, 5), "100%") << "held at the total";
    EXPECT_EQ(PercentText(1, 0), "0%") << "no division by zero";
}

// "." is always dropped. A listed ".." keeps its place; otherwise ".." is inserted at the front.
// Every other entry keeps its order, and an empty listing still yields "..".
TEST(RemoteRules, RemoteListDropsDotAndKeepsOrInsertsDotDot)
{
    using E = RemoteEntry;
    EXPECT_EQ(BuildRemoteList({}), (std::vector<E>{{"..", true}}));
    EXPECT_EQ(BuildRemoteList({{"b", false}, {".", true}, {"a", true}}),
              (std::vector<E>{{"..", true}, {"b", false}, {"a", true}}));
    EXPECT_EQ(BuildRemoteList({{".", true}, {"z", false}, {"..", true}, {"a", false}}),
              (std::vector<E>{{"z", false}, {"..", true}, {"a", false}}));
}

TEST(FtpListParser, UnixAndDosLines)
{
    struct Case {
        const char* line;
        bool parsed;
        std::string name;
        bool isDirectory;
    };
    // Unix lines take the name as all text after the time or year field, keeping inner and leading
    // blanks but dropping a trailing "\r"; a link name stops before " -> "; a missing group column
    // still parses, and date-like text after the real date belongs to the name. In DOS lines,
    // <DIR> marks a folder. "total" lines, empty lines and lines without a name yield no entry.
    const Case cases[] = {
        {"-rw-r--r--   1 owner    group           3 Dec 14 14:00 a.txt", true, "a.txt", false},
        {"drwxr-xr-x    2 0        0            4096 Jan 02  2024 sub dir", true, "sub dir", true},
        {"-rw-r--r--   1 ftp  ftp  12 Dec 14 14:00  leading blank\r", true, " leading blank", false},
        {"lrwxrwxrwx   1 u g 7 Mar  3 09:15 link -> target", true, "link", false},
        {"-rw-r--r--   1 owner 42 Dec 14 14:00 nogroup", true, "nogroup", false},
        {"-rw-r--r--   1 owner group 5 Dec 14 14:00 Dec 14 14:00 odd", true, "Dec 14 14:00 odd", false},
        {"12-14-26  02:09PM       <DIR>          Folder One", true, "Folder One", true},
        {"12-14-26  02:09PM                 1234 file.bin", true, "file.bin", false},
        {"total 12", false, "", false},
        {"", false, "", false},
        {"-rw-r--r--   1 owner group 5 Dec 14 14:00", false, "", false},
    };
    for (const Case& c : cases) {
        const auto entry = ParseListLine(c.line);
        ASSERT_EQ(entry.has_value(), c.parsed) << c.line;
        if (entry) {
            EXPECT_EQ(entry->name, c.name) << c.line;
            EXPECT_EQ(entry->isDirectory, c.isDirectory) << c.line;
        }
    }
    // ParseListing splits on CRLF and skips "total 2", leaving the two entries.
    EXPECT_EQ(
        ParseListing("total 2\r\n-rw-r--r-- 1 u g 1 Dec 14 14:00 x\r\ndrwxr-xr-x 2 u g 1 Dec 14 14:00 y\r\n").size(),
        2u);
}

} // namespace
