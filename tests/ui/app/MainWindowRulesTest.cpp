/*
 * Checks the main window's pure rule functions by calling each with fixed inputs and comparing the
 * results exactly: which host and local commands are enabled, how log text splits into lines, the
 * sound key of a pane state, the quit question, how a command-line run ends and what it reports,
 * which title the window shows, and the text for a tab closed with transfers unfinished. No
 * window, server or event loop is involved, so any change to wording or spacing in those functions
 * shows up here.
 */
#include "ui/app/ApplicationTitle.h"
#include "ui/model/CommandLineRun.h"
#include "ui/app/MainWindowRules.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The arguments read, going by the cases below: connected, animating, busy, then the number of
// selected rows.
TEST(MainWindowRules, HostCommandTable)
{
    // Disconnected: nothing but Properties of a selection.
    ui::THostCommands off = ui::EnableHostCommands(false, false, false, 1);
    // Properties still depends only on the selection, so it stays on even while disconnected.
    EXPECT_FALSE(off.Stop || off.Disconnect || off.Download || off.Delete || off.Refresh || off.Mask);
    EXPECT_TRUE(off.Properties);

    // Connected and idle with one row selected: everything.
    ui::THostCommands idle = ui::EnableHostCommands(true, false, false, 1);
    EXPECT_TRUE(idle.Stop && idle.Disconnect && idle.Download && idle.Delete && idle.Rename && idle.Edit
                && idle.NewFolder && idle.Refresh && idle.ViewStyle && idle.Mask && idle.ChangeFolder
                && idle.CompareFolders && idle.Properties);

    // Two rows: no rename or edit.
    ui::THostCommands two = ui::EnableHostCommands(true, false, false, 2);
    EXPECT_FALSE(two.Rename || two.Edit);
    EXPECT_TRUE(two.Delete && two.Download);

    // The queue runs on the pane's connection (busy, not animating): downloads may
    // still be queued, nothing that needs the connection now.
    ui::THostCommands busy = ui::EnableHostCommands(true, false, true, 1);
    // Busy without animating keeps queueing commands (Download, Mask, ChangeFolder) but drops
    // every command that needs the connection at once.
    EXPECT_TRUE(busy.Download && busy.Stop && busy.Mask && busy.ChangeFolder);
    EXPECT_FALSE(busy.Delete || busy.Rename || busy.NewFolder || busy.Refresh);

    // Animating (busy too): stop and disconnect only.
    ui::THostCommands anim = ui::EnableHostCommands(true, true, true, 1);
    EXPECT_TRUE(anim.Stop && anim.Disconnect && anim.Mask);
    // Animating drops Properties too, unlike the disconnected case above.
    EXPECT_FALSE(anim.Download || anim.ChangeFolder || anim.Properties);

    // A busy connection that is not connected still offers Stop.
    EXPECT_TRUE(ui::EnableHostCommands(false, false, true, 0).Stop);
}

TEST(MainWindowRules, LocalCommandTable)
{
    // Upload needs both the flag and at least one selected row: none with the flag gives no
    // Upload, one without it gives none either.
    const ui::TLocalCommands none = ui::EnableLocalCommands(0, true);
    EXPECT_FALSE(none.Delete || none.Rename || none.Edit || none.Upload || none.Properties);
    const ui::TLocalCommands one = ui::EnableLocalCommands(1, false);
    EXPECT_TRUE(one.Delete && one.Rename && one.Edit && one.Properties);
    EXPECT_FALSE(one.Upload);
    const ui::TLocalCommands two = ui::EnableLocalCommands(2, true);
    EXPECT_TRUE(two.Upload && two.Delete);
    EXPECT_FALSE(two.Rename);
}

// A lone carriage return or line feed ends a line and a CRLF pair is a single break.
TEST(MainWindowRules, LogTextSplitting)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(ui::SplitLogText("abc"), V{"abc"});
    // A trailing CRLF leaves an empty last line, whereas a trailing lone break leaves none.
    EXPECT_EQ(ui::SplitLogText("abc\r\n"), (V{"abc", ""}));
    EXPECT_EQ(ui::SplitLogText("a\rb\nc\r\nd"), (V{"a", "b", "c", "d"}));
    EXPECT_EQ(ui::SplitLogText("\r\n"), (V{"", ""}));
    EXPECT_EQ(ui::SplitLogText("\n"), V{""}); // one character: no extra line
    EXPECT_EQ(ui::SplitLogText("a\r"), V{"a"});
    // Empty input yields no lines at all, not one empty line.
    EXPECT_EQ(ui::SplitLogText(""), V{});
}

