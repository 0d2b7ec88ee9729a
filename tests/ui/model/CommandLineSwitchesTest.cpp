/*
 * Checks the two passes that read the program's command-line switches and the helpers built on
 * them. ReadFirstPass gathers what must be known before anything else starts: the settings and
 * sites files, debug toggles, and requests for usage or version. ReadSecondPass gathers the host,
 * log-in, folders and transfer lists. PlanDownloads and PlanUploads then turn the second pass's
 * Receive and Send lists into transfer plans. A table of cases drives the host and port parsing,
 * and the usage text is pinned down by its line count, start, end and length.
 */
#include "ui/model/CommandLineSwitches.h"

#include "tests/platform/config/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;
using testsupport::TempFolder;
using testsupport::WriteText;

TEST(CommandLineSwitches, FirstPass)
{
    // A value may be joined to its switch, as "/N/tmp/sites.ini" shows. "/debug" and "-d" each
    // count as one toggle, so the total is 2.
    const ui::TFirstPass a = ui::ReadFirstPass({"-i", "/home/u/o.ini", "/N/tmp/sites.ini", "/debug", "-d"});
    ASSERT_TRUE(a.SettingsFile);
    EXPECT_EQ(*a.SettingsFile, "/home/u/o.ini");
    ASSERT_TRUE(a.SitesFile);
    EXPECT_EQ(*a.SitesFile, "/tmp/sites.ini");
    EXPECT_EQ(a.DebugToggles, 2);
    EXPECT_FALSE(a.ShowUsage);

    // A value is never read as a switch: "/dev/shm" is a folder, not "/d".
    const ui::TFirstPass b = ui::ReadFirstPass({"-l", "/dev/shm", "-h", "/incoming", "-i"});
    // "-l" and "-h" each take the next argument as their value, so neither "/dev/shm" nor
    // "/incoming" adds a toggle.
    EXPECT_EQ(b.DebugToggles, 0);
    ASSERT_TRUE(b.SettingsFile);
    // A trailing "-i" still sets SettingsFile, with an empty value, so the optional is engaged.
    EXPECT_EQ(*b.SettingsFile, ""); // the last argument: an empty value

    // "/?" after "/d": the debug toggle has happened; nothing after it is read.
    const ui::TFirstPass c = ui::ReadFirstPass({"/d", "-?", "/i", "x.ini"});
    EXPECT_TRUE(c.ShowUsage);
    // Reading stops at "-?", so "/i x.ini" after it is never seen and SettingsFile stays unset.
    EXPECT_EQ(c.DebugToggles, 1);
    EXPECT_FALSE(c.SettingsFile);
    EXPECT_TRUE(ui::ReadFirstPass({"--help"}).ShowUsage);
    // Only "-?" shows the usage window too: "--help" and a lone "-h" print and return.
    EXPECT_TRUE(c.UsageWindow);
    EXPECT_FALSE(ui::ReadFirstPass({"--help"}).UsageWindow);
    EXPECT_FALSE(ui::ReadFirstPass({"-h"}).UsageWindow);
    // "-h" alone asks for help; with a value it names the host folder, and as the
    // last of several switches it names none (a run's "-x" still counts).
    EXPECT_TRUE(ui::ReadFirstPass({"-h"}).ShowUsage);
    EXPECT_TRUE(ui::ReadFirstPass({"/H"}).ShowUsage);
    // In both lists the help switch comes last, after other switches. It is read as the host
    // folder switch with nothing after it: no usage and an empty HostFolder.
    for (const std::vector<std::string>& last :
         {std::vector<std::string>{"-c", "host", "/H"}, std::vector<std::string>{"-r", "a.bin", "-x", "-h"}}) {
        // Streaming the list's first argument names which list failed.
        EXPECT_FALSE(ui::ReadFirstPass(last).ShowUsage) << last.front();
        const ui::TSecondPass pass = ui::ReadSecondPass(last);
        EXPECT_EQ(pass.HostFolder, "");
    }
    EXPECT_TRUE(ui::ReadSecondPass({"-r", "a.bin", "-x", "-h"}).ExitWhenDone);
    // A following value or a joined one makes "-h" the host folder switch rather than a help
    // request.
    EXPECT_FALSE(ui::ReadFirstPass({"-h", "/in"}).ShowUsage);
    EXPECT_FALSE(ui::ReadFirstPass({"-h/in"}).ShowUsage);
    EXPECT_EQ(ui::ReadSecondPass({"-h", "/in"}).HostFolder, "/in");
    // "--version" also stops the reading, so the later "-i x.ini" sets no settings file, and it
    // does not count as a usage request.
    const ui::TFirstPass version = ui::ReadFirstPass({"--version", "-i", "x.ini"});
    EXPECT_TRUE(version.ShowVersion);
    EXPECT_FALSE(version.ShowUsage);
    EXPECT_FALSE(version.SettingsFile);
    // Blanks around the argument are ignored before it is matched.
    EXPECT_TRUE(ui::IsUsageSwitch("  -?  "));
}

