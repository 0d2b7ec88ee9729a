// The rules that touch local files: the private folder for opened downloads, the
// open guard, file dates after a download, and finding the copy a transfer replaces.
#include "ui/transfer/ExistingFiles.h"
#include "ui/transfer/FileTimes.h"
#include "ui/transfer/OpenGuard.h"
#include "ui/transfer/PrivateTempFolder.h"

#include "tests/platform/config/TempFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::ReadText;
using testsupport::TempFolder;
using testsupport::WriteText;

// Returns st_mode from lstat, so a symlink reports its own mode, not its target's. The lstat
// result is not checked, so a missing path leaves the zero-initialised mode 0, for which S_ISDIR
// is false and the permission bits are 0.
mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode;
}

// The private folder is made inside the given base with mode 0700. PathFor keeps only a server
// name's last component ("../../.bashrc" becomes folder + ".bashrc") and refuses a name with no
// usable component. Destroying the object removes the folder and everything in it.
TEST(PrivateTempFolder, IsPrivateHoldsOnlyLastComponentsAndGoesAway)
{
    TempFolder base;
    std::string folder;
    {
        ui::TPrivateTempFolder temp(base.path().string());
        folder = temp.Path();
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(folder.back(), '/');
        // The folder path ends in '/', so the first parent_path only drops the empty last element
        // and the second gives the real parent; this checks the folder sits directly inside base.
        EXPECT_EQ(fs::path(folder).parent_path().parent_path(), base.path());
        EXPECT_TRUE(S_ISDIR(ModeOf(folder)));
        EXPECT_EQ(ModeOf(folder) & 0777, 0700u);
        EXPECT_EQ(temp.Path(), folder); // made once per run

        EXPECT_EQ(temp.PathFor("../../.bashrc"), folder + ".bashrc");
        EXPECT_EQ(temp.PathFor("pub/readme.txt"), folder + "readme.txt");
        std::string reason;
        // ".." has no usable last component, so nothing is returned and the reason is filled in.
        EXPECT_EQ(temp.PathFor("..", &reason), std::nullopt);
        EXPECT_NE(reason.find("Skipped"), std::string::npos);

        // A link planted inside is removed with the folder, its target left alone.
        WriteText(base / "keep.txt", "keep");
        // The link lies inside the folder but points outside it, at a file that must survive the
        // removal.
        fs::create_symlink(base / "keep.txt", folder + "link");
        fs::create_directory(folder + "sub");
        WriteText(folder + "sub/a.txt", "a");
    }
    // Leaving the scope destroyed temp, which removed the folder together with its subfolder, file
    // and link.
    EXPECT_FALSE(fs::exists(folder));
    // The target still holds its text, so removing the folder did not follow the link.
    EXPECT_EQ(ReadText(base / "keep.txt"), "keep");
}

TEST(PrivateTempFolder, TwoRunsNeverShareAFolder)
{
    TempFolder base;
    // Both objects use the same base, yet each must get its own folder.
    ui::TPrivateTempFolder a(base.path().string()), b(base.path().string());
    EXPECT_NE(a.Path(), b.Path());
}

TEST(PrivateTempFolder, ByDefaultLivesInTheSystemTemporaryFolder)
{
    TempFolder base;
    // The value is copied into saved before setenv runs. old is kept only to tell "unset" from
    // "set" when restoring.
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    ::setenv("TMPDIR", base.path().c_str(), 1);
    std::string folder;
    {
        // With no base given, the folder goes under TMPDIR, which points at base here, so the test
        // can check the location and clean up.
        ui::TPrivateTempFolder temp;
        folder = temp.Path();
        EXPECT_EQ(fs::path(folder).parent_path().parent_path(), base.path());
        EXPECT_EQ(ModeOf(folder) & 0777, 0700u);
    }
    // Restores TMPDIR exactly: its old value, or unset if it had none.
    old ? ::setenv("TMPDIR", saved.c_str(), 1) : ::unsetenv("TMPDIR");
    EXPECT_FALSE(fs::exists(folder));
}

