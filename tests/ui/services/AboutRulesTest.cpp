/*
 * Checks the About box rules as plain functions: which numbered banner picture the clock picks,
 * which line of the link file a banner opens, the home page link, how the link file is read, where
 * the About files lie under the program folder, and the version line. Each test feeds a table of
 * inputs and compares the results, so no window is built. Whether a banner exists is given as a
 * callback, so no picture files are needed.
 */
#include "ui/services/AboutRules.h"

#include <QTemporaryDir>
#include <QFile>
#include <set>

#include <gtest/gtest.h>

namespace {

TEST(AboutRules, BannerIsPickedByTheClockAmongThoseThatExist)
{
    // One row: the banner numbers that exist, the clock's second, and the banner the rule must
    // pick.
    struct Case {
        std::set<int> present;
        int second;
        int expected;
    };
    // The rows agree with taking n as the highest existing number from 1 to 5 and picking second
    // mod n plus 1, or 1 when none exists: {1, 3} at second 4 gives 4 mod 3 = 1, so 2; {5} at
    // second 12 gives 12 mod 5 = 2, so 3.
    const Case cases[] = {
        {{1, 2, 3}, 7, 2}, // 7 mod 3 = 1
        {{1, 2, 3}, 0, 1},
        {{1, 2, 3}, 59, 3},
        {{0}, 30, 1},   // adv0 is not a banner
        {{}, 45, 1},    // none at all
        {{1, 3}, 4, 2}, // the highest counts: n = 3, and adv2 is tried though missing
        {{1, 2, 3, 4, 5}, 59, 5},
        {{5}, 12, 3},    // only adv5: n = 5
        {{6, 7}, 10, 1}, // beyond five: not looked for
    };
    // The lambda answers from the row's set whether banner n exists, so ChooseBanner is tested
    // without touching the disk.
    for (const Case& c : cases)
        EXPECT_EQ(ui::ChooseBanner([&](int n) { return c.present.count(n) > 0; }, c.second), c.expected)
            << "second " << c.second;
}

TEST(AboutRules, OnlyWebLinesOpenAndALineKeepsItsBanner)
{
    // Banner n opens line n, counting from 1; in these rows only http and https addresses with a
    // host and valid syntax count as links.
    const QStringList links{
        "https://www.example.org/one",   // 1
        "file:///etc/passwd",            // 2: not a web address
        "javascript:alert(1)",           // 3
        "http://example.net:8080/x?y=1", // 4
        "ftp://ftp.example.org/",        // 5
        "HTTPS://EXAMPLE.ORG/",          // 6: scheme letter case does not matter
        "https:///no-host",              // 7
        "",                              // 8
        "/usr/bin/xterm",                // 9: a program is not a link
        "https://exa mple.org/",         // 10: not a valid address
    };
    const std::pair<int, const char*> expected[] = {
        {1, "https://www.example.org/one"},
        {2, nullptr},
        {3, nullptr},
        {4, "http://example.net:8080/x?y=1"},
        {5, nullptr},
        {6, "https://example.org/"},
        {7, nullptr},
        {8, nullptr},
        {9, nullptr},
        {10, nullptr},
        {11, nullptr}, // more banners than lines
        {0, nullptr},
    };
    for (const auto& [number, url] : expected) {
        const auto link = ui::BannerLink(links, number);
        if (url) {
            // ASSERT ends the test before link is dereferenced when it holds no value.
            ASSERT_TRUE(link.has_value()) << number;
            EXPECT_EQ(link->toString(), QString(url)) << number;
        } else {
            EXPECT_FALSE(link.has_value()) << number;
        }
    }
}

TEST(AboutRules, HomePageIsTheFirstWebLine)
{
    // With no lines, or with no web address among them, there is no home page.
    EXPECT_FALSE(ui::HomePageLink({}).has_value());
    EXPECT_FALSE(ui::HomePageLink({"", "ftp://ftp.example.org/", "/usr/bin/xterm"}).has_value());
    // The empty line and the javascript line are skipped; of the two web lines the first wins.
    const auto home =
        ui::HomePageLink({"", "javascript:alert(1)", "https://www.example.org/home", "http://b.example/"});
    ASSERT_TRUE(home.has_value());
    EXPECT_EQ(home->toString(), QStringLiteral("https://www.example.org/home"));
}

TEST(AboutRules, LinkFileLinesWithEitherLineEnd)
{
    // The temporary folder and everything written into it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString name = dir.filePath("adv.txt");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Mixes a CRLF and a LF line end, blanks around the second address, an empty line, and a last
    // line with no line end.
    file.write("https://a.example/\r\n  https://b.example/ \n\nhttps://d.example/");
    file.close();
    // Lines are split on either line end and trimmed; the empty line stays as an empty entry, so
    // later lines keep their numbers.
    EXPECT_EQ(ui::ReadLinkFile(name),
              (QStringList{"https://a.example/", "https://b.example/", "", "https://d.example/"}));
    EXPECT_TRUE(ui::ReadLinkFile(dir.filePath("missing.txt")).isEmpty());
    // A missing file and a folder both read as an empty list.
    EXPECT_TRUE(ui::ReadLinkFile(dir.path()).isEmpty()); // a folder, not a file
}

TEST(AboutRules, FilesNextToTheProgramAndTheVersionLine)
{
    // With and without the trailing slash the paths come out the same, with no doubled slash.
    for (const QString& folder : {QString("/opt/ostrand"), QString("/opt/ostrand/")}) {
        const ui::TAboutFiles files{folder};
        EXPECT_EQ(files.LogoFile(), "/opt/ostrand/drovane.grf");
        EXPECT_EQ(files.BannerFile(3), "/opt/ostrand/adv/adv3.gif");
        EXPECT_EQ(files.LinkFile(), "/opt/ostrand/adv/adv.txt");
        EXPECT_EQ(files.HelpFile(), "/opt/ostrand/Viri95.hlp");
    }
    // The version line formats the date with the default locale, so the expected text is built
    // with the same C locale; setDefault is process-wide and stays in force for later tests.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(ui::VersionLine(QDate(2026, 3, 9)),
              "Version 1.24a - " + QLocale::c().toString(QDate(2026, 3, 9), QLocale::ShortFormat));
    EXPECT_TRUE(ui::VersionLine(QDate(2026, 3, 9)).startsWith("Version 1.24a - "));
}

} // namespace
