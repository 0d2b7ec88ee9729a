// One connection shared by a host pane's own work: a file fetched to be looked at
// (or Download Now) runs on the pane's connection, slowly, while an upload into a
// folder the server keeps read-only is asked for. Each command hears its own end:
// the upload fails with the server's reason and is not listed, the fetch ends and
// its file reaches the recording viewer. A folder double-clicked while the queue
// downloads on the pane's connection opens once the connection is free. Against a
// slowed pyftpdlib on loopback.
#include "MainWindowFixture.h"
#include "ui/app/HostSide.h"
#include "ui/app/LocalSide.h"
#include "ui/dialogs/OverwritePrompt.h"

#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferQueue.h"
#include "tests/ui/transferwindows/ThrottledServer.h"
#include "ui/model/SiteConnection.h"
#include "ui/session/PaneTransferQueue.h"
#include "ui/transfer/PrivateTempFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <set>

using namespace ui;
using transferwindowstest::ThrottledServer;
namespace fs = std::filesystem;

namespace {

constexpr long SendLimit = 64 * 1024;
constexpr size_t SlowSize = 256 * 1024; // about four seconds

std::string ReadAll(const fs::path& Path)
{
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class MainWindowSharedConnection : public MainWindowTest, public ::testing::WithParamInterface<TTransferReason> {
protected:
    void SetUp() override
    {
        if (!ThrottledServer::Available())
            GTEST_SKIP() << "pyftpdlib is not installed";
        server = std::make_unique<ThrottledServer>(SendLimit, fs::temp_directory_path(), std::vector<std::string>{"ro"},
                                                   RetrDelayMs);
        ASSERT_GT(server->port, 0);
        std::ofstream(server->root() / "ro" / "slow.bin", std::ios::binary) << std::string(SlowSize, 's');
        std::ofstream(server->local() / "up.txt") << "to be refused";
        MainWindowTest::SetUp();
        // The default: transfers run on the pane's own connection.
        window->Settings().SingleConnectionsOnly = true;
        viewerLog = home.filePath(QStringLiteral("viewer.log")).toStdString();
        const fs::path viewer = home.filePath(QStringLiteral("viewer.sh")).toStdString();
        std::ofstream(viewer) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << viewerLog
                              << "'; done\n";
        fs::permissions(viewer, fs::perms::owner_all);
        window->Settings().Viewer = viewer.string();
        window->Settings().UseDDE = false;
    }
    void TearDown() override
    {
        if (window)
            (void)QTest::qWaitFor([] { return engine::TransferQueues().CountInState(engine::isBusy) == 0; }, 20000);
        MainWindowTest::TearDown();
        server.reset();
    }
    bool ConnectInto(const std::string& Folder, int Rows)
    {
        QSignalSpy states(window.get(), &TfrmMain::hostStateReported);
        TSiteConnection site = LoopbackSite(*server);
        site.HostFolder = Folder;
        window->ConnectToSite(site, false);
        pane = window->CurrentHostView();
        return WaitForListing(states, pane, Rows);
    }
    int Row(TCustomView& Pane, const std::string& Name) const
    {
        for (int r = 0; r < Pane.RowCount(); ++r)
            if (Pane.GetItemName(r) == Name)
                return r;
        return -1;
    }
    std::vector<std::string> ViewerCalls() const
    {
        std::vector<std::string> lines;
        std::ifstream in(viewerLog);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::unique_ptr<ThrottledServer> server;
    int RetrDelayMs = 0; // set before SetUp: how late the server takes up each RETR
    THostView* pane = nullptr;
    std::string viewerLog;
};

TEST_P(MainWindowSharedConnection, AnUploadRefusedDuringAFetchFailsAndTheFetchEnds)
{
    const TTransferReason reason = GetParam();
    ASSERT_TRUE(ConnectInto("/ro", 1));
    TCustomView* local = window->CurrentLocalView();
    ASSERT_TRUE(local->ChangeFolderAndWait(server->local().string()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Row(*local, "up.txt") >= 0; }, 10000));
    const fs::path fetched = reason == TTransferReason::DownloadNow
                                 ? server->local() / "slow.bin"
                                 : fs::path(ActionDownloadFolder().Path()) / "slow.bin";
    fs::remove(fetched);

    local->SelectItem(Row(*local, "up.txt"));
    auto* uploadButton = window->findChild<QAbstractButton*>(QStringLiteral("btnUpload"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return uploadButton->isEnabled(); }, 5000));

    // The slow file is fetched on the pane's connection...
    pane->SelectItem(Row(*pane, "slow.bin"));
    if (reason == TTransferReason::View)
        window->HostSide().View();
    else
        window->HostSide().DownloadNow();
    ASSERT_TRUE(pane->ActionDownloading());
    // ...which the commands that need it leave alone meanwhile.
    EXPECT_FALSE(uploadButton->isEnabled());

    // An upload into the read-only folder is asked for all the same (a drop, the
    // automation server): it waits for the connection, then the server refuses it.
    ASSERT_TRUE(local->TransferTo(pane));
    engine::TTransferItems* queue = EngineQueueOf(pane->GetTransferItems());
    ASSERT_NE(queue, nullptr);
    ASSERT_EQ(queue->GetCount(), 1);
    engine::TTransferItem* upload = queue->GetItem(0);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->ActionDownloading(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return upload->State() != engine::isPending && upload->State() != engine::isBusy; }, 30000));
    EXPECT_EQ(upload->State(), engine::isFailed);
    bool reasonLogged = false;
    for (const engine::TQueueLogLine& line : queue->LogLines)
        reasonLogged |= line.Text.rfind("550", 0) == 0;
    EXPECT_TRUE(reasonLogged);
    EXPECT_FALSE(fs::exists(server->root() / "ro" / "up.txt"));
    EXPECT_EQ(Row(*pane, "up.txt"), -1);

    // The fetch ended with its whole file, handed to the viewer when it was for it.
    EXPECT_EQ(ReadAll(fetched), std::string(SlowSize, 's'));
    if (reason == TTransferReason::View) {
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return ViewerCalls() == std::vector<std::string>{fetched.string()}; }, 10000));
    }
    // The commands are back once the fetch has ended.
    EXPECT_TRUE(uploadButton->isEnabled());
}

