// The host pane over a scripted connection: the folder road, the cache, masks,
// cache moves, the log, disconnects and closing the pane inside its own loops.
#include "FakeHostConnection.h"
#include "Screenshots.h"

#include "controls/widgets/TreeCombo.h"
#include "platform/format/Format.h"
#include "platform/dialogs/MessageDialogs.h"
#include "ui/model/PaneState.h"
#include "ui/model/RemoteListModel.h"
#include "ui/views/HostListView.h"
#include "ui/session/PaneTransferQueue.h"
#include "ui/views/HostView.h"
#include "ui/views/PaneStatusBar.h"
#include "ui/views/PasswordEdit.h"

#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace ui;
using engine::RemoteAttrFolder;
using engine::RemoteAttrLink;

namespace {

struct TRecordingQueue : TPaneQueue {
    bool Work = true;
    int Cancelled = 0, Aborted = 0, Released = 0;
    bool Add(std::unique_ptr<engine::TTransferItem>&) override { return false; }
    void RunNext() override {}
    void ReportFinished() override {}
    bool HasWork() const override { return Work; }
    void CancelWaiting() override { ++Cancelled; }
    bool AbortRunning() override
    {
        ++Aborted;
        return true;
    }
    void Release() override { ++Released; }
    engine::TTransferItems* Items() const override { return nullptr; }
};

// Windows whose "Auto transfer next file" switch is off: queued items wait.
struct THeldQueueWindows : engine::TTransferWindows {
    THeldQueueWindows() { engine::SetTransferWindows(this); }
    ~THeldQueueWindows() override { engine::SetTransferWindows(nullptr); }
    engine::TTransferOptions Options() const override { return {}; }
    engine::TFTPComponent* NewConnection() override { return nullptr; }
    void EnsureProgressWindow() override {}
    void AttachList(engine::TTransferItems*) override {}
    void DetachList(engine::TTransferItems*) override {}
    void ListFinished(engine::TTransferItems*) override {}
    bool AutoTransfer() const override { return false; }
    void QueueCreated(engine::TTransferItems*) override {}
    void QueueDestroyed(engine::TTransferItems*) override {}
    void QueueCaptionChanged(engine::TTransferItems*) override {}
    void SetApplicationTitle(const std::string&) override {}
    void ShowStatus(const std::string&) override {}
    void ShowMessage(const std::string&) override {}
};

class HostViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetFormatSeparators(",", ".");
        page = new QWidget;
        page->resize(640, 360);
        new QVBoxLayout(page);
        auto fakeOwned = std::make_unique<TFakeHostConnection>();
        fake = fakeOwned.get();
        fake->Folders["/"] = {{"pub", RemoteAttrFolder}, {"readme", 0, 10}};
        fake->Folders["/pub"] = {{"sub", RemoteAttrFolder}, {"a.txt", 0, 100}, {"b.doc", 0, 2000}, {".profile", 0, 5}};
        fake->Folders["/pub/sub"] = {{"deep.txt", 0, 1}};
        pane = new THostView(page, std::move(fakeOwned));
        pane->SetOptions(&options);
        pane->OnUpdateState = [this](TCustomView*, int state, int) { states.push_back(state); };
    }
    void TearDown() override { delete page; } // null when a test closed it

    void ConnectTo(const std::string& folder)
    {
        pane->Connect("127.0.0.1", 21, "anonymous", "me@", "", folder, "");
        TFakeHostConnection::Settle();
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int r = 0; r < pane->RowCount(); ++r)
            rows.push_back(pane->GetItemName(r));
        return rows;
    }
    std::vector<std::string> TakeCommands()
    {
        auto c = fake->Commands;
        fake->Commands.clear();
        return c;
    }

    TOptions options;
    QWidget* page = nullptr;
    THostView* pane = nullptr;
    TFakeHostConnection* fake = nullptr;
    std::vector<int> states;
};

using Cmds = std::vector<std::string>;

TEST_F(HostViewTest, ConnectRoadThenCachedFoldersWithoutTraffic)
{
    ConnectTo("/pub");
    EXPECT_EQ(TakeCommands(), (Cmds{"LOGIN", "CWD /pub/", "PWD", "LIST /pub/"}));
    EXPECT_EQ(pane->GetFolder(), "/pub/");
    EXPECT_EQ(Rows(), (Cmds{"sub", ".profile", "a.txt", "b.doc"}));
    // The folder reply sets the folder, which refreshes the status (0).
    EXPECT_EQ(states, (std::vector<int>{usBusy, usTcpConnected, usLoggedIn, usRefresh, usIdle, usRefresh}));
    EXPECT_TRUE(pane->ListView()->isEnabled());
    EXPECT_EQ(pane->StatusBar()->PanelText(1).toStdString(), "4 Entries, 2.06KB");

    EXPECT_TRUE(pane->ChangeFolderAndWait("/pub/sub"));
    EXPECT_EQ(TakeCommands(), (Cmds{"CWD /pub/sub/", "PWD", "LIST /pub/sub/"}));
    EXPECT_TRUE(pane->ChangeFolderAndWait("/pub/"));
    EXPECT_EQ(Rows().size(), 4u);
    EXPECT_TRUE(TakeCommands().empty()) << "a cached folder needs no command";

    // F5 lists it again.
    pane->ListView()->setFocus();
    QTest::keyClick(pane->ListView(), Qt::Key_F5);
    TFakeHostConnection::Settle();
    EXPECT_EQ(TakeCommands(), (Cmds{"CWD /pub/", "PWD", "LIST /pub/"}));
    EXPECT_EQ(Rows().size(), 4u);

    // Backspace goes up.
    QTest::keyClick(pane->ListView(), Qt::Key_Backspace);
    TFakeHostConnection::Settle();
    EXPECT_EQ(pane->GetFolder(), "/");
}