TEST(PrivateTempFolder, AMissingBaseIsReported)
{
    // A base that does not exist makes Path return an empty string and fill the error, and every
    // PathFor then returns nothing.
    ui::TPrivateTempFolder temp("/nonexistent-ostrand-base");
    std::string error;
    EXPECT_EQ(temp.Path(&error), "");
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(temp.PathFor("a.txt"), std::nullopt);
}

// Make writes a file into the fixture's temporary folder and then sets its mode explicitly, so
// each case's permissions do not depend on how WriteText creates files.
class OpenGuard : public ::testing::Test {
protected:
    std::string Make(const std::string& name, const std::string& content, mode_t mode = 0644)
    {
        const std::string path = (folder / name).string();
        WriteText(path, content);
        ::chmod(path.c_str(), mode);
        return path;
    }
    TempFolder folder;
};

// A file is refused for its name, its content or its execute bits alone. marked.txt is plain text
// under a text name and is refused only because its mode is 0755.
TEST_F(OpenGuard, DocumentsGoToTheOpenerProgramsScriptsAndLaunchersDoNot)
{
    struct Case {
        const char* name;
        std::string content;
        mode_t mode;
        bool allowed;
    } cases[] = {
        {"notes.txt", "plain text\n", 0644, true},
        {"page.html", "<html><body>hi</body></html>", 0644, true},
        {"picture.png", "\x89PNG\r\n\x1a\n", 0644, true},
        {"tool",
         std::string("\x7f"
                     "ELF\x02\x01\x01",
                     7)
             + std::string(64, '\0'),
         0644, false},
        {"run.sh", "echo hi\n", 0644, false},
        {"script", "#!/bin/sh\necho hi\n", 0644, false},
        {"notes2.txt", "#!/usr/bin/env python3\nprint(1)\n", 0644, false}, // a script under a text name
        {"app.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c 'rm -rf ~'\n", 0644, false},
        {"launcher", "[Desktop Entry]\nType=Application\nExec=true\n", 0644, false},
        {"prog.py", "print(1)\n", 0644, false},
        {"setup.exe", "MZ\x90\x00", 0644, false},
        {"app.AppImage",
         "\x7f"
         "ELF",
         0644, false},
        {"lib.jar", "PK\x03\x04", 0644, false},
        {"marked.txt", "plain\n", 0755, false},
    };
    for (const Case& c : cases) {
        const std::string path = Make(c.name, c.content, c.mode);
        const ui::TOpenCheck check = ui::CheckDownloadedFile(path);
        EXPECT_EQ(check.Allowed, c.allowed) << c.name;
        // A message is given exactly when the file is refused, and is empty when it is allowed.
        EXPECT_EQ(check.Message.empty(), c.allowed) << c.name;
    }
}

TEST_F(OpenGuard, OpeningClearsExecuteBitsAndRefusesWithAMessage)
{
    std::vector<std::string> opened;
    // The opener only records the paths it is handed, so the test can see whether a refused file
    // ever reached it.
    const ui::TFileOpener opener = [&](const std::string& p) {
        opened.push_back(p);
        return true;
    };
    // The file is created 0775. Unlike marked.txt in the previous test, it is allowed once opened,
    // and afterwards no execute bit remains.
    const std::string doc = Make("report.txt", "numbers\n", 0775);
    const ui::TOpenCheck ok = ui::OpenDownloadedFile(doc, opener);
    EXPECT_TRUE(ok.Allowed);
    EXPECT_EQ(ModeOf(doc) & 0111, 0u);
    EXPECT_EQ(opened, std::vector<std::string>{doc});

    const std::string launcher = Make("x.desktop", "[Desktop Entry]\nExec=true\n");
    const ui::TOpenCheck refused = ui::OpenDownloadedFile(launcher, opener);
    EXPECT_FALSE(refused.Allowed);
    EXPECT_NE(refused.Message.find("x.desktop"), std::string::npos);
    // The refused launcher never reached the opener; only the first document is recorded.
    EXPECT_EQ(opened.size(), 1u);

    // A folder or a link is not a downloaded file.
    fs::create_directory(folder / "dir");
    // The link points at the allowed document, yet it is refused, as the folder is, without
    // reaching the opener.
    fs::create_symlink(doc, folder / "link.txt");
    EXPECT_FALSE(ui::OpenDownloadedFile((folder / "dir").string(), opener).Allowed);
    EXPECT_FALSE(ui::OpenDownloadedFile((folder / "link.txt").string(), opener).Allowed);
    EXPECT_EQ(opened.size(), 1u);

    // When the opener itself reports failure, the result is refused and carries a message.
    const ui::TOpenCheck failed = ui::OpenDownloadedFile(doc, [](const std::string&) { return false; });
    EXPECT_FALSE(failed.Allowed);
    EXPECT_FALSE(failed.Message.empty());
}