// A download asked for while the queue's last file still arrives, whose walk queues
// nothing (its one file is kept: No to the overwrite question). The walk waits for
// that file before it lists, and the file's run ends while the question is open:
// the run's end is still reported, once.
TEST_F(MainWindowSharedConnection, ARunThatEndsDuringAWalkThatQueuesNothingIsReportedDone)
{
    fs::create_directories(server->root() / "ro" / "again");
    std::ofstream(server->root() / "ro" / "again" / "kept.txt") << "the server's";
    fs::create_directories(server->local() / "again");
    std::ofstream(server->local() / "again" / "kept.txt") << "the local one";
    window->Settings().ConfirmOverwrites = true;
    window->Settings().TryToResume = 0;
    ASSERT_TRUE(ConnectInto("/ro", 2));
    TCustomView* local = window->CurrentLocalView();
    ASSERT_TRUE(local->ChangeFolderAndWait(server->local().string()));
    int reports = 0;
    QObject::connect(window.get(), &TfrmMain::hostStateReported, window.get(),
                     [&](QObject*, int State, int) { reports += State == usAllTransfersDone; });
    auto* download = window->findChild<QAbstractButton*>(QStringLiteral("btnDownload"));

    pane->SelectItem(Row(*pane, "slow.bin"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return download->isEnabled(); }, 5000));
    download->click();
    engine::TTransferItems* queue = EngineQueueOf(pane->GetTransferItems());
    ASSERT_NE(queue, nullptr);
    ASSERT_EQ(queue->GetCount(), 1);
    engine::TTransferItem* slow = queue->GetItem(0);
    ASSERT_NE(slow->State(), engine::isDone);

    std::vector<std::string> asked;
    const platform::MessageAnswerer previous = platform::SetMessageAnswerer([&](const platform::MessageRequest& r) {
        auto* prompt = qobject_cast<TfrmOverwrite*>(r.dialog);
        asked.push_back(prompt ? prompt->FileName : "another question: " + r.text);
        // The slow file's run ends while the question is open.
        EXPECT_TRUE(QTest::qWaitFor([&] { return slow->State() == engine::isDone; }, 30000));
        return int(platform::mrNo);
    });
    pane->SelectItem(Row(*pane, "slow.bin"), false);
    pane->SelectItem(Row(*pane, "again"));
    ASSERT_EQ(pane->SelectedItems().size(), 1u);
    download->click();
    platform::SetMessageAnswerer(previous);
    EXPECT_EQ(asked, std::vector<std::string>{"kept.txt"});
    EXPECT_FALSE(pane->Building());
    EXPECT_EQ(queue->GetCount(), 1);
    EXPECT_EQ(ReadAll(server->local() / "slow.bin"), std::string(SlowSize, 's'));
    EXPECT_EQ(ReadAll(server->local() / "again" / "kept.txt"), "the local one");
    EXPECT_TRUE(QTest::qWaitFor([&] { return reports > 0; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(reports, 1);
}

// Many small files: the ones whose transfer has ended are made durable beside the
// next ones. The progress window's file count counts them all the same: the run's
// count stays the number of files queued, and the file's number never goes back.
TEST_F(MainWindowSharedConnection, TheFileCountOfAManySmallFilesRunStaysTheRunsSize)
{
    constexpr int Count = 300;
    fs::create_directories(server->root() / "many");
    for (int i = 0; i < Count; ++i)
        std::ofstream(server->root() / "many" / ("m" + std::to_string(1000 + i) + ".txt")) << "m" << i;
    ASSERT_TRUE(ConnectInto("/many", Count));
    TCustomView* local = window->CurrentLocalView();
    ASSERT_TRUE(local->ChangeFolderAndWait(server->local().string()));
    for (int r = 0; r < pane->RowCount(); ++r)
        pane->SelectItem(r);
    auto* download = window->findChild<QAbstractButton*>(QStringLiteral("btnDownload"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return download->isEnabled(); }, 5000));
    download->click();
    engine::TTransferItems* queue = EngineQueueOf(pane->GetTransferItems());
    ASSERT_NE(queue, nullptr);

    QLabel* count = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmTransfer"))
            count = w->findChild<QLabel*>(QStringLiteral("lblFileCount"));
    ASSERT_NE(count, nullptr);
    // Counted from once the whole batch is queued (its files go while it is built).
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue->GetCount() == Count && !pane->Building(); }, 20000));
    std::set<std::string> wrong;
    int last = 0;
    std::string lastText = count->text().toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::string text = count->text().toStdString();
            int n = 0, of = 0;
            if (text != lastText && std::sscanf(text.c_str(), "File %d of %d", &n, &of) == 2) {
                if (of != Count || n < last || n > Count)
                    wrong.insert(text);
                last = n;
            }
            lastText = text;
            return queue->GetStateCount(engine::isPending) + queue->GetStateCount(engine::isBusy) == 0;
        },
        60000));
    EXPECT_EQ(queue->GetStateCount(engine::isDone), Count);
    EXPECT_TRUE(wrong.empty()) << "shown: " << *wrong.begin() << " (" << wrong.size() << " wrong counts)";
}