TEST(MainWindowRules, SoundsAndQuitQuestion)
{
    EXPECT_STREQ(ui::StateSoundKey(ui::usLoggedIn), "ConnectSuccess");
    EXPECT_STREQ(ui::StateSoundKey(ui::usAborted), "Error");
    // A state with no sound gives an empty key rather than a null pointer, which is why
    // EXPECT_STREQ can compare it.
    EXPECT_STREQ(ui::StateSoundKey(ui::usIdle), "");

    // The connection count is written as is, with no singular form, while the transfer count picks
    // "transfer has" for 1 and "transfers have" otherwise.
    EXPECT_EQ(ui::QuitQuestion(1), "Are you sure you want to quit?\r\nThere are still 1 active connections.");
    EXPECT_EQ(ui::QuitQuestion(1, 1, "/home/me/a.iso"),
              "Are you sure you want to quit?\r\nThere are still 1 active connections.\r\n1 transfer has not "
              "finished and will be cancelled.\r\n\"/home/me/a.iso\" is being transferred: it is cut short and "
              "left partly written.");
    EXPECT_EQ(ui::QuitQuestion(2, 2003),
              "Are you sure you want to quit?\r\nThere are still 2 active connections.\r\n2003 transfers have not "
              "finished and will be cancelled.");
}

TEST(MainWindowRules, ACommandLineRunEndsWhenNothingIsLeftToDo)
{
    using ui::TRunOutcome;
    // Each case carries its own description so a failing row is named in the output.
    struct Case {
        const char* what;
        ui::TCommandLineRun run;
        TRunOutcome outcome;
    };
    // Fields: pane started, logged in, failed, working; items waiting or running.
    const Case cases[] = {
        {"nothing at all", {false, false, false, false, 0}, TRunOutcome::Succeeded},
        {"named downloads still queued", {false, false, false, false, 2}, TRunOutcome::Running},
        {"pane still connecting", {true, false, false, false, 0}, TRunOutcome::Running},
        {"pane failed before queueing", {true, false, true, false, 0}, TRunOutcome::Failed},
        {"pane failed, uploads still run on their own", {true, false, true, false, 1}, TRunOutcome::Running},
        {"pane lists or selects", {true, true, false, true, 0}, TRunOutcome::Running},
        {"pane idle, nothing matched", {true, true, false, false, 0}, TRunOutcome::Succeeded},
        {"pane idle, its downloads run", {true, true, false, false, 3}, TRunOutcome::Running},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::CommandLineRunOutcome(c.run), c.outcome) << c.what;
}

// Report lines use the form "ostrand: \"name\" failed: reason" and end with a count of failures
// and finished transfers.
TEST(MainWindowRules, ACommandLineRunReportsEachFailureOnOneLineThenASummary)
{
    // With no failures the report is empty, even though some transfers finished.
    EXPECT_TRUE(ui::CommandLineRunReport({}, 3).empty()) << "nothing is written when every transfer is done";
    const std::vector<std::string> lines = ui::CommandLineRunReport(
        {{"/pub/missing.bin", "550 missing.bin: No such file or directory."},
         // A server's multi-line reply and a name with a terminal escape stay on one line each.
         {"evil\x1b[2Jname", "451 first line\r\n451 second line\r\n"},
         {"/home/u/up.txt", ""}},
        1);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "ostrand: \"/pub/missing.bin\" failed: 550 missing.bin: No such file or directory.");
    // The escape byte shows as '?', each CR and LF becomes a space (hence the two spaces), and the
    // trailing break is dropped.
    EXPECT_EQ(lines[1], "ostrand: \"evil?[2Jname\" failed: 451 first line  451 second line");
    // An empty reason leaves out the colon.
    EXPECT_EQ(lines[2], "ostrand: \"/home/u/up.txt\" failed");
    EXPECT_EQ(lines[3], "ostrand: 3 failed, 1 done");
}