TEST_F(HostViewTest, AConnectionTakenOverAnswersTheFirstFolderChangeItAskedForAhead)
{
    // A connection begun before the pane logged in and asked for a folder (CWD,
    // PWD); its replies reach the pane once it takes the connection over. For the
    // pane's own folder they are its first folder change and nothing is asked
    // twice; for another folder they are passed over and the pane asks its own.
    struct Case {
        const char* what;
        std::string asked, folder;
        Cmds commands; // what the pane itself sends
        std::string shown;
        size_t rows;
    };
    const Case cases[] = {
        {"the pane's folder", "/pub/", "/pub", {"LIST /pub/"}, "/pub/", 4},
        {"the pane's folder, refused", "/missing/", "/missing", {"LIST /"}, "/", 2},
        {"the server's first folder", "", "", {"LIST /"}, "/", 2},
        {"another folder", "/pub/", "/pub/sub", {"CWD /pub/sub/", "PWD", "LIST /pub/sub/"}, "/pub/sub/", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown(); // a fresh pane, whose own connection is unused
        SetUp();
        auto begunOwned = std::make_unique<TFakeHostConnection>();
        TFakeHostConnection* begun = begunOwned.get();
        begun->Folders = fake->Folders;
        begun->Login();
        if (!c.asked.empty())
            begun->SetCurrentFolder(c.asked);
        begun->GetCurrentFolder();
        begun->FolderAskedAhead = c.asked;
        begun->Commands.clear();
        pane->ConnectBegun(std::move(begunOwned), {}, c.folder, "");
        fake = begun; // the pane's own connection is gone
        TFakeHostConnection::Settle();
        EXPECT_EQ(TakeCommands(), c.commands);
        EXPECT_EQ(pane->GetFolder(), c.shown);
        EXPECT_EQ(Rows().size(), c.rows);
        EXPECT_FALSE(pane->Busy());
        // Later folder changes are the pane's own as ever.
        EXPECT_TRUE(pane->ChangeFolderAndWait("/pub/sub/"));
        EXPECT_EQ(TakeCommands(), (c.shown == "/pub/sub/" ? Cmds{} : Cmds{"CWD /pub/sub/", "PWD", "LIST /pub/sub/"}));
        EXPECT_EQ(Rows(), (Cmds{"deep.txt"}));
    }
}

TEST_F(HostViewTest, RefusedFolderChangeShowsTheOldFolderAgain)
{
    ConnectTo("/pub");
    TakeCommands();
    EXPECT_FALSE(pane->ChangeFolderAndWait("/pub/missing/"));
    EXPECT_EQ(TakeCommands(), (Cmds{"CWD /pub/missing/"}));
    EXPECT_EQ(pane->GetFolder(), "/pub/");
    EXPECT_EQ(pane->FailedFolder(), "/pub/missing/");
    EXPECT_EQ(Rows().size(), 4u);
    EXPECT_FALSE(pane->Busy());
}

TEST_F(HostViewTest, HiddenDotFilesAndMasks)
{
    options.HideDotFiles = true;
    ConnectTo("/pub");
    pane->SetMask("*.TXT");
    EXPECT_EQ(pane->GetMask(), "*.txt");
    EXPECT_EQ(pane->StatusBar()->PanelText(0), "*.txt");
    EXPECT_EQ(Rows(), (Cmds{"sub", "a.txt"})); // folders always show
    pane->SetMask("");
    EXPECT_EQ(pane->GetMask(), "*.*");
    EXPECT_EQ(Rows(), (Cmds{"sub", "a.txt", "b.doc"}));
    EXPECT_EQ(fake->LastListMask, "");
    options.ListHidden = true;
    pane->Refresh();
    TFakeHostConnection::Settle();
    EXPECT_EQ(fake->LastListMask, "-latr");
}

// The Size column follows "Show File Size in Bytes", also when it changes while
// a folder is shown.
TEST_F(HostViewTest, SizeColumnFollowsTheBytesOption)
{
    fake->Folders["/pub"].push_back({"big.iso", 0, 1234567});
    ConnectTo("/pub");
    auto sizeText = [&](const std::string& name) {
        for (int r = 0; r < pane->RowCount(); ++r)
            if (pane->GetItemName(r) == name)
                return pane->Model().index(r, TRemoteListModel::ColSize).data().toString().toStdString();
        return std::string("(no row)");
    };
    EXPECT_EQ(sizeText("big.iso"), "1,206KB");
    EXPECT_EQ(sizeText("a.txt"), "1KB");
    options.ShowSizeInBytes = true;
    EXPECT_EQ(sizeText("big.iso"), "1,234,567");
    EXPECT_EQ(sizeText("a.txt"), "100");
    EXPECT_EQ(sizeText("sub"), "");
}

// The details' Modified column shows a whole date and time at its first width.
TEST_F(HostViewTest, ModifiedColumnHoldsADateAndTimeAtItsFirstWidth)
{
    ConnectTo("/pub");
    auto* list = qobject_cast<QTableView*>(pane->ListView());
    ASSERT_NE(list, nullptr);
    const int column = list->horizontalHeader()->sectionSize(TRemoteListModel::ColModified);
    const int textMargin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const QFontMetrics metrics(list->font());
    QStringList texts;
    for (int r = 0; r < pane->RowCount(); ++r)
        texts << pane->Model().index(r, TRemoteListModel::ColModified).data().toString();
    // The widest digits in the locale's short forms, late in the day.
    texts << HostDateText(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 28)) + (23 * 60 + 58) / 1440.0);
    for (const QString& text : texts)
        EXPECT_LE(metrics.horizontalAdvance(text) + 2 * textMargin, column) << text.toStdString();
}

TEST_F(HostViewTest, CaseSensitiveServerKeepsFoldersApart)
{
    fake->Folders["/Pub"] = {{"Upper.txt", 0, 1}};
    ConnectTo("/pub");
    EXPECT_TRUE(pane->ChangeFolderAndWait("/Pub/"));
    EXPECT_EQ(Rows(), (Cmds{"Upper.txt"}));
    EXPECT_TRUE(pane->ChangeFolderAndWait("/pub/"));
    EXPECT_EQ(Rows().size(), 4u);
}

