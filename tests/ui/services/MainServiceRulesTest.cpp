/*
 * Checks the main window's decision rules as plain functions: what to do when a transfer queue
 * reports it is done, clipboard and chooser texts, the destination of a move to another host
 * folder, Ctrl key routing to the focused pane, host tab labels, the link kind bit switch and
 * debug mode. Each rule is fed a table of cases and its result compared, so no window is built.
 * The debug mode test works on the process-wide debug log file and flag, and leaves the flag off
 * and the file setting reset.
 */
#include "ui/services/MainServiceRules.h"

#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "engine/files/DebugLog.h"

namespace {

using ui::TTransfersDoneAction;

TEST(MainServiceRules, FinishedQueueRefreshesOnceNothingRunsAlone)
{
    // The inputs: whether the program is closing, whether the queue still exists, and the counts
    // of busy and pending items.
    struct Case {
        bool terminating, live;
        int busy, pending;
        TTransfersDoneAction expected;
    };
    // Per the rows: closing gives Ignore even with an item busy; a queue no longer live, no busy
    // item, or items still waiting give Refresh; busy items with none pending give CheckLater.
    const Case cases[] = {
        {true, true, 1, 0, TTransfersDoneAction::Ignore},
        {false, true, 1, 0, TTransfersDoneAction::CheckLater}, // another item still runs
        {false, true, 2, 0, TTransfersDoneAction::CheckLater},
        {false, true, 1, 3, TTransfersDoneAction::Refresh}, // items wait: refresh now
        {false, true, 0, 0, TTransfersDoneAction::Refresh},
        {false, false, 1, 0, TTransfersDoneAction::Refresh}, // the queue was freed before the message
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::TransfersDoneAction(c.terminating, c.live, c.busy, c.pending), c.expected)
            << c.terminating << c.live << c.busy << c.pending;
}

TEST(MainServiceRules, ClipboardTexts)
{
    // Names are joined with CRLF, with no line end after the last.
    EXPECT_EQ(ui::ClipboardNamesText({"/pub/a.txt", "/pub/b c"}), "/pub/a.txt\r\n/pub/b c");
    // The name's own trailing CRLF and the empty name add nothing after "/pub/a".
    EXPECT_EQ(ui::ClipboardNamesText({"/pub/a\r\n", ""}), "/pub/a");
    EXPECT_EQ(ui::ClipboardNamesText({}), "");
}

TEST(MainServiceRules, MoveToAnotherHostFolder)
{
    struct Case {
        const char* folder;
        const char* answer;
        QChar separator;
        const char* expected; // nullptr: nothing happens
    };
    // The answer gets the separator appended when it lacks one; if the result equals the current
    // folder, compared with letter case, or the answer is empty, there is no destination. With '.'
    // as separator, "DKA0:[USER.SUB]" becomes "DKA0:[USER.SUB].".
    const Case cases[] = {
        {"/pub/", "/pub/old", '/', "/pub/old/"},
        {"/pub/", "/pub/old/", '/', "/pub/old/"},
        {"/pub/", "/pub", '/', nullptr}, // the same folder once the separator is added
        {"/pub/", "/pub/", '/', nullptr},
        {"/pub/", "", '/', nullptr},     // empty answer, or cancelled
        {"/PUB/", "/pub", '/', "/pub/"}, // letter case counts on the server
        {"DKA0:[USER]", "DKA0:[USER.SUB]", '.', "DKA0:[USER.SUB]."},
    };
    for (const Case& c : cases) {
        const auto destination = ui::MoveDestination(c.folder, c.answer, c.separator);
        if (c.expected)
            EXPECT_EQ(destination.value_or("<none>"), QString(c.expected)) << c.answer;
        else
            EXPECT_FALSE(destination.has_value()) << c.answer;
    }
}

TEST(MainServiceRules, ChooserEnterInTheFileNameField)
{
    // Two captions differ only in letter case, so the test shows that the earlier one is chosen.
    const QStringList captions{"Readme.TXT", "readme.txt", "data"};
    ui::TChooserEnter r = ui::ChooserFileNameEnter("README.txt", captions);
    EXPECT_EQ(r.Item, 0); // the first, letter case aside
    EXPECT_FALSE(r.Mask);
    // A text holding * or ? is taken as a mask and selects no item.
    r = ui::ChooserFileNameEnter("*.txt", captions);
    EXPECT_EQ(r.Mask.value_or(""), "*.txt");
    EXPECT_EQ(r.Item, -1);
    EXPECT_EQ(ui::ChooserFileNameEnter("dat?", captions).Mask.value_or(""), "dat?");
    // "dat" is only a prefix of "data", so neither an item nor a mask results.
    r = ui::ChooserFileNameEnter("dat", captions); // whole captions only
    EXPECT_EQ(r.Item, -1);
    EXPECT_FALSE(r.Mask);
}

TEST(MainServiceRules, ChooserFileNameText)
{
    // The count, not the list's size, decides the quoting: above 1, each name is quoted and the
    // names are joined by a blank.
    EXPECT_EQ(ui::ChooserFileNameText({"a.txt", "b c.txt"}, 2), "\"a.txt\" \"b c.txt\"");
    EXPECT_EQ(ui::ChooserFileNameText({"b c.txt"}, 1), "b c.txt"); // one name: no quotes
    // One name with a count of 3 is still quoted.
    EXPECT_EQ(ui::ChooserFileNameText({"b c.txt"}, 3), "\"b c.txt\"");
    EXPECT_EQ(ui::ChooserFileNameText({}, 0), "");
    EXPECT_EQ(ui::ChooserFileNameText({"say \"hi\".txt"}, 1), "\"say \"hi\".txt\""); // quotes of its own stay
}

TEST(MainServiceRules, CtrlKeysGoToTheFocusedSide)
{
    using ui::TCtrlCommand;
    using ui::TPaneSide;
    struct Case {
        int key;
        bool localFocused, hostFocused;
        TPaneSide side;
        TCtrlCommand command;
    };
    // N, E and K go to whichever pane has focus; with neither pane focused, or with an unmapped
    // key such as A, nothing is routed.
    const Case cases[] = {
        {Qt::Key_N, false, true, TPaneSide::Host, TCtrlCommand::NewFolder},
        {Qt::Key_N, true, false, TPaneSide::Local, TCtrlCommand::NewFolder},
        {Qt::Key_E, true, false, TPaneSide::Local, TCtrlCommand::EditWith},
        {Qt::Key_K, false, true, TPaneSide::Host, TCtrlCommand::Mask},
        {Qt::Key_N, false, false, TPaneSide::None, TCtrlCommand::None}, // focus in the folder field
        {Qt::Key_A, false, true, TPaneSide::None, TCtrlCommand::None},
    };
    for (const Case& c : cases) {
        const ui::TCtrlRoute route = ui::RouteCtrlKey(c.key, c.localFocused, c.hostFocused);
        EXPECT_EQ(route.Side, c.side) << c.key;
        EXPECT_EQ(route.Command, c.command) << c.key;
    }
}

TEST(MainServiceRules, LinkKindSwitch)
{
    // The rows flip bit 0x1 and set bit 0x800 each time: 0x0 gives 0x801, 0x801 gives 0x800, and
    // 0x41 keeps its 0x40 and gives 0x840.
    EXPECT_EQ(ui::ToggleLinkKind(0x0), 0x801);   // taken as a folder from now on
    EXPECT_EQ(ui::ToggleLinkKind(0x801), 0x800); // back to a file, still the user's choice
    EXPECT_EQ(ui::ToggleLinkKind(0x41), 0x840);  // other bits stay
}

TEST(MainServiceRules, HostTabLabels)
{
    struct Case {
        const char* caption;
        int number;
        const char* text;
        const char* badge;
        bool embossed;
    };
    // The "number:" prefix is cut at the first colon only, so "1:::1" keeps "::1"; the badge is
    // the number between blanks when it is above 0 and empty otherwise, and only the
    // "Disconnected" rows are embossed.
    const Case cases[] = {
        {"2:ftp.example.org", 2, "ftp.example.org", " 2 ", false},
        {"12:ftp.example.org", 12, "ftp.example.org", " 12 ", false},
        {"1:::1", 1, "::1", " 1 ", false},                       // an address with ":" of its own
        {"ftp.example.org", 3, "ftp.example.org", " 3 ", false}, // no number prefix: the whole caption
        {"Disconnected", 0, "Disconnected", "", true},
        {"Disconnected", -1, "Disconnected", "", true},
        {"ftp.example.org", 0, "ftp.example.org", "", false},
    };
    for (const Case& c : cases) {
        const ui::THostTabLabel label = ui::HostTabLabel(c.caption, c.number);
        EXPECT_EQ(label.Text, c.text) << c.caption;
        EXPECT_EQ(label.Badge, c.badge) << c.caption;
        EXPECT_EQ(label.Embossed, c.embossed) << c.caption;
    }
}

TEST(MainServiceRules, DebugModeSwitchesTheDiagnosticLog)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("Debug.txt");
    // The debug log file and DebugMode are process-wide, so both are set to known values before
    // toggling.
    SetDebugLogFile(log.toStdString());
    DebugMode = false;
    // ToggleDebugMode returns the new state and writes its own On or Off line to the log.
    EXPECT_TRUE(ui::ToggleDebugMode());
    EXPECT_TRUE(DebugMode.load());
    DebugLog("between");
    EXPECT_FALSE(ui::ToggleDebugMode());
    DebugLog("after"); // not written: debug mode is off
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("Debug Mode On"));
    EXPECT_TRUE(text.contains("between"));
    EXPECT_TRUE(text.contains("Debug Mode Off"));
    EXPECT_FALSE(text.contains("after"));
    // Resets the process-wide log file setting before dir removes its folder at the end of this
    // scope.
    SetDebugLogFile({});
}

} // namespace