// One row of the second-pass table. name becomes the test's name suffix, and port is 21 and user
// "anonymous" whenever the arguments give none.
struct SecondPassCase {
    const char* name;
    Args args;
    std::string host;
    int port;
    std::string user, password, hostFolder;
    std::string problem = {}; // a part of HostProblem; empty: none
};

class SecondPassTable : public ::testing::TestWithParam<SecondPassCase> {};

// Every field is compared. A non-empty problem must appear somewhere inside HostProblem, so rows
// can name just the telling part of the message.
TEST_P(SecondPassTable, ReadsHostLogInAndFolders)
{
    const SecondPassCase& c = GetParam();
    const ui::TSecondPass p = ui::ReadSecondPass(c.args);
    EXPECT_EQ(p.Host, c.host);
    EXPECT_EQ(p.Port, c.port);
    EXPECT_EQ(p.UserName, c.user);
    EXPECT_EQ(p.Password, c.password);
    EXPECT_EQ(p.HostFolder, c.hostFolder);
    if (c.problem.empty())
        EXPECT_EQ(p.HostProblem, "");
    else
        EXPECT_NE(p.HostProblem.find(c.problem), std::string::npos) << p.HostProblem;
}

// Worked rows: "/cmyhost:x" keeps host "myhost" but the port stays 21 and the problem names "x".
// "h:0" is rejected with the range "from 1 to 65535". "h:" keeps 21 with no problem. A bracketed
// IPv6 address is stripped of its brackets. In "LastValueCounts" the later good value replaces
// both the host and the earlier problem.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecondPassTable,
    ::testing::Values(
        SecondPassCase{"HostPortUser", {"/c", "myhost:2121", "/u", "bob"}, "myhost", 2121, "bob", "", ""},
        SecondPassCase{"UpperCaseCIsNoSwitch", {"/C", "myhost"}, "", 21, "anonymous", "", ""},
        SecondPassCase{"JoinedValueBadPort", {"/cmyhost:x"}, "myhost", 21, "anonymous", "", "", "not \"x\""},
        SecondPassCase{"PortOutOfRange", {"-c", "h:70000"}, "h", 21, "anonymous", "", "", "not \"70000\""},
        SecondPassCase{"PortZero", {"-c", "h:0"}, "h", 21, "anonymous", "", "", "from 1 to 65535"},
        SecondPassCase{"NegativePort", {"-c", "h:-21"}, "h", 21, "anonymous", "", "", "not \"-21\""},
        SecondPassCase{"EmptyPortKeeps21", {"-c", "h:"}, "h", 21, "anonymous", "", ""},
        SecondPassCase{"HighestPort", {"-c", "h:65535"}, "h", 65535, "anonymous", "", ""},
        SecondPassCase{"BracketedV6Port", {"-c", "[::1]:2121"}, "::1", 2121, "anonymous", "", ""},
        SecondPassCase{"BareV6", {"-c", "fe80::1"}, "fe80::1", 21, "anonymous", "", ""},
        SecondPassCase{"BracketedV6BadPort", {"-c", "[::1]:x"}, "::1", 21, "anonymous", "", "", "not \"x\""},
        SecondPassCase{"TextAfterV6", {"-c", "[::1]2121"}, "::1", 21, "anonymous", "", "", "after a \":\""},
        SecondPassCase{"URL", {"-c", "ftp://h:99999/"}, "ftp://h:99999/", 21, "anonymous", "", "", "HOST[:PORT]"},
        SecondPassCase{"LastValueCounts", {"-c", "h:x", "-c", "g:2121"}, "g", 2121, "anonymous", "", ""},
        SecondPassCase{"HostFolderIsNotAPasswordSwitch", {"/h", "/pub/files"}, "", 21, "anonymous", "", "/pub/files"},
        SecondPassCase{"DashesAndTrimming", {" -c ", " h ", "-p", " -secret "}, "h", 21, "anonymous", "-secret", ""},
        SecondPassCase{"EmptyHostValue", {"/c"}, "", 21, "anonymous", "", ""}),
    [](const ::testing::TestParamInfo<SecondPassCase>& info) { return std::string(info.param.name); });