TEST_F(HostViewTest, FillPausesEvery200EntriesAndStopsWhenCancelled)
{
    auto& big = fake->Folders["/big"];
    for (int i = 0; i < 450; ++i)
        big.push_back({"f" + std::to_string(1000 + i), 0, 1});
    ConnectTo("/big");
    EXPECT_EQ(pane->RowCount(), 450);

    int pauses = 0;
    pane->ProcessMessages = [&] { ++pauses; };
    pane->Refresh();
    TFakeHostConnection::Settle();
    EXPECT_EQ(pauses, 3); // at 400, 200 and 0

    pauses = 0;
    pane->ProcessMessages = [&] {
        ++pauses;
        pane->Stop(); // clears BuildingList during the first pause
    };
    pane->Refresh();
    TFakeHostConnection::Settle();
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(pane->RowCount(), 50); // entries 449 down to 400
    EXPECT_FALSE(pane->BuildingList);
}

TEST_F(HostViewTest, ClosingThePaneInsideAFill)
{
    auto& big = fake->Folders["/big"];
    for (int i = 0; i < 450; ++i)
        big.push_back({"f" + std::to_string(i), 0, 1});
    ConnectTo("/pub");
    QPointer<THostView> watch(pane);
    pane->ProcessMessages = [this] {
        delete page; // the tab goes while the pane is in its fill
        page = nullptr;
    };
    fake->Folders["/big/"] = big;
    pane->ChangeFolder("/big/");
    TFakeHostConnection::Settle();
    EXPECT_TRUE(watch.isNull());
}

TEST_F(HostViewTest, ClosingThePaneInsideChangeFolderAndWait)
{
    ConnectTo("/pub");
    QPointer<THostView> watch(pane);
    fake->OnCwd = [this](const std::string&) {
        QTimer::singleShot(0, [this] {
            delete page;
            page = nullptr;
        });
    };
    EXPECT_FALSE(pane->ChangeFolderAndWait("/pub/sub/"));
    EXPECT_TRUE(watch.isNull());
}

TEST_F(HostViewTest, WaitEndsWhenTheListingFails)
{
    ConnectTo("/pub");
    pane->UncacheFolder("/pub/");
    fake->FailNextList = "Data connection failed";
    // The CWD and PWD go through; the listing does not come.
    EXPECT_FALSE(pane->ChangeFolderAndWait("/pub/"));
    EXPECT_EQ(pane->LogEntries().Strings(pane->LogEntries().Count() - 1), "Data connection failed");
    EXPECT_EQ(states[states.size() - 2], usIdle);
    EXPECT_EQ(states.back(), usError);
}

TEST_F(HostViewTest, WaitEndsWhenTheConnectionDrops)
{
    ConnectTo("/pub");
    fake->OnCwd = [this](const std::string&) { pane->Disconnect(); };
    EXPECT_FALSE(pane->ChangeFolderAndWait("/pub/sub/"));
    EXPECT_EQ(pane->SiteName(), "Disconnected");
    EXPECT_EQ(states.back(), usDisconnected);
}

TEST_F(HostViewTest, FileAddedAndRenameMoves)
{
    ConnectTo("/pub");
    // An upload replaces an entry of exactly its name; README is not readme.
    pane->FileAdded(nullptr, "/pub", "a.txt", 0, 500, 45001);
    pane->FileAdded(nullptr, "/pub/", "A.TXT", 0, 7, 45001);
    EXPECT_EQ(Rows(), (Cmds{"sub", ".profile", "a.txt", "A.TXT", "b.doc"}));
    EXPECT_EQ(pane->GetItemSize(2), 500);
    EXPECT_EQ(pane->TotalBytes(), 2105 + 400 + 7);
    pane->FileAdded(nullptr, "/elsewhere/", "x", 0, 1, 0); // not cached: nothing

    // A folder renamed on the server carries its cached sub-folders along.
    ASSERT_TRUE(pane->ChangeFolderAndWait("/pub/sub/"));
    ASSERT_TRUE(pane->ChangeFolderAndWait("/pub/"));
    fake->OnRenameSuccessful("/pub/sub", "/pub/moved");
    EXPECT_TRUE(pane->FolderCache().HasListing("/pub/moved/"));
    EXPECT_FALSE(pane->FolderCache().Contains("/pub/sub/"));
    // Shown again from the cache: names equal but for case keep the fill's order.
    EXPECT_EQ(Rows(), (Cmds{"moved", ".profile", "A.TXT", "a.txt", "b.doc"}));

    // A new name already listed in the target: the target is dropped from the cache.
    fake->OnRenameSuccessful("/pub/a.txt", "/pub/moved/deep.txt");
    EXPECT_FALSE(pane->FolderCache().Contains("/pub/moved/"));
    EXPECT_EQ(Rows(), (Cmds{"moved", ".profile", "A.TXT", "b.doc"}));
}

TEST_F(HostViewTest, EditingACaptionAsksForARename)
{
    ConnectTo("/pub");
    std::vector<std::string> changing;
    pane->OnFileChanging = [&](TCustomView*, const std::string& url) { changing.push_back(url); };
    TakeCommands();
    const QModelIndex a = pane->Model().index(2, 0);
    pane->Model().setData(a, "a.txt", Qt::EditRole); // unchanged: nothing
    pane->Model().setData(a, "", Qt::EditRole);      // empty: nothing
    EXPECT_TRUE(TakeCommands().empty());
    pane->Model().setData(a, "A.txt", Qt::EditRole); // only the case: renamed
    EXPECT_EQ(TakeCommands(), (Cmds{"RNFR /pub/a.txt RNTO /pub/A.txt"}));
    EXPECT_EQ(pane->GetItemName(2), "a.txt") << "until the server confirms";
    EXPECT_EQ(changing, (Cmds{"ftp://127.0.0.1/pub/a.txt"}));
    fake->OnRenameSuccessful("/pub/a.txt", "/pub/A.txt");
    EXPECT_EQ(Rows(), (Cmds{"sub", ".profile", "A.txt", "b.doc"}));
}