// A folder not listed yet, double-clicked while the queue runs its downloads on the
// pane's connection: the pane shows it is busy at once, the folder opens once the
// files on the connection have ended (before the queue's last one), and the queue
// goes on after it. With a connection of the queue's own the folder opens at once.
class MainWindowBrowsingWhileQueued : public MainWindowSharedConnection {
protected:
    void DoubleClick(const std::string& Name)
    {
        QAbstractItemView* list = pane->ListView();
        const QRect rect = list->visualRect(list->model()->index(Row(*pane, Name), 0));
        // A user's double click: the first click, then the second one the system reports as double.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
};

TEST_F(MainWindowBrowsingWhileQueued, AFolderOpensWhenTheQueueLetsTheConnectionGo)
{
    // One file long enough to double-click during, then more small ones than the
    // queue sends ahead on the connection.
    constexpr int Small = 12;
    fs::create_directories(server->root() / "ro" / "sub");
    std::ofstream(server->root() / "ro" / "sub" / "inner.txt") << "inside";
    for (int i = 0; i < Small; ++i)
        std::ofstream(server->root() / "ro" / ("t" + std::to_string(10 + i) + ".txt")) << std::string(4096, 'x');
    ASSERT_TRUE(ConnectInto("/ro", Small + 2));
    TCustomView* local = window->CurrentLocalView();
    ASSERT_TRUE(local->ChangeFolderAndWait(server->local().string()));

    for (int r = 0; r < pane->RowCount(); ++r)
        if (!pane->IsFolder(r))
            pane->SelectItem(r);
    auto* download = window->findChild<QAbstractButton*>(QStringLiteral("btnDownload"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return download->isEnabled(); }, 5000));
    download->click();
    engine::TTransferItems* queue = EngineQueueOf(pane->GetTransferItems());
    ASSERT_NE(queue, nullptr);
    ASSERT_EQ(queue->GetCount(), Small + 1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return pane->TransfersOnViewConnection() && fs::exists(server->local() / "slow.bin"); }, 20000));

    DoubleClick("sub");
    // At once: busy, the busy panel in the list's place, and a line that says why.
    EXPECT_TRUE(pane->FolderWaiting());
    EXPECT_TRUE(pane->Busy());
    EXPECT_TRUE(pane->Animating);
    auto* busyPanel = window->findChild<QWidget*>(QStringLiteral("pnlAVI"));
    ASSERT_NE(busyPanel, nullptr);
    EXPECT_TRUE(busyPanel->isVisible());
    EXPECT_EQ(pane->GetFolder(), "/ro/");
    bool said = false;
    for (int i = 0; i < pane->LogEntries().Count(); ++i)
        said |= pane->LogEntries().Strings(i) == "Opening /ro/sub/ when the transfer on this connection has ended.";
    EXPECT_TRUE(said);
    SaveScreenshot(QStringLiteral("folder-waiting-for-the-queue"));

    // The folder opens between two of the queue's files: some still wait then.
    int waitingWhenShown = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (pane->GetFolder() != "/ro/sub/" || pane->Busy() || pane->BuildingList || pane->RowCount() != 1)
                return false;
            waitingWhenShown = queue->GetStateCount(engine::isPending);
            return true;
        },
        30000))
        << "the folder did not open";
    EXPECT_EQ(pane->GetItemName(0), "inner.txt");
    EXPECT_GT(waitingWhenShown, 0) << "the folder opened only after the whole queue";
    EXPECT_FALSE(pane->Animating);
    // The queue has the connection back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pane->FolderWaiting(); }, 10000));

    // The queue went on after the listing and brought every file whole.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return queue->GetStateCount(engine::isPending) + queue->GetStateCount(engine::isBusy) == 0; }, 30000));
    EXPECT_EQ(queue->GetStateCount(engine::isDone), Small + 1);
    EXPECT_EQ(ReadAll(server->local() / "slow.bin"), std::string(SlowSize, 's'));
    for (int i = 0; i < Small; ++i)
        EXPECT_EQ(ReadAll(server->local() / ("t" + std::to_string(10 + i) + ".txt")), std::string(4096, 'x'));
}

