// The log lists' pop-up menu offscreen: which items it enables, Save to the log
// file and Save As through the message road (the list empties once the lines are
// written and keeps them when writing fails), the copy items' clipboard text, and
// the menu on both transfer windows' lists.
#include "platform/dialogs/MessageDialogs.h"
#include "ui/transferwindows/LogMenuRules.h"
#include "ui/transferwindows/LogPopupMenu.h"
#include "ui/transferwindows/TransferLogList.h"
#include "ui/transferwindows/TransferManagerWindow.h"
#include "ui/transferwindows/TransferProgressWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Returns "<missing>" when the file cannot be opened, so a failed comparison shows that instead of
// an empty file.
QByteArray ReadAll(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& Path, const QByteArray& Data)
{
    QFile f(Path);
    // ASSERT in a void helper only returns from the helper, so the calling test goes on after a
    // failed open.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Data);
}

class LogMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // The log file is only a path here; nothing exists there until a Save writes it.
        logFile = home.filePath(QStringLiteral("ostrand.log"));
        list.resize(400, 200);
        // The third line carries UTF-8 bytes, which must come back unchanged on disk and on the
        // clipboard.
        for (const char* line : {"220 Welcome", "USER anna", "331 Password required, \xc3\xa5"})
            list.Append(line, engine::TLogType::Info);
        // Flush moves the appended lines into rows; before it they are only pending, as
        // PendingCount shows in the next test.
        list.Flush();
        // The callback reads logFile each time it is called, so a test can change logFile after
        // SetUp and the menu uses the new path.
        menu = new TLogPopupMenu(&list, [this] { return logFile; });
    }

    QAction* Item(const char* Name) const { return menu->findChild<QAction*>(QLatin1String(Name)); }
    // UpdateItems runs first so the enabled states reflect the current lines and selection; the
    // result is in menu order.
    std::vector<bool> Enabled()
    {
        menu->UpdateItems();
        std::vector<bool> e;
        for (const char* name :
             {"popSaveLog", "popSaveLogAs", "popCopySelectedLogToClipboard", "popCopyLogToClipboard", "popClearLog"})
            e.push_back(Item(name)->isEnabled());
        return e;
    }

    QTemporaryDir home;
    QString logFile;
    TTransferLogList list;
    TLogPopupMenu* menu = nullptr;
};

// Each line ends with CRLF, the form both Save and the copy items produce.
const QByteArray AllLines = "220 Welcome\r\nUSER anna\r\n331 Password required, \xc3\xa5\r\n";

// The list keeps lines in batches: across batches, and past what it keeps, every
// row is the newest lines in the order they came, each with its own kind (what the
// rows are painted with), and a line put into the list by other means has none.
TEST(TransferLogListLines, NewestLinesInOrderWithTheirKinds)
{
    TTransferLogList list;
    list.resize(400, 200);
    // The batch sizes add up to 12345, so the check on appended holds only when MaxLines is 10000,
    // and the oldest 2345 lines are dropped.
    const int total = TTransferLogList::MaxLines + 2345;
    const auto kindOf = [](int i) { return static_cast<engine::TLogType>(i % 5); };
    int appended = 0;
    for (const int batch : {1, 7000, 3000, 2344}) {
        for (int i = 0; i < batch; ++i, ++appended)
            list.Append("line " + std::to_string(appended), kindOf(appended));
        // Lines stay pending until Flush, so the count equals the batch just appended.
        EXPECT_EQ(list.PendingCount(), batch);
        list.Flush();
        EXPECT_EQ(list.PendingCount(), 0);
    }
    ASSERT_EQ(appended, total);
    ASSERT_EQ(list.count(), TTransferLogList::MaxLines);
    for (int row = 0; row < list.count(); ++row) {
        const int line = total - TTransferLogList::MaxLines + row;
        ASSERT_EQ(list.item(row)->text().toStdString(), "line " + std::to_string(line)) << row;
        ASSERT_EQ(list.TypeAt(row), kindOf(line)) << row;
        ASSERT_EQ(list.TypeOf(list.model()->index(row, 0)), kindOf(line)) << row;
    }
    // Past the last row, and for a row added with addItem, the kind is None.
    EXPECT_EQ(list.TypeAt(list.count()), engine::TLogType::None);
    list.addItem(QStringLiteral("added as a plain row"));
    EXPECT_EQ(list.TypeAt(list.count() - 1), engine::TLogType::None);
}