TEST_F(HostViewTest, Line801OfTheLogDropsTheFirst)
{
    std::vector<std::string> seen;
    pane->OnLog = [&](THostView*, const std::string& m, engine::TLogType) { seen.push_back(m); };
    for (int i = 1; i <= 801; ++i)
        fake->OnLog("line " + std::to_string(i), engine::TLogType::Reply);
    EXPECT_EQ(pane->LogEntries().Count(), 800);
    EXPECT_EQ(pane->LogEntries().Strings(0), "line 2");
    EXPECT_EQ(seen.size(), 801u);
}

TEST_F(HostViewTest, DisconnectWhileTheQueueHasWorkKeepsThePane)
{
    TRecordingQueue queue;
    pane->NewQueue = [&](THostView&) { return &queue; };
    ConnectTo("/pub");
    pane->SetSiteName("Home");
    ASSERT_EQ(pane->GetTransferItems(), &queue);
    pane->Lease().SetQueueOnIt(true);
    std::string status;
    pane->Hooks.ShowStatus = [&](const std::string& s) { status = s; };
    states.clear();
    pane->Disconnect();
    TFakeHostConnection::Settle();
    EXPECT_EQ(status, "Cancelling all pending files...");
    EXPECT_EQ(queue.Cancelled, 1);
    EXPECT_EQ(queue.Aborted, 1);
    EXPECT_EQ(Rows().size(), 4u);
    EXPECT_EQ(pane->SiteName(), "Home");
    EXPECT_TRUE(pane->FolderCache().HasListing("/pub/"));
    EXPECT_EQ(std::count(states.begin(), states.end(), int(usDisconnected)), 0);
    EXPECT_EQ(pane->LogEntries().Strings(pane->LogEntries().Count() - 1), "Disconnected");

    // Once the queue is done, a disconnect clears the pane and lets go of the queue.
    queue.Work = false;
    pane->Lease().SetQueueOnIt(false);
    fake->IsConnected = true;
    std::string appended;
    pane->Hooks.AppendLogToFile = [&](const std::string& site, const TBoundedLog<engine::TLogType>&) {
        appended = site;
    };
    pane->Disconnect();
    TFakeHostConnection::Settle();
    EXPECT_EQ(appended, "Home");
    EXPECT_EQ(queue.Released, 1);
    EXPECT_EQ(pane->RowCount(), 0);
    EXPECT_EQ(pane->SiteName(), "Disconnected");
    EXPECT_EQ(pane->LogEntries().Count(), 0);
    EXPECT_EQ(states.back(), usDisconnected);
}

TEST_F(HostViewTest, TheEngineQueueIsMadeOnFirstUseAndForgetsAClosedPane)
{
    ConnectTo("/pub");
    pane->SetSiteName("Home");
    TPaneQueue* queue = pane->GetTransferItems();
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(pane->GetTransferItems(), queue); // one queue per pane
    QPointer<engine::TTransferItems> items = EngineQueueOf(queue);
    ASSERT_TRUE(items);
    EXPECT_EQ(items->Caption(), "Home");
    EXPECT_EQ(items->Lease(), &pane->Lease());
    EXPECT_FALSE(queue->HasWork());
    EXPECT_FALSE(queue->AbortRunning()); // nothing runs

    // A waiting item: automatic transfer is off, so the queue holds it back.
    THeldQueueWindows windows;
    auto item = std::make_unique<engine::TTransferItem>();
    item->Host = "127.0.0.1";
    item->SourceName = "a.txt";
    item->SourceFolder = "/pub/";
    item->DestFolder = "/tmp/";
    ASSERT_GE(items->Add(item), 0);
    EXPECT_TRUE(queue->HasWork());
    queue->CancelWaiting();
    EXPECT_FALSE(queue->HasWork());
    EXPECT_EQ(items->GetStateCount(engine::isCancelled), 1);

    // The pane goes first: the queue must not call back into it.
    item = std::make_unique<engine::TTransferItem>();
    item->Host = "127.0.0.1";
    item->SourceName = "b.txt";
    ASSERT_GE(items->Add(item), 0);
    delete page;
    page = nullptr;
    if (items) {
        EXPECT_EQ(items->Lease(), nullptr);
        delete items.data();
    }
}