// Auto transfer switched off while a long file runs with the progress window closed
// (its title and the program's carry the progress then): once that file has ended
// and the queue has stopped, no title still reads as a transfer under way.
TEST_F(MainWindowBrowsingWhileQueued, AutoTransferOffLeavesNoProgressInTheTitles)
{
    for (int i = 0; i < 3; ++i)
        std::ofstream(server->root() / "ro" / ("z" + std::to_string(i) + ".txt")) << "small";
    ASSERT_TRUE(ConnectInto("/ro", 4));
    TCustomView* local = window->CurrentLocalView();
    ASSERT_TRUE(local->ChangeFolderAndWait(server->local().string()));
    for (int r = 0; r < pane->RowCount(); ++r)
        pane->SelectItem(r);
    auto* download = window->findChild<QAbstractButton*>(QStringLiteral("btnDownload"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return download->isEnabled(); }, 5000));
    download->click();
    engine::TTransferItems* queue = EngineQueueOf(pane->GetTransferItems());
    ASSERT_NE(queue, nullptr);
    QWidget* progress = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmTransfer"))
            progress = w;
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(server->local() / "slow.bin"); }, 20000));
    progress->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->windowTitle().contains(QStringLiteral("Transferred")); }, 20000))
        << window->windowTitle().toStdString();

    auto* play = window->findChild<QAbstractButton*>(QStringLiteral("btnPlayQueue"));
    play->click(); // off
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return queue->GetStateCount(engine::isBusy) == 0 && queue->SettlingCount() == 0; }, 30000));
    ASSERT_GT(queue->GetStateCount(engine::isPending), 0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !window->windowTitle().contains(QStringLiteral("Transferred"))
                   && !progress->windowTitle().contains(QStringLiteral("Transferred"));
        },
        10000))
        << "main: " << window->windowTitle().toStdString() << "; progress: " << progress->windowTitle().toStdString();
    play->click(); // on again: the rest goes
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return queue->GetStateCount(engine::isPending) + queue->GetStateCount(engine::isBusy) == 0; }, 30000));
}

// Small files from a server that takes up each RETR late.
class MainWindowAutoTransfer : public MainWindowBrowsingWhileQueued {
protected:
    void SetUp() override
    {
        RetrDelayMs = 150;
        MainWindowBrowsingWhileQueued::SetUp();
    }
};