// A host that could not be reached is named once, with why, before the files it
// left undone; one its pane named already is not named again. A box's text is its own line.
TEST(MainWindowRules, ARunsItemsNameTheUnreachableHostOnceAndCountTheDoneOnes)
{
    // Seeded with -1 so the test can tell that RunItemFailures writes the count.
    int done = -1;
    // The first list holds box texts with their host (empty host: the text alone); each item gives
    // its name, done flag, message, host and the host's reason.
    const std::vector<ui::TRunFailure> failures = ui::RunItemFailures(
        {{"", "\"same.bin\" is already in the transfer queue"}, {"pane.example", "530 Login incorrect."}},
        {{"/a.bin", false, "Could not log in to h1", "h1", "Connection refused"},
         {"/b.bin", true, "", "h1", ""},
         {"/c.bin", false, "Could not log in to h1", "h1", "Connection refused"},
         {"/d.bin", false, "Could not log in", "pane.example", "530 Login incorrect."},
         {"/e.bin", false, "550 e.bin: No such file", "h1", ""}},
        done);
    // Only /b.bin is done, so done is 1.
    EXPECT_EQ(done, 1);
    const std::vector<std::string> lines = ui::CommandLineRunReport(failures, done);
    // 7 failures: two box lines, one line for h1, and four undone items; pane.example gets no
    // second host line, and /e.bin keeps its own reply.
    const std::vector<std::string> expected = {
        "ostrand: \"same.bin\" is already in the transfer queue",
        "ostrand: \"pane.example\" failed: 530 Login incorrect.",
        "ostrand: \"h1\" failed: Connection refused",
        "ostrand: \"/a.bin\" failed: not transferred: could not log in to h1",
        "ostrand: \"/c.bin\" failed: not transferred: could not log in to h1",
        "ostrand: \"/d.bin\" failed: not transferred: could not log in to pane.example",
        "ostrand: \"/e.bin\" failed: 550 e.bin: No such file",
        "ostrand: 7 failed, 1 done",
    };
    EXPECT_EQ(lines, expected);
}

TEST(MainWindowRules, TheQueuesTitleShowsInsteadOfTheCaptionUntilItIsTheProductNameAgain)
{
    // A queue title that is the product name, or is empty, gives way to the window's caption.
    EXPECT_EQ(ui::ShownWindowTitle("Home - Wendrow", "Wendrow"), "Home - Wendrow");
    EXPECT_EQ(ui::ShownWindowTitle("Home - Wendrow", ""), "Home - Wendrow");
    EXPECT_EQ(ui::ShownWindowTitle("Home - Wendrow", "40% Transferred (file 1/2) - Wendrow"),
              "40% Transferred (file 1/2) - Wendrow");
}

// Only a download with some bytes already received names its local part and the resume hint.
TEST(MainWindowRules, AClosedTabNamesWhatItLeftUnfinished)
{
    using ui::TUnfinishedTransfer;
    // A download cut halfway names where its part is; one that never started, and
    // an upload, are named alone.
    const std::string text = ui::UnfinishedTransfersMessage(
        "ftp.example.org", {TUnfinishedTransfer{"/pub/big.iso", true, "/home/u/big.iso", 1000, 4000},
                            TUnfinishedTransfer{"/pub/next.iso", true, "/home/u/next.iso", 0, 4000},
                            TUnfinishedTransfer{"/home/u/up.txt", false, "", 0, 10}});
    EXPECT_EQ(text, "The tab of ftp.example.org was closed before its transfers ended. 3 transfers were not "
                    "finished:\n\"/pub/big.iso\": 1000 of 4000 bytes are in \"/home/u/big.iso\"; downloading the "
                    "file again offers to resume it\n\"/pub/next.iso\"\n\"/home/u/up.txt\"");
    // A single transfer switches to "transfer was".
    EXPECT_EQ(ui::UnfinishedTransfersMessage("h", {TUnfinishedTransfer{"/a", true, "/l/a", 0, 1}}),
              "The tab of h was closed before its transfers ended. 1 transfer was not finished:\n\"/a\"");

    // A long queue: the first ones named, the rest counted.
    std::vector<TUnfinishedTransfer> many(ui::MaxNamedUnfinished + 3, TUnfinishedTransfer{"/f", true, "", 0, 1});
    const std::string counted = ui::UnfinishedTransfersMessage("h", many);
    // One newline per named entry plus one before "and 3 more.", which makes MaxNamedUnfinished +
    // 1 in all.
    EXPECT_EQ(std::count(counted.begin(), counted.end(), '\n'), std::ptrdiff_t(ui::MaxNamedUnfinished + 1));
    EXPECT_NE(counted.find("\nand 3 more."), std::string::npos);
}

} // namespace