TEST_F(HostViewTest, StatusSelectionAndKeys)
{
    fake->Folders["/pub"].push_back({"archive.tar.gz", 0, 3'221'225'472, 45100.75});
    fake->Folders["/pub"].push_back({"notes.md", 0, 1234, 45090.5});
    fake->Folders["/pub"].push_back({"latest -> archive.tar.gz", RemoteAttrLink, 0, 45100.75});
    ConnectTo("/pub");
    page->show();
    pane->ListView()->show();
    pane->SelectItem(1);
    SaveScreenshot(*page, "host_pane");
    EXPECT_EQ(pane->StatusBar()->PanelText(1).toStdString(), "7 Entries, 3GB"); // a 3 GiB file counts in full
    pane->SelectItem(1, false);
    fake->Folders["/pub"].resize(4);
    pane->Refresh();
    TFakeHostConnection::Settle();
    pane->ListView()->setFocus();
    QTest::keyClick(pane->ListView(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(pane->SelectedItems().size(), 4u);
    EXPECT_EQ(pane->StatusBar()->PanelText(2).toStdString(), "4 Items Selected, 2.06KB");
    QTest::keyClick(pane->ListView(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(pane->SelectedItems().empty());
    EXPECT_EQ(pane->StatusBar()->PanelText(2).toStdString(), "0 Items Selected, 0 Bytes");
    pane->SelectItem(3);
    EXPECT_EQ(pane->StatusBar()->PanelText(2).toStdString(), "1 Item Selected, 1.95KB");
    // Sort by size twice: descending, files first.
    pane->ColumnClick(1);
    pane->ColumnClick(1);
    EXPECT_EQ(pane->SortColumn(), -2);
    EXPECT_EQ(Rows(), (Cmds{"b.doc", "a.txt", ".profile", "sub"}));
    EXPECT_EQ(pane->GetItemName(pane->SelectedItems().front()), "b.doc"); // the selection followed its row
    pane->ColumnClick(0);
    EXPECT_EQ(Rows(), (Cmds{"sub", ".profile", "a.txt", "b.doc"}));
    EXPECT_EQ(pane->GetItemURL(2), "ftp://127.0.0.1/pub/a.txt");
}

TEST_F(HostViewTest, LinksToFoldersOpenAsFolders)
{
    fake->Folders["/pub"].push_back({"up -> /", RemoteAttrLink});
    ConnectTo("/pub");
    int link = -1;
    for (int r = 0; r < pane->RowCount(); ++r)
        if (pane->GetItemName(r) == "up")
            link = r;
    ASSERT_GE(link, 0);
    EXPECT_TRUE(pane->IsFolder(link));
    EXPECT_EQ(pane->Model().TypeText(link).toStdString(), "Shortcut to /");
}

TEST_F(HostViewTest, VmsRoadAndFailedChangeSettles)
{
    fake->Folders.clear();
    fake->Cwd = "DISK$USER:[SMITH.WORK]";
    fake->Folders["DISK$USER:[SMITH.WORK]"] = {{"SUB.DIR", RemoteAttrFolder}, {"X.TXT", 0, 5}};
    fake->Folders["DISK$USER:[SMITH.WORK.SUB]"] = {{"Y.TXT", 0, 5}};
    ConnectTo("");
    EXPECT_EQ(TakeCommands(), (Cmds{"LOGIN", "PWD", "LIST .SMITH.WORK."}));
    EXPECT_EQ(pane->Seperator(), '.');
    EXPECT_EQ(pane->GetFolder(), ".SMITH.WORK.");
    EXPECT_EQ(pane->GetItemPath(1), "DISK$USER:[SMITH.WORK]X.TXT");
    EXPECT_TRUE(pane->ChangeFolderAndWait(".SMITH.WORK.SUB"));
    EXPECT_EQ(TakeCommands(), (Cmds{"CWD DISK$USER:[SMITH.WORK.SUB]", "PWD", "LIST .SMITH.WORK.SUB."}));
    // A refused change ends the wait (the failed folder is kept in pane form).
    EXPECT_FALSE(pane->ChangeFolderAndWait(".SMITH.WORK.SUB.NONE."));
    EXPECT_EQ(pane->GetFolder(), ".SMITH.WORK.SUB.");
}

TEST_F(HostViewTest, MvsRoad)
{
    fake->Type = ServerTypeMVS;
    fake->Folders.clear();
    fake->Cwd = "'USER1'";
    fake->Folders["'USER1'"] = {{"DATA", RemoteAttrFolder}};
    fake->Folders["'USER1.DATA'"] = {{"MEMBER", 0, 80}};
    ConnectTo("");
    EXPECT_EQ(pane->GetFolder(), ".USER1.");
    EXPECT_TRUE(pane->ChangeFolderAndWait(".USER1.DATA."));
    EXPECT_EQ(pane->GetItemPath(0), "'USER1.DATA.MEMBER'");
    EXPECT_EQ(fake->Commands[fake->Commands.size() - 3], "CWD 'USER1.DATA'");
}

TEST_F(HostViewTest, BackSlashServerIgnoresCaseOfFolders)
{
    fake->Folders.clear();
    fake->Cwd = "C:\\pub";
    fake->Folders["C:\\pub"] = {{"Readme.TXT", 0, 1}};
    ConnectTo("");
    EXPECT_EQ(pane->Seperator(), '\\');
    EXPECT_EQ(pane->GetFolder(), "C:\\pub\\");
    TakeCommands();
    EXPECT_TRUE(pane->ChangeFolderAndWait("C:\\PUB\\"));
    EXPECT_TRUE(TakeCommands().empty()) << "one folder whatever its case";
    pane->FileAdded(nullptr, "c:\\pub\\", "README.txt", 0, 9, 45000);
    EXPECT_EQ(Rows(), (Cmds{"README.txt"})) << "the name is the same file on this server";
}

TEST_F(HostViewTest, PropertiesChangeAttributesOfTheSelection)
{
    ConnectTo("/pub");
    pane->SelectItem(2);
    pane->SelectItem(3);
    {
        platform::ScriptedMessages answers({platform::mrOk});
        EXPECT_TRUE(pane->ShowProperties());
        ASSERT_EQ(answers.Asked().size(), 1u);
        EXPECT_EQ(answers.Asked()[0].kind, platform::MessageRequest::Kind::Dialog);
    }
    TakeCommands();
    EXPECT_TRUE(TakeCommands().empty()) << "nothing clicked: nothing changed";
    // The user ticks a box and presses OK.
    auto previous = platform::SetMessageAnswerer([](const platform::MessageRequest& r) {
        r.dialog->show();
        r.dialog->findChild<QCheckBox*>("cbAllExecute")->click();
        r.dialog->findChild<QPushButton*>("btnOK")->click();
        return r.dialog->result();
    });
    EXPECT_TRUE(pane->ShowProperties());
    platform::SetMessageAnswerer(previous);
    EXPECT_EQ(TakeCommands(), (Cmds{"SITE CHMOD /pub/a.txt", "SITE CHMOD /pub/b.doc", "CWD /pub/"}));
}

TEST_F(HostViewTest, ColumnWidthsKeptInTheRegistry)
{
    const auto store = std::filesystem::temp_directory_path() / "ostrand_pane_widths.ini";
    std::filesystem::remove(store);
    {
        platform::UserRegistry reg(platform::UserRegistry::ProgramKey, store);
        pane->HostList()->header()->resizeSection(0, 321);
        pane->SaveColumnWidths(reg);
    }
    QWidget other;
    new QVBoxLayout(&other);
    auto* second = new THostView(&other, std::make_unique<TFakeHostConnection>());
    platform::UserRegistry reg(platform::UserRegistry::ProgramKey, store);
    second->LoadColumnWidths(reg);
    EXPECT_EQ(second->HostList()->header()->sectionSize(0), 321);
    EXPECT_EQ(reg.ReadString("Windows\\Main\\Column Widths", "HostCol0", ""), "321");
    std::filesystem::remove(store);
}

TEST(PasswordEdit, AsterisksWhileHidden)
{
    QLineEdit edit;
    edit.setText("secret");
    ApplyPasswordChar(edit, true);
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &edit), '*');
    ApplyPasswordChar(edit, true); // again: still one style
    ApplyPasswordChar(edit, false);
    EXPECT_EQ(edit.echoMode(), QLineEdit::Normal);
    EXPECT_EQ(edit.text(), "secret");
}

TEST(HostViewTabs, CaptionsNumberSameSites)
{
    QTabWidget tabs;
    auto* p1 = new QWidget;
    auto* p2 = new QWidget;
    new QVBoxLayout(p1);
    new QVBoxLayout(p2);
    tabs.addTab(p1, "x");
    tabs.addTab(p2, "y");
    auto* v1 = new THostView(p1, std::make_unique<TFakeHostConnection>());
    auto* v2 = new THostView(p2, std::make_unique<TFakeHostConnection>());
    EXPECT_EQ(tabs.tabText(0), "1:Disconnected");
    EXPECT_EQ(tabs.tabText(1), "2:Disconnected");
    v1->SetSiteName("Home");
    EXPECT_EQ(tabs.tabText(0), "Home");
    EXPECT_EQ(tabs.tabText(1), "Disconnected");
    v2->SetSiteName("home");
    EXPECT_EQ(tabs.tabText(0), "1:Home");
    EXPECT_EQ(tabs.tabText(1), "2:home");
    EXPECT_EQ(p2->property("Tag").toInt(), 2);
    delete p2; // the tab closes
    v1->SetSiteName("Home");
    EXPECT_EQ(tabs.tabText(0), "Home");
}

TEST_F(HostViewTest, FolderTreeInTheDropDown)
{
    controls::TTreeCombo combo;
    int changes = 0;
    // The main window hands the drop-down's choices to the shown pane.
    combo.OnChange = [&](QObject*) {
        ++changes;
        pane->TreeComboChange();
    };
    page->show();
    pane->ListView()->show();
    pane->SetTreeCombo(&combo);
    fake->Folders["/home/user/docs"] = {{"n.txt", 0, 1}};
    ConnectTo("/home/user/docs");
    controls::TTreeNodes* nodes = combo.GetTreeItems();
    ASSERT_NE(nodes, nullptr);
    EXPECT_EQ(nodes->Count(), 4);
    controls::TTreeNode* value = combo.GetValue();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->Text(), "docs");
    EXPECT_EQ(TakeCommands().size(), 4u) << "refilling the tree changed no folder";
    EXPECT_EQ(changes, 0);

    // Choosing a node changes the folder.
    controls::TTreeNode* root = nodes->GetFirstNode();
    ASSERT_EQ(root->Text(), "Server");
    // Folders without a listing are dimmed; the listed one is not.
    const QColor dimmed = combo.palette().color(QPalette::Disabled, QPalette::Text);
    EXPECT_EQ(root->foreground(0).color(), dimmed);
    EXPECT_EQ(value->foreground(0).style(), Qt::NoBrush);
    fake->Folders["/"] = {{"home", RemoteAttrFolder}};
    combo.SetValue(root);
    TFakeHostConnection::Settle();
    EXPECT_EQ(pane->GetFolder(), "/");
    EXPECT_EQ(changes, 1);

    // A disconnect empties the tree.
    pane->Disconnect();
    TFakeHostConnection::Settle();
    EXPECT_EQ(nodes->Count(), 0);
    EXPECT_EQ(changes, 1);
}

// The drop-down's tree is asked for several times a folder while a tree is read: it
// is filled again only when its folders change (a folder listed since only loses its
// dimming), and always after another pane had the drop-down.
TEST_F(HostViewTest, TheDropDownTreeIsFilledAgainOnlyWhenItChanges)
{
    controls::TTreeCombo combo;
    page->show();
    pane->ListView()->show();
    pane->SetTreeCombo(&combo);
    fake->Folders["/home/user/docs"] = {{"n.txt", 0, 1}};
    fake->Folders["/home/user"] = {{"docs", RemoteAttrFolder}};
    ConnectTo("/home/user/docs");
    controls::TTreeNodes* nodes = combo.GetTreeItems();
    ASSERT_NE(nodes, nullptr);
    ASSERT_EQ(nodes->Count(), 4);
    // A node marked by the test keeps its mark only while it is not made anew.
    constexpr int Mark = Qt::UserRole + 77;
    auto mark = [&] { nodes->GetFirstNode()->setData(0, Mark, true); };
    auto kept = [&] { return nodes->GetFirstNode()->data(0, Mark).toBool(); };
    mark();
    pane->SetTreeCombo(&combo); // asked again, nothing changed
    EXPECT_TRUE(kept());
    ASSERT_NE(combo.GetValue(), nullptr);
    EXPECT_EQ(combo.GetValue()->Text(), "docs");

    // A folder listed for the first time is no longer dimmed: filled again.
    ASSERT_TRUE(pane->ChangeFolderAndWait("/home/user/"));
    EXPECT_FALSE(kept());
    ASSERT_NE(combo.GetValue(), nullptr);
    EXPECT_EQ(combo.GetValue()->Text(), "user");
    EXPECT_EQ(combo.GetValue()->foreground(0).style(), Qt::NoBrush);

    // A folder of the tree listed for the first time, whose listing brings no folder
    // the tree lacks: only its node changes.
    fake->Folders["/home"] = {{"user", RemoteAttrFolder}};
    mark();
    ASSERT_TRUE(pane->ChangeFolderAndWait("/home/"));
    EXPECT_TRUE(kept());
    EXPECT_EQ(nodes->Count(), 4);
    ASSERT_NE(combo.GetValue(), nullptr);
    EXPECT_EQ(combo.GetValue()->Text(), "home");
    EXPECT_EQ(combo.GetValue()->foreground(0).style(), Qt::NoBrush);
    const QColor dimmed = combo.palette().color(QPalette::Disabled, QPalette::Text);
    EXPECT_EQ(nodes->GetFirstNode()->foreground(0).color(), dimmed); // "/" is not listed

    // Back to a folder in the cache: only the chosen node changes.
    mark();
    ASSERT_TRUE(pane->ChangeFolderAndWait("/home/user/docs/"));
    EXPECT_TRUE(kept());
    ASSERT_NE(combo.GetValue(), nullptr);
    EXPECT_EQ(combo.GetValue()->Text(), "docs");
    EXPECT_EQ(nodes->Count(), 4);

    // Another pane takes the drop-down and fills it with its own tree; this pane's
    // tree comes back whole when it has the drop-down again.
    auto* otherPage = new QWidget;
    new QVBoxLayout(otherPage);
    auto otherOwned = std::make_unique<TFakeHostConnection>();
    otherOwned->Folders["/"] = {{"srv", RemoteAttrFolder}};
    otherOwned->Folders["/srv"] = {};
    auto* other = new THostView(otherPage, std::move(otherOwned));
    other->SetOptions(&options);
    otherPage->show();
    other->ListView()->show();
    other->Connect("127.0.0.1", 21, "anonymous", "me@", "", "/srv", "");
    TFakeHostConnection::Settle();
    other->SetTreeCombo(&combo);
    ASSERT_NE(combo.GetValue(), nullptr);
    EXPECT_EQ(combo.GetValue()->Text(), "srv");
    other->SetTreeCombo(nullptr);
    pane->SetTreeCombo(&combo);
    EXPECT_EQ(nodes->Count(), 4);
    ASSERT_NE(combo.GetValue(), nullptr);
    EXPECT_EQ(combo.GetValue()->Text(), "docs");
    delete otherPage;

    // A folder that becomes known (a new subfolder listed) fills it again.
    fake->Folders["/home/user/docs/new"] = {};
    fake->Folders["/home/user/docs"] = {{"n.txt", 0, 1}, {"new", RemoteAttrFolder}};
    pane->UncacheFolder("/home/user/docs/");
    mark();
    ASSERT_TRUE(pane->ChangeFolderAndWait("/home/user/docs/"));
    EXPECT_FALSE(kept());
    EXPECT_EQ(nodes->Count(), 5);
    ASSERT_NE(combo.GetValue(), nullptr);
    EXPECT_EQ(combo.GetValue()->Text(), "docs");
}

TEST_F(HostViewTest, AFillGivesWayToANewerOne)
{
    auto& big = fake->Folders["/big"];
    for (int i = 0; i < 450; ++i)
        big.push_back({"f" + std::to_string(i), 0, 1});
    ConnectTo("/big");
    ASSERT_TRUE(pane->ChangeFolderAndWait("/pub/"));
    bool once = false;
    pane->ProcessMessages = [&] {
        if (!once) {
            once = true;
            pane->ChangeFolder("/pub/"); // the user opens another folder during the pause
        }
    };
    pane->ChangeFolder("/big/");
    EXPECT_EQ(pane->GetFolder(), "/pub/");
    EXPECT_EQ(Rows().size(), 4u);
    EXPECT_FALSE(pane->BuildingList);
}

TEST_F(HostViewTest, AFileAddedDuringAFillIsShown)
{
    auto& big = fake->Folders["/big"];
    for (int i = 0; i < 450; ++i)
        big.push_back({"f" + std::to_string(i), 0, 1});
    ConnectTo("/big");
    bool once = false;
    pane->ProcessMessages = [&] {
        if (!once) {
            once = true;
            pane->FileAdded(nullptr, "/big/", "new.txt", 0, 5, 45000);
        }
    };
    pane->Refresh();
    TFakeHostConnection::Settle();
    EXPECT_EQ(pane->RowCount(), 451);
    EXPECT_TRUE(pane->DoUpdates);
    EXPECT_EQ(pane->TotalBytes(), 455);
}

TEST_F(HostViewTest, FilesToSelectAreSelectedAndTransferred)
{
    int asked = 0;
    pane->OnTransfer = [&](TCustomView*, TCustomView*& partner) {
        ++asked;
        partner = nullptr;
    };
    pane->Connect("127.0.0.1", 21, "anonymous", "me@", "", "/pub", "*.TXT;b.doc");
    TFakeHostConnection::Settle();
    std::vector<std::string> selected;
    for (TPaneItem r : pane->SelectedItems())
        selected.push_back(pane->GetItemName(r));
    EXPECT_EQ(selected, (Cmds{"a.txt", "b.doc"}));
    EXPECT_EQ(asked, 1) << "only files: the partner is asked at once";

    // With a selected folder the transfer starts from the event loop, after the fill has
    // returned; the list serves one display only.
    pane->Connect("127.0.0.1", 21, "anonymous", "me@", "", "/pub", "sub");
    TFakeHostConnection::Settle();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked == 2; }, 30000));
    pane->Refresh();
    TFakeHostConnection::Settle();
    EXPECT_TRUE(pane->SelectedItems().empty());
    EXPECT_FALSE(pane->TransferTo(nullptr));
}

