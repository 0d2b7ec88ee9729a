#include "engine/files/FTPUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/format/Format.h"

namespace fs = std::filesystem;

namespace {

struct Parsed {
    bool ok = false;
    std::string user, password, host, path, file;
    int port = -1;
};

Parsed Parse(const std::string& url, const std::string& defaultPassword = "guest@")
{
    Parsed p;
    p.ok = ParseURL(url, defaultPassword, p.user, p.password, p.host, p.port, p.path, p.file);
    return p;
}

TEST(ParseURL, AcceptedURLs)
{
    struct Row {
        std::string url;
        std::string user, password, host;
        int port;
        std::string path, file;
    };
    const Row rows[] = {
        {"ftp.example.org/pub/file.zip", "anonymous", "guest@", "ftp.example.org", 21, "/pub/", "file.zip"},
        {"  ftp://bob:p@ss@host.example:2121/pub/dir/a.txt  ", "bob", "p@ss", "host.example", 2121, "/pub/dir/",
         "a.txt"},
        {"http://www.example.com/index.html", "anonymous", "guest@", "www.example.com", 80, "/", "index.html"},
        {"HTTP://www.example.com:8080/a/b/", "anonymous", "guest@", "www.example.com", 8080, "/a/b/", ""},
        {"https://h/x", "anonymous", "guest@", "h", 443, "/", "x"},
        {"ftp://host", "anonymous", "guest@", "host", 21, "", ""},
        {"ftp://host/", "anonymous", "guest@", "host", 21, "/", ""},
        {"ftp://host//", "anonymous", "guest@", "host", 21, "/", ""},
        {"ftp://u@host/f", "u", "", "host", 21, "/", "f"},
        {"ftp://:secret@host/f", "anonymous", "guest@", "host", 21, "/", "f"},
        {"ftp://host/my%20files/r%C3%A9sum%C3%A9.txt", "anonymous", "guest@", "host", 21, "/my files/",
         "r\xC3\xA9sum\xC3\xA9.txt"},
        {"ftp://us%40er:pa%3Ass@host/", "us@er", "pa:ss", "host", 21, "/", ""},
        {"ftp://127.0.0.1:2100/a", "anonymous", "guest@", "127.0.0.1", 2100, "/", "a"},
        {"ftp://[::1]:2100/a", "anonymous", "guest@", "::1", 2100, "/", "a"},
        {"ftp://host/pub/../etc/./x", "anonymous", "guest@", "host", 21, "/etc/", "x"},
        {"http://host/cgi?name=a/b", "anonymous", "guest@", "host", 80, "/cgi?name=a/", "b"},
        {"ftp://host:/x", "anonymous", "guest@", "host", 21, "/", "x"},
    };
    for (const Row& r : rows) {
        Parsed p = Parse(r.url);
        EXPECT_TRUE(p.ok) << r.url;
        EXPECT_EQ(p.user, r.user) << r.url;
        EXPECT_EQ(p.password, r.password) << r.url;
        EXPECT_EQ(p.host, r.host) << r.url;
        EXPECT_EQ(p.port, r.port) << r.url;
        EXPECT_EQ(p.path, r.path) << r.url;
        EXPECT_EQ(p.file, r.file) << r.url;
    }
}

TEST(ParseURL, RefusedURLsEmptyTheOutputs)
{
    const std::string rows[] = {
        "",
        "ftp://",
        "ftp:///pub/x",
        "gopher://host/x",
        "ftp://host:99999/x",
        "ftp://host:21a/x",
        "ftp://host:0/x",
        "ftp://[::1/x",
        "ftp://a:b:c/x",
        "ftp://host/file%0D%0ADELE%20x", // a line break smuggled into a command
        "ftp://host/a%0Ab",
        "ftp://host/a%00b",
        "ftp://bob%0D%0AQUIT:pw@host/",
        "ftp://bob:pw%0A@host/",
        "http://host/a%0D%0AHost:%20evil",
        "ftp://ho%0Ast/",
        "ftp://" + std::string(256, 'h') + "/x",
        "ftp://" + std::string(128, 'u') + "@host/x",
        "ftp://host/" + std::string(2048, 'p'),
    };
    for (const std::string& url : rows) {
        Parsed p;
        p.user = p.password = p.host = p.path = p.file = "stale";
        p.ok = ParseURL(url, "guest@", p.user, p.password, p.host, p.port, p.path, p.file);
        EXPECT_FALSE(p.ok) << url;
        EXPECT_EQ(p.user + p.password + p.host + p.path + p.file, "") << url;
        EXPECT_EQ(p.port, 21) << url;
    }
}

TEST(ParseURL, LimitsAreInclusive)
{
    EXPECT_TRUE(Parse("ftp://" + std::string(255, 'h') + "/x").ok);
    EXPECT_TRUE(Parse("ftp://" + std::string(127, 'u') + ":" + std::string(127, 'p') + "@host/").ok);
}

TEST(EncodeURLPath, RequestTargetsCarryNoBlanksOrBreaks)
{
    EXPECT_EQ(EncodeURLPath("/my files/a%b.txt"), "/my%20files/a%25b.txt");
    EXPECT_EQ(EncodeURLPath("/r\xC3\xA9s\r\n#"), "/r%C3%A9s%0D%0A%23");
    EXPECT_EQ(EncodeURLPath("/cgi?x=1&y=a:b@c"), "/cgi?x=1&y=a:b@c");
}

TEST(MatchesMaskList, Table)
{
    std::vector<std::string> textAndDoc{"*.txt", "*.doc"};
    std::vector<std::string> empty;
    struct Row {
        std::string name;
        std::vector<std::string> masks;
        bool matches;
    };
    const Row rows[] = {
        {"README.TXT", textAndDoc, true}, // the name is compared in lower case
        {"letter.doc", textAndDoc, true},
        {"image.png", textAndDoc, false},
        {"a.b.txt", {"*.txt"}, true}, // the star takes as much as it needs
        {"notes.v2.txt", {"*.txt"}, true},
        {"backup.tar.gz", {"*.gz"}, true},
        {"backup.tar.gz", {"*.tar"}, false},
        {"backup.tar.gz", {"b*.*.gz"}, true},
        {"Notes.V2.TXT", {"*.Txt"}, true}, // masks in any case too
        {"abcabd", {"a*b?"}, true},
        {"abcabdx", {"a*b?"}, false},
        {"aaa", {"*a*a*a*"}, true},
        {"aa", {"*a*a*a*"}, false},
        {"x.txt.bak", {"*.txt"}, false},
        {"README", {"*.*"}, true},              // every file, with or without a "."
        {"photo[1].jpg", {"photo[1].*"}, true}, // brackets stand for themselves
        {"photo1.jpg", {"photo[1].*"}, false},
        {"\xc3\xa9t\xc3\xa9.txt", {"?t?.txt"}, true}, // "?" is one character, not one byte
        {"notes.txt", {"*.txt"}, true},
        {"anything", {"*.*"}, true},
        {"anything", {"*.txt", "*.*"}, true},
        {"report2024.csv", {"report*"}, true},
        {"areport", {"report*"}, false},
        {"a.c", {"?.c"}, true},
        {"ab.c", {"?.c"}, false},
        {"", {"*"}, true},
        {"", {"?"}, false},
        {"", {""}, true},
        {"x", {""}, false},
        {"whatever", empty, true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(MatchesMaskList(r.name, r.masks), r.matches) << r.name;
    EXPECT_TRUE(MatchesMaskList("x", static_cast<const std::vector<std::string>*>(nullptr)));
    platform::TStringListOf<> list;
    list.Add("*.txt");
    EXPECT_TRUE(MatchesMaskList("A.TXT", &list));
    EXPECT_FALSE(MatchesMaskList("a.bin", &list));
}

TEST(LinkNames, SplitAtTheFirstArrow)
{
    EXPECT_EQ(LinkName("lib -> usr/lib"), "lib");
    EXPECT_EQ(LinkTarget("lib -> usr/lib"), "usr/lib");
    EXPECT_EQ(LinkName("a -> b -> c"), "a");
    EXPECT_EQ(LinkTarget("a -> b -> c"), "b -> c");
    EXPECT_EQ(LinkName("plain"), "plain");
    EXPECT_EQ(LinkTarget("plain"), "");
}

TEST(StripLastFolder, Table)
{
    struct Row {
        std::string in;
        bool ok;
        std::string out;
    };
    const Row rows[] = {
        {"/pub/files/", true, "/pub/"},  {"files/", true, ""}, {"/pub/", true, "/"}, {"/", false, "/"}, {"", false, ""},
        {"C:\\a\\b\\", true, "C:\\a\\"},
    };
    for (const Row& r : rows) {
        std::string path = r.in;
        EXPECT_EQ(StripLastFolder(path), r.ok) << r.in;
        EXPECT_EQ(path, r.out) << r.in;
    }
}

class NumbersTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetFormatSeparators(",", "."); }
};

TEST_F(NumbersTest, FormatThousandsGroupsAtMostFourTimes)
{
    EXPECT_EQ(FormatThousands("1234567"), "1,234,567");
    EXPECT_EQ(FormatThousands("123"), "123");
    EXPECT_EQ(FormatThousands("1234"), "1,234");
    EXPECT_EQ(FormatThousands(""), "");
    EXPECT_EQ(FormatThousands("123456789012345"), "123,456,789,012,345");
    EXPECT_EQ(FormatThousands("1234567890123456"), "1234,567,890,123,456");
    platform::SetFormatSeparators("\xE2\x80\xAF", ","); // a multi-byte separator
    EXPECT_EQ(FormatThousands("1234567"), "1\xE2\x80\xAF"
                                          "234\xE2\x80\xAF"
                                          "567");
}

TEST_F(NumbersTest, FormatByteSize)
{
    struct Row {
        std::int64_t size;
        bool inBytes;
        std::string text;
    };
    const Row rows[] = {
        {1, false, "1 Byte"},
        {0, false, "0 Bytes"},
        {1023, false, "1,023 Bytes"},
        {1024, false, "1KB"},
        {1536, false, "1.5KB"},
        {1048575, false, "1.02E+003KB"},
        {1048576, false, "1MB"},
        {1048576, true, "1,048,576 Bytes"},
        {1, true, "1 Byte"},
        {5LL * 1073741824, false, "5GB"},
        {3LL * 1024 * 1073741824, false, "3TB"},
        {6'000'000'000LL, true, "6,000,000,000 Bytes"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FormatByteSize(r.size, r.inBytes), r.text) << r.size;
}

TEST(Passwords, StoredForm)
{
    EXPECT_EQ(ScramblePassword(""), "");
    EXPECT_EQ(UnscramblePassword(""), "");
    std::string stored = ScramblePassword("secret");
    EXPECT_EQ(stored.size(), 13u);
    EXPECT_EQ(static_cast<unsigned char>(stored[0]), 0xBA);
    EXPECT_EQ(stored.find_first_not_of("0123456789ABCDEF", 1), std::string::npos);
    EXPECT_EQ(UnscramblePassword(stored), "secret");

    std::uint8_t key = PasswordScrambleKey();
    std::string legacy;
    for (char c : std::string("old pw"))
        legacy += static_cast<char>(static_cast<std::uint8_t>(c) ^ key);
    EXPECT_EQ(UnscramblePassword(legacy), "old pw");

    // A last unpaired character is ignored; a character outside the digit list counts -1.
    EXPECT_EQ(UnscramblePassword(stored + "7"), "secret");
    std::string odd = std::string(1, '\xBA') + "G0";
    EXPECT_EQ(UnscramblePassword(odd), std::string(1, static_cast<char>(0xF0 ^ key)));

    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    EXPECT_EQ(UnscramblePassword(ScramblePassword(all)), all);
}

TEST(Passwords, KeyIsASetting)
{
    std::uint8_t original = PasswordScrambleKey();
    std::string stored = ScramblePassword("pw");
    SetPasswordScrambleKey(0x11);
    EXPECT_NE(ScramblePassword("pw"), stored);
    EXPECT_EQ(UnscramblePassword(ScramblePassword("pw")), "pw");
    SetPasswordScrambleKey(original);
    EXPECT_EQ(UnscramblePassword(stored), "pw");
}

TEST(TempFiles, PathEndsWithSlashAndListedFilesAreDeletedLastFirst)
{
    ASSERT_FALSE(TempPath().empty());
    EXPECT_EQ(TempPath().back(), '/');
    EXPECT_TRUE(fs::is_directory(TempPath()));
    fs::path dir = fs::path(TempPath()) / ("tempfiles-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "a.txt") << "a";
    std::ofstream(dir / "b.txt") << "b";
    TempFiles().push_back((dir / "a.txt").string());
    TempFiles().push_back((dir / "b.txt").string());
    TempFiles().push_back((dir / "missing.txt").string());
    DeleteTempFiles();
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_FALSE(fs::exists(dir / "a.txt"));
    EXPECT_FALSE(fs::exists(dir / "b.txt"));
    fs::remove_all(dir);
}

} // namespace