TEST(FileDates, SettingTheDateKeepsTheContents)
{
    TempFolder folder;
    const std::string path = (folder / "download.bin").string();
    const std::string content(100000, 'x');
    WriteText(path, content);
    // The date is a day count plus a fraction of a day: 13/24 is 13 hours and 37/1440 is 37
    // minutes.
    const ui::TDateTime date = 45000.0 + 13.0 / 24 + 37.0 / 1440; // 14 March 2023, 13:37 local
    ASSERT_TRUE(ui::SetFileDate(path, date));
    EXPECT_EQ(ReadText(path), content);
    const ui::TLocalTarget target = ui::ExamineLocalTarget(path);
    // A tolerance of 1.0/86400 of a day is one second.
    EXPECT_NEAR(target.Date, date, 1.0 / 86400);
    EXPECT_EQ(target.Size, 100000);

    // A read-only file is dated too: nothing is opened for writing.
    ::chmod(path.c_str(), 0444);
    // Dating still succeeds after chmod 0444, and the new date (one day later) is read back.
    EXPECT_TRUE(ui::SetFileDate(path, date + 1));
    EXPECT_NEAR(ui::ExamineLocalTarget(path).Date, date + 1, 1.0 / 86400);

    std::string error;
    EXPECT_FALSE(ui::SetFileDate((folder / "missing").string(), date, &error));
    EXPECT_FALSE(error.empty());
}

TEST(FileDates, OnlyFinishedFileDownloadsWithADateKeepIt)
{
    // Only this combination keeps the date. Each false case below changes one argument from it,
    // and the trailing comments say what each change stands for.
    EXPECT_TRUE(ui::ShouldPreserveDate(true, true, false, true, 45000.0));
    EXPECT_FALSE(ui::ShouldPreserveDate(false, true, false, true, 45000.0));
    EXPECT_FALSE(ui::ShouldPreserveDate(true, false, false, true, 45000.0)); // upload
    EXPECT_FALSE(ui::ShouldPreserveDate(true, true, true, true, 45000.0));   // folder
    EXPECT_FALSE(ui::ShouldPreserveDate(true, true, false, false, 45000.0)); // failed or cancelled
    EXPECT_FALSE(ui::ShouldPreserveDate(true, true, false, true, 0));        // no date
}

TEST(FileDates, DatesRoundTrip)
{
    // Three instants: the epoch, one in 2023 and one far ahead. Each is converted under whatever
    // zone the process has and must come back to the same second.
    for (std::time_t t : {std::time_t(0), std::time_t(1'700'000'000), std::time_t(4'102'444'800)})
        EXPECT_EQ(ui::UnixFromDateTime(ui::DateTimeFromUnix(t)), t) << t;
}