TEST_F(HostViewTest, ContextMenuKeyAndElidedStatusText)
{
    ConnectTo("/pub");
    page->show();
    pane->ListView()->show();
    QPoint at(-1, -1);
    QObject::connect(pane->ListView(), &QWidget::customContextMenuRequested, [&](const QPoint& p) { at = p; });
    pane->ListView()->setFocus();
    QTest::keyClick(pane->ListView(), Qt::Key_Menu);
    EXPECT_EQ(at, QPoint(0, 0)) << "no focused row";
    pane->ListView()->setCurrentIndex(pane->Model().index(1, 0));
    QTest::keyClick(pane->ListView(), Qt::Key_Menu);
    EXPECT_EQ(at, pane->ListView()->visualRect(pane->Model().index(1, 0)).topLeft() + QPoint(8, 8));

    pane->StatusBar()->SetPanelText(1, "123,456 Entries, 1,234,567,890 Bytes");
    EXPECT_EQ(pane->StatusBar()->Panel(1)->toolTip(), "123,456 Entries, 1,234,567,890 Bytes");
    pane->StatusBar()->SetPanelText(1, "1 Entry");
    EXPECT_TRUE(pane->StatusBar()->Panel(1)->toolTip().isEmpty());
}

// A transfer's byte count changes with every block and every small file: the panel
// shows the first at once and then only the newest, once its interval is up.
TEST(PaneStatusBarTest, ABurstOfTextsShowsTheFirstAtOnceAndThenTheNewest)
{
    TPaneStatusBar bar;
    bar.SetPanelTextSoon(3, "1 Bytes");
    EXPECT_EQ(bar.Panel(3)->Text(), "1 Bytes");
    for (int i = 2; i <= 2000; ++i)
        bar.SetPanelTextSoon(3, QString::number(i) + " Bytes");
    EXPECT_EQ(bar.Panel(3)->Text(), "1 Bytes") << "a text a call";
    EXPECT_EQ(bar.PanelText(3), "2000 Bytes");
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.Panel(3)->Text() == "2000 Bytes"; }));
    // A text set directly wins over one still waiting.
    bar.SetPanelTextSoon(3, "late");
    bar.SetPanelText(3, "now");
    EXPECT_EQ(bar.Panel(3)->Text(), "now");
    EXPECT_EQ(bar.PanelText(3), "now"); // nothing waits any more
}