// Auto transfer switched off amid a run on the pane's connection, then on again: the
// queue goes on from where it stopped, and a folder double-clicked then opens
// between two of its files. Every file arrives whole.
TEST_F(MainWindowAutoTransfer, OffThenOnGoesOnAndAFolderStillOpens)
{
    constexpr int Small = 30;
    constexpr size_t SmallSize = 2048;
    fs::create_directories(server->root() / "ro" / "sub");
    std::ofstream(server->root() / "ro" / "sub" / "inner.txt") << "inside";
    for (int i = 0; i < Small; ++i)
        std::ofstream(server->root() / "ro" / ("t" + std::to_string(10 + i) + ".txt")) << std::string(SmallSize, 'x');
    ASSERT_TRUE(ConnectInto("/ro", Small + 2));
    TCustomView* local = window->CurrentLocalView();
    ASSERT_TRUE(local->ChangeFolderAndWait(server->local().string()));
    for (int r = 0; r < pane->RowCount(); ++r)
        if (!pane->IsFolder(r) && pane->GetItemName(r) != "slow.bin")
            pane->SelectItem(r);
    auto* download = window->findChild<QAbstractButton*>(QStringLiteral("btnDownload"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return download->isEnabled(); }, 5000));
    download->click();
    engine::TTransferItems* queue = EngineQueueOf(pane->GetTransferItems());
    ASSERT_NE(queue, nullptr);
    ASSERT_EQ(queue->GetCount(), Small);
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue->GetStateCount(engine::isDone) >= 2; }, 20000));

    auto* play = window->findChild<QAbstractButton*>(QStringLiteral("btnPlayQueue"));
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->isChecked());
    play->click(); // off
    ASSERT_FALSE(play->isChecked());
    // The file under way ends, and so does what the engine ran ahead; no other starts.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return queue->GetStateCount(engine::isBusy) == 0 && queue->SettlingCount() == 0; }, 20000));
    const int doneWhenStopped = queue->GetStateCount(engine::isDone);
    ASSERT_GT(queue->GetStateCount(engine::isPending), 0)
        << "the run ended before the switch: done " << doneWhenStopped << ", failed "
        << queue->GetStateCount(engine::isFailed) << ", cancelled " << queue->GetStateCount(engine::isCancelled);

    play->click(); // on again: the queue goes on
    ASSERT_TRUE(play->isChecked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue->GetStateCount(engine::isDone) > doneWhenStopped; }, 20000))
        << "the queue did not go on";

    DoubleClick("sub");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return pane->GetFolder() == "/ro/sub/" && !pane->Busy() && pane->RowCount() == 1; }, 30000))
        << "the folder did not open";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return queue->GetStateCount(engine::isPending) + queue->GetStateCount(engine::isBusy) == 0; }, 30000));
    EXPECT_EQ(queue->GetStateCount(engine::isDone), Small);
    for (int i = 0; i < Small; ++i)
        EXPECT_EQ(ReadAll(server->local() / ("t" + std::to_string(10 + i) + ".txt")), std::string(SmallSize, 'x'));
}

TEST_F(MainWindowBrowsingWhileQueued, WithAConnectionOfTheQueuesOwnAFolderOpensAtOnce)
{
    window->Settings().SingleConnectionsOnly = false;
    fs::create_directories(server->root() / "ro" / "sub");
    std::ofstream(server->root() / "ro" / "sub" / "inner.txt") << "inside";
    ASSERT_TRUE(ConnectInto("/ro", 2));
    TCustomView* local = window->CurrentLocalView();
    ASSERT_TRUE(local->ChangeFolderAndWait(server->local().string()));
    pane->SelectItem(Row(*pane, "slow.bin"));
    auto* download = window->findChild<QAbstractButton*>(QStringLiteral("btnDownload"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return download->isEnabled(); }, 5000));
    download->click();
    engine::TTransferItems* queue = EngineQueueOf(pane->GetTransferItems());
    ASSERT_NE(queue, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(server->local() / "slow.bin"); }, 20000));

    DoubleClick("sub");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return pane->GetFolder() == "/ro/sub/" && !pane->Busy() && pane->RowCount() == 1; }, 20000));
    EXPECT_EQ(queue->GetStateCount(engine::isBusy), 1) << "the folder waited for the download";
}

INSTANTIATE_TEST_SUITE_P(Reasons, MainWindowSharedConnection,
                         ::testing::Values(TTransferReason::View, TTransferReason::DownloadNow), [](const auto& info) {
                             return std::string(info.param == TTransferReason::View ? "View" : "DownloadNow");
                         });

} // namespace