// The second argument of ReadSecondPass is a password taken from the environment. It fills
// Password and sets PasswordGiven only when no "-p" is given. Without it, PasswordGiven stays
// false.
TEST(CommandLineSwitches, PasswordFromTheEnvironmentUnlessGiven)
{
    const ui::TSecondPass fromEnv = ui::ReadSecondPass({"-c", "h"}, std::string("envpw"));
    EXPECT_TRUE(fromEnv.PasswordGiven);
    EXPECT_EQ(fromEnv.Password, "envpw");
    const ui::TSecondPass given = ui::ReadSecondPass({"-c", "h", "-p", "pw"}, std::string("envpw"));
    EXPECT_EQ(given.Password, "pw");
    EXPECT_FALSE(ui::ReadSecondPass({"-c", "h"}).PasswordGiven);
}

TEST(CommandLineSwitches, ReceiveNamesBecomeDownloads)
{
    // The ";" list holds an empty item and "dir/", a name ending in "/". Neither becomes a plan,
    // which leaves three.
    const ui::TSecondPass p =
        ui::ReadSecondPass({"/c", "myhost", "/r", "a.zip;/etc/b.txt;;sub/c d.txt;dir/", "/h", "/pub"});
    EXPECT_FALSE(ui::HasWildcards(p.Receive));
    const auto plans = ui::PlanDownloads(p, "/home/u/in");
    ASSERT_EQ(plans.size(), 3u);
    // A relative name is joined to the host folder "/pub" with a "/" added. The destination is the
    // given local folder, also ending in "/".
    EXPECT_EQ(plans[0].SourceFolder, "/pub/");
    EXPECT_EQ(plans[0].SourceName, "a.zip");
    EXPECT_EQ(plans[0].DestFolder, "/home/u/in/");
    EXPECT_EQ(plans[1].SourceFolder, "/etc/"); // an absolute name ignores the host folder
    EXPECT_EQ(plans[1].SourceName, "b.txt");
    EXPECT_EQ(plans[2].SourceFolder, "/pub/sub/");
    EXPECT_EQ(plans[2].SourceName, "c d.txt"); // blanks inside a name stay

    EXPECT_TRUE(ui::HasWildcards(ui::ReadSecondPass({"/c", "h", "/r", "*.txt"}).Receive));
}

// Send paths are split on ";". A relative name ("y.bin") is looked up in the local folder passed
// to PlanUploads. Size comes from the file on disk: "12345" gives 5.
TEST(CommandLineSwitches, SendPathsBecomeUploadsOfReadableFiles)
{
    TempFolder up;
    TempFolder local;
    WriteText(up / "x.bin", "12345");
    WriteText(local / "y.bin", "ab");
    const std::string args = (up / "x.bin").string() + ";y.bin;missing.bin;" + up.path().string();
    const ui::TSecondPass p = ui::ReadSecondPass({"/c", "h", "/s", args, "-h", "/in"});
    const auto plans = ui::PlanUploads(p, local.path().string());
    ASSERT_EQ(plans.size(), 2u); // the missing file and the folder are left out
    EXPECT_EQ(plans[0].SourceFolder, up.path().string() + "/");
    EXPECT_EQ(plans[0].SourceName, "x.bin");
    // The destination is the host folder "/in" with a "/" added.
    EXPECT_EQ(plans[0].DestFolder, "/in/");
    EXPECT_EQ(plans[0].Size, 5);
    EXPECT_GT(plans[0].Date, 40000.0);
    EXPECT_EQ(plans[1].SourceFolder, local.path().string() + "/");
    EXPECT_EQ(plans[1].SourceName, "y.bin");
    EXPECT_EQ(plans[1].Size, 2);
}

TEST(CommandLineSwitches, OtherSwitchesOfTheSecondPass)
{
    // In the second pass, "/d" sets ShowPin, "/x" sets ExitWhenDone, "/l" sets the local folder
    // and "/a" sets the account.
    const ui::TSecondPass p = ui::ReadSecondPass({"/x", "/d", "/l", "/tmp", "/a", "acct", "/ShowPasswords"});
    EXPECT_TRUE(p.ExitWhenDone);
    EXPECT_TRUE(p.ShowPin);
    ASSERT_TRUE(p.LocalFolder);
    EXPECT_EQ(*p.LocalFolder, "/tmp");
    EXPECT_EQ(p.Account, "acct");
    ASSERT_EQ(p.Send.size(), 1u); // "/ShowPasswords" is "/s" with the rest as its value
    EXPECT_EQ(p.Send[0], "howPasswords");
}

TEST(CommandLineSwitches, UsageText)
{
    const std::string text = ui::UsageText();
    // 26 line breaks, all '\n'. The exact length below pins every character, not just the ends.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 26);
    EXPECT_EQ(text.substr(0, 24), "Drovane [/c Host[:port]]");
    EXPECT_NE(text.find("\n        [/n [drive:][folder][filename]\n\n/c - Host name or IP address\n"),
              std::string::npos);
    const std::string last = "\"/\" can be replaced with \"-\"";
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    EXPECT_EQ(text.size(), 711u); // 737 characters with two-character line breaks
}

} // namespace