// A pane's page with its status bar at the foot, as the window lays it out.
TPaneStatusBar* PutStatusBarOn(QWidget& Page)
{
    auto* layout = new QVBoxLayout(&Page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new TPaneStatusBar(&Page);
    layout->addStretch(1);
    layout->addWidget(bar);
    return bar;
}

// The panels' texts change many times while files transfer: a panel grows once to
// show a longer text whole; after that a new text repaints its panel alone and lays
// out neither the bar nor the window around it.
TEST(PaneStatusBarTest, ANewTextRepaintsItsPanelWithoutLayingOutTheWindow)
{
    QWidget page;
    TPaneStatusBar* bar = PutStatusBarOn(page);
    page.resize(600, 120);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QCoreApplication::sendPostedEvents(); // the page's own first layout
    const struct {
        int Panel;
        const char* Text;
    } texts[] = {
        {1, "1 Entry"},
        {1, "123,456 Entries, 1,234,567,890 Bytes"},
        {2, "12 Items Selected, 34.5KB"},
        {2, ""},
        {3, "65,536 Bytes"},
        {3, "1 Bytes"},
        {0, "*.txt"},
    };
    // The widest texts have been shown once: the panels have grown to them.
    for (const auto& t : texts)
        bar->SetPanelText(t.Panel, QString::fromUtf8(t.Text));
    bar->SetPanelText(0, QStringLiteral("*.*"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (int i = 0; i < 3; ++i)
            if (bar->Panel(i)->width() < bar->Panel(i)->sizeHint().width())
                return false;
        return true;
    }));
    QRect before[TPaneStatusBar::PanelCount];
    for (int i = 0; i < TPaneStatusBar::PanelCount; ++i)
        before[i] = bar->Panel(i)->geometry();

    struct TWatch : QObject {
        int Layouts = 0;
        std::map<QObject*, int> Paints;
        bool eventFilter(QObject* Watched, QEvent* Event) override
        {
            if (Event->type() == QEvent::LayoutRequest)
                ++Layouts;
            if (Event->type() == QEvent::Paint)
                ++Paints[Watched];
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    // What the page still had to lay out or paint is done once a first text shows.
    bar->SetPanelText(3, QStringLiteral("0 Bytes"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.Paints[bar->Panel(3)] > 0; }));
    watch.Layouts = 0;
    watch.Paints.clear();
    for (const auto& t : texts) {
        TStatusPanel* panel = bar->Panel(t.Panel);
        const int painted = watch.Paints[panel];
        bar->SetPanelText(t.Panel, QString::fromUtf8(t.Text));
        ASSERT_TRUE(QTest::qWaitFor([&] { return watch.Paints[panel] > painted; })) << t.Text;
        EXPECT_EQ(panel->Text(), QString::fromUtf8(t.Text));
    }
    qApp->removeEventFilter(&watch);
    EXPECT_EQ(watch.Layouts, 0) << "a new text laid the bar or the page out again";
    EXPECT_EQ(watch.Paints[bar], 0) << "a new text repainted the whole bar";
    EXPECT_EQ(watch.Paints[&page], 0) << "a new text repainted the page behind the bar";
    for (int i = 0; i < TPaneStatusBar::PanelCount; ++i)
        EXPECT_EQ(bar->Panel(i)->geometry(), before[i]) << "panel " << i;
}

TEST(PaneStatusBarTest, PanelsNeverOverlapHoweverNarrowThePane)
{
    // A pane half as wide as a small window, a narrow one and a wide one.
    for (const int width : {150, 300, 700}) {
        QWidget page;
        TPaneStatusBar* bar = PutStatusBarOn(page);
        bar->SetPanelText(1, "8 Entries, 265 Bytes");
        bar->SetPanelText(2, "0 Items Selected");
        bar->SetPanelText(3, "/home/someone/downloads");
        page.resize(width, 120);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        for (int i = 0; i < TPaneStatusBar::PanelCount; ++i) {
            const QRect panel = bar->Panel(i)->geometry();
            EXPECT_TRUE(bar->rect().contains(panel)) << "width " << width << ", panel " << i;
            if (i + 1 < TPaneStatusBar::PanelCount) {
                EXPECT_LE(panel.right(), bar->Panel(i + 1)->geometry().left())
                    << "width " << width << ", panel " << i << " runs into the next";
            }
        }
        if (width == 700) { // room for every panel at its own width
            EXPECT_EQ(bar->Panel(2)->width(), 160);
        } else if (width == 150) {
            EXPECT_FALSE(bar->Panel(1)->toolTip().isEmpty()) << "a cut text is shown whole as a tool tip";
        }
    }
}

} // namespace