TEST(LogMenuRules, EnablingAndClipboardText)
{
    struct Case {
        int lines, selected;
        bool save, copySelected;
    };
    // Save, Save As, Copy All and Clear need at least one line; Copy Selected also needs a
    // selection.
    for (const Case& c : {Case{0, 0, false, false}, Case{3, 0, true, false}, Case{3, 2, true, true}}) {
        const TLogMenuEnabling e = EnableLogMenu(c.lines, c.selected);
        EXPECT_EQ(e.Save, c.save) << c.lines;
        EXPECT_EQ(e.SaveAs, c.save);
        EXPECT_EQ(e.CopyAll, c.save);
        EXPECT_EQ(e.Clear, c.save);
        EXPECT_EQ(e.CopySelected, c.copySelected) << c.selected;
    }
    EXPECT_EQ(LogClipboardText({}), QString());
    // Each line gets CRLF, an empty line included, and no lines give an empty string.
    EXPECT_EQ(LogClipboardText({QStringLiteral("a"), QString(), QStringLiteral("c")}),
              QStringLiteral("a\r\n\r\nc\r\n"));
}

TEST_F(LogMenuTest, ItemsFollowTheListsLinesAndSelection)
{
    EXPECT_EQ(menu->objectName(), QStringLiteral("popLog"));
    QStringList captions;
    for (QAction* a : menu->actions())
        captions << a->text();
    EXPECT_EQ(captions, QStringList({"&Save", "Save &As...", "Copy Selected To Clipboard", "Copy All To Clipboard",
                                     "&Clear Contents"}));
    EXPECT_EQ(Enabled(), std::vector<bool>({true, true, false, true, true}));
    list.item(1)->setSelected(true);
    EXPECT_EQ(Enabled(), std::vector<bool>({true, true, true, true, true}));
    // Clear empties the list, which then disables every item.
    Item("popClearLog")->trigger();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(Enabled(), std::vector<bool>({false, false, false, false, false}));
}

TEST_F(LogMenuTest, CopyPutsExactlyTheLinesOnTheClipboard)
{
    list.item(2)->setSelected(true);
    // Selected in reverse order, yet copied in list order.
    list.item(0)->setSelected(true); // picked out of order: copied in list order
    Item("popCopySelectedLogToClipboard")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QString::fromUtf8("220 Welcome\r\n331 Password required, \xc3\xa5\r\n"));
    Item("popCopyLogToClipboard")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toUtf8(), AllLines);
    EXPECT_EQ(list.count(), 3); // copying keeps the lines
}

TEST_F(LogMenuTest, SaveAddsToTheLogFileThenClears)
{
    // The log file holds what closed tabs wrote: Save keeps it and adds the lines after it.
    const QByteArray closedTab = "--------\r\nLog for a closed tab.\r\n\r\n220 Earlier\r\n\r\n";
    // Earlier content is kept, and Save appends its lines after it.
    WriteFile(logFile, closedTab);
    platform::ScriptedMessages messages;
    Item("popSaveLog")->trigger();
    EXPECT_TRUE(messages.Asked().empty());
    EXPECT_EQ(ReadAll(logFile), closedTab + AllLines);
    EXPECT_EQ(list.count(), 0);
    list.Append("QUIT", engine::TLogType::Command);
    // The first Save cleared the list, so the second appends only QUIT.
    Item("popSaveLog")->trigger();
    EXPECT_EQ(ReadAll(logFile), closedTab + AllLines + "QUIT\r\n");
}

TEST_F(LogMenuTest, AFailedSaveIsReportedAndKeepsTheLines)
{
    // A missing folder, a path that is a folder and an empty path all fail; each gives one error
    // naming the path when there is one, and all three lines stay in the list.
    for (const QString& unwritable : {home.filePath(QStringLiteral("no/such/folder/x.log")), home.path(), QString()}) {
        logFile = unwritable;
        platform::ScriptedMessages messages;
        EXPECT_FALSE(menu->SaveClick());
        ASSERT_EQ(messages.Asked().size(), 1u) << unwritable.toStdString();
        EXPECT_EQ(messages.Asked()[0].type, platform::TMsgDlgType::mtError);
        if (!unwritable.isEmpty()) {
            EXPECT_NE(messages.Asked()[0].text.find(unwritable.toStdString()), std::string::npos);
        }
        EXPECT_EQ(list.count(), 3);
    }
}