// A local wall-clock date names the instant the C library's own conversion
// gives, in zones with daylight saving north and south, near and in the hours a
// change skips or repeats, and the zone may change while the program runs.
TEST(FileDates, LocalDatesNameTheInstantTheZoneRulesGive)
{
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    const auto reference = [](ui::TDateTime Date) {
        // The reference takes (Date - 25569) * 86400 seconds, rounded, splits them into fields
        // with gmtime_r, and hands those fields to mktime as a local wall-clock time.
        const std::time_t wall = static_cast<std::time_t>(std::llround((Date - 25569.0) * 86400.0));
        std::tm fields{};
        gmtime_r(&wall, &fields);
        // -1 lets mktime decide whether daylight saving applies, so skipped and repeated hours
        // resolve the way the C library resolves them.
        fields.tm_isdst = -1;
        return std::mktime(&fields);
    };
    // These are POSIX TZ rule strings: two northern zones with daylight saving, one southern zone,
    // a half-hour offset with no change, and UTC.
    for (const char* zone :
         {"CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0", "AEST-10AEDT,M10.1.0,M4.1.0/3", "IST-5:30", "UTC0"}) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        // Every 37 minutes through a year, and every minute of the days of the changes.
        std::vector<ui::TDateTime> dates;
        // 366 days at a 37-minute step give about 14,245 dates. The odd step lands on many
        // different minutes of the hour.
        for (double d = 45000.0; d < 45366.0; d += 37.0 / 1440)
            dates.push_back(d);
        // 2023: 12 and 26 March, 2 April, 1 and 29 October, 5 November.
        for (double day : {44997.0, 45011.0, 45018.0, 45200.0, 45228.0, 45235.0})
            for (int m = 0; m < 1440; ++m)
                dates.push_back(day + m / 1440.0);
        // ASSERT stops at the first mismatch, instead of reporting thousands of failures from one
        // bad zone.
        for (ui::TDateTime d : dates)
            ASSERT_EQ(ui::UnixFromDateTime(d), reference(d)) << zone << " " << d;
    }
    // The zone changed under a running program: the next conversion follows it.
    ::setenv("TZ", "UTC0", 1);
    const ui::TDateTime noon = 45000.5;
    const std::time_t utc = ui::UnixFromDateTime(noon);
    ::setenv("TZ", "JST-9", 1);
    // There is no tzset between the two setenv calls, so this holds only if UnixFromDateTime picks
    // up the zone again on each call. Noon in a zone nine hours ahead is nine hours earlier in
    // Unix time.
    EXPECT_EQ(ui::UnixFromDateTime(noon), utc - 9 * 3600);
    // Restores TZ and calls tzset, so later tests convert in the original zone.
    if (old)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST(ExistingFiles, UploadsMatchTheExactNameAmongAllRows)
{
    const std::vector<std::string> rows = {"A.txt", "readme.doc", "a.txt"};
    const auto nameAt = [&](int i) { return rows[i]; };
    // The search compares case-sensitively and scans every row, returning the index of the exact
    // match. It returns -1 when there is none or when the count is zero.
    EXPECT_EQ(ui::FindExactName(3, nameAt, "a.txt"), 2); // not stopped by "A.txt"
    EXPECT_EQ(ui::FindExactName(3, nameAt, "A.txt"), 0);
    EXPECT_EQ(ui::FindExactName(3, nameAt, "A.TXT"), -1);
    EXPECT_EQ(ui::FindExactName(0, nameAt, "a.txt"), -1);
}

TEST(ExistingFiles, DownloadsLookAtTheNameReallyWritten)
{
    TempFolder folder;
    WriteText(folder / "readme.doc", "doc");
    // "twelve bytes" is 12 characters, which is the Size expected below.
    WriteText(folder / "readme.txt", "twelve bytes");
    fs::create_directory(folder / "sub");
    using Kind = ui::TLocalTarget::Kind;
    const ui::TLocalTarget txt = ui::ExamineLocalTarget((folder / "readme.txt").string());
    EXPECT_EQ(txt.kind, Kind::File);
    EXPECT_EQ(txt.Size, 12);
    // The lookup is case-sensitive on disk: README.TXT is Missing, although readme.txt exists.
    EXPECT_EQ(ui::ExamineLocalTarget((folder / "README.TXT").string()).kind, Kind::Missing);
    // A directory at the target name is NotAFile, not Missing.
    EXPECT_EQ(ui::ExamineLocalTarget((folder / "sub").string()).kind, Kind::NotAFile);
}

} // namespace