TEST_F(LogMenuTest, SaveAsAsksForTheFileAddsTheExtensionAndAsksBeforeReplacing)
{
    const QString chosen = home.filePath(QStringLiteral("session"));
    QString title, suffix, startFolder;
    QStringList filters;
    bool answerNoToReplace = false;
    std::vector<platform::MessageRequest> boxes;
    // Intercepts the file chooser, records its settings and picks a name without an extension;
    // every other request is a message box that is recorded and answered Yes or No. The previous
    // answerer is kept so it can be restored at the end.
    const auto previous = platform::SetMessageAnswerer([&](const platform::MessageRequest& r) -> int {
        if (auto* chooser = qobject_cast<QFileDialog*>(r.dialog)) {
            title = chooser->windowTitle();
            suffix = chooser->defaultSuffix();
            filters = chooser->nameFilters();
            startFolder = chooser->directory().absolutePath();
            chooser->selectFile(chosen);
            return platform::mrOk;
        }
        boxes.push_back(r);
        return answerNoToReplace ? platform::mrNo : platform::mrYes;
    });

    EXPECT_TRUE(menu->SaveAsClick());
    EXPECT_EQ(title, QStringLiteral("Select Log File"));
    EXPECT_EQ(suffix, QStringLiteral("log"));
    EXPECT_EQ(filters, QStringList({"Log Files (*.log)", "All Files (*)"}));
    EXPECT_EQ(startFolder, QDir(home.path()).absolutePath()); // where the log file is
    EXPECT_TRUE(boxes.empty());
    // The chooser's log suffix turns "session" into session.log.
    EXPECT_EQ(ReadAll(chosen + QStringLiteral(".log")), AllLines);
    EXPECT_EQ(list.count(), 0);
    EXPECT_FALSE(QFile::exists(logFile)); // Save As leaves the log file alone

    // The same name again: the question comes first; No writes nothing and keeps the lines.
    list.Append("QUIT", engine::TLogType::Command);
    answerNoToReplace = true;
    // The replace question comes before any write, and No leaves both the file and the pending
    // line untouched.
    EXPECT_FALSE(menu->SaveAsClick());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].buttons, platform::mbYesNo);
    EXPECT_NE(boxes[0].text.find("session.log already exists"), std::string::npos);
    EXPECT_EQ(ReadAll(chosen + QStringLiteral(".log")), AllLines);
    EXPECT_EQ(list.count(), 1);
    answerNoToReplace = false;
    EXPECT_TRUE(menu->SaveAsClick());
    EXPECT_EQ(ReadAll(chosen + QStringLiteral(".log")), QByteArray("QUIT\r\n"));
    platform::SetMessageAnswerer(previous);
}

TEST_F(LogMenuTest, CancelledSaveAsKeepsTheLines)
{
    // This waits for no answer, so the chooser is the only request and nothing is written.
    platform::ScriptedMessages messages; // the chooser is cancelled
    EXPECT_FALSE(menu->SaveAsClick());
    ASSERT_EQ(messages.Asked().size(), 1u);
    EXPECT_EQ(messages.Asked()[0].kind, platform::MessageRequest::Kind::Dialog);
    EXPECT_EQ(list.count(), 3);
    EXPECT_FALSE(QFile::exists(logFile));
}

TEST_F(LogMenuTest, PopsUpOnTheListAndLooksRight)
{
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.item(1)->setSelected(true);
    // Sends the context-menu request to the viewport, where the list receives mouse events, then
    // waits up to 30 seconds for the menu to show.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(30, 20), list.viewport()->mapToGlobal(QPoint(30, 20)));
    QApplication::sendEvent(list.viewport(), &request);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 30000));
    EXPECT_TRUE(Item("popCopySelectedLogToClipboard")->isEnabled());
    // The menu is saved as an image under the build folder so its look can be checked by eye.
    const QString dir = QStringLiteral(OSTRAND_BINARY_DIR "/test-output/transferwindows");
    QDir().mkpath(dir);
    EXPECT_TRUE(menu->grab().save(dir + QStringLiteral("/log-popup-menu.png")));
    menu->hide();
}

TEST(LogMenuWindows, BothTransferWindowsSaveToTheLogFileOption)
{
    QTemporaryDir home;
    const QString logFile = home.filePath(QStringLiteral("option.log"));
    TTransferWindowsHost host;
    host.LogFile = [&] { return logFile.toStdString(); };
    TfrmTransferMngr manager(host);
    TfrmTransfer progress(host);
    for (QWidget* window : std::initializer_list<QWidget*>{&manager, &progress}) {
        // The two windows name their log lists differently, so the lookup depends on which window
        // this is.
        auto* list = window->findChild<TTransferLogList*>(window == &manager ? QStringLiteral("lbLog")
                                                                             : QStringLiteral("TransferLog"));
        ASSERT_NE(list, nullptr);
        auto* menu = list->findChild<TLogPopupMenu*>(QStringLiteral("popLog"));
        ASSERT_NE(menu, nullptr);
        list->Append("226 Transfer complete", engine::TLogType::Reply);
        EXPECT_TRUE(menu->SaveClick());
        EXPECT_EQ(ReadAll(logFile), QByteArray("226 Transfer complete\r\n"));
        EXPECT_EQ(list->count(), 0);
        // The file is removed before the next window so each check sees only its own line.
        QFile::remove(logFile);
    }
}

} // namespace
