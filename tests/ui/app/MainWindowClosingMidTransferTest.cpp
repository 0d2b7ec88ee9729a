// A host pane closed while its queue still downloads from it. Its tab closed: the
// queue's transfers end with it (what waits is cancelled, the running file cut and
// its part kept), also the ones queued ahead on the connection, and the user is
// told what was left unfinished. The window quit: the same for every queue. The
// window object taken down without closing: nothing reaches the freed pane.
// Against a slowed pyftpdlib on loopback.
#include "MainWindowFixture.h"
#include "ui/commands/CommandActions.h"
#include "ui/app/LocalSide.h"

#include "engine/transfer/TransferQueue.h"
#include "tests/ui/transferwindows/ThrottledServer.h"
#include "ui/model/SiteConnection.h"

#include <QAbstractButton>
#include <QSignalSpy>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace ui;
using transferwindowstest::ThrottledServer;

namespace {

namespace fs = std::filesystem;

constexpr long SendLimit = 128 * 1024;
constexpr size_t FileSize = 384 * 1024; // about three seconds at the limit
// Files that are cut: long enough that no busy machine lets them end first. The
// engine holds a new file's first second in memory; after that its bytes are on disk.
constexpr size_t BigSize = 2 * 1024 * 1024;
constexpr size_t SmallSize = 64 * 1024;
constexpr size_t FirstSize = 512 * 1024;

class MainWindowClosingMidTransfer : public MainWindowTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        if (!ThrottledServer::Available())
            GTEST_SKIP() << "pyftpdlib is not installed";
        server = std::make_unique<ThrottledServer>(SendLimit);
        ASSERT_GT(server->port, 0);
        std::ofstream(server->root() / "slow.bin", std::ios::binary) << std::string(FileSize, 's');
        MainWindowTest::SetUp();
        // true: the queue runs on the pane's own connection; false: on one of its own.
        window->Settings().SingleConnectionsOnly = GetParam();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        // Whatever the test left running ends before the server goes.
        EXPECT_TRUE(QTest::qWaitFor([] { return engine::TransferQueues().CountInState(engine::isBusy) == 0; }, 30000));
        server.reset();
    }

    // Opens a second host tab, connects it and starts downloading slow.bin from it
    // into the local pane; the pane, once bytes arrive.
    THostView* StartSlowDownload()
    {
        THostView* pane = StartDownloadOf(1);
        const bool arriving =
            pane
            && QTest::qWaitFor(
                [&] { return engine::TransferQueues().CountInState(engine::isBusy) == 1 && ArrivedBytes() > 0; },
                20000);
        return arriving ? pane : nullptr;
    }
    // The same for the files named (every one when none is) of the Rows files the
    // server's root holds, in name order; the pane once they are queued.
    THostView* StartDownloadOf(int Rows, const std::vector<std::string>& Names = {})
    {
        window->Commands().Run(ui::TCommandId::HostNew);
        EXPECT_EQ(HostTabs()->count(), 2);
        QSignalSpy states(window.get(), &TfrmMain::hostStateReported);
        TSiteConnection site = LoopbackSite(*server);
        site.LocalFolders[0] = server->local().string();
        window->ConnectToSite(site, false);
        THostView* pane = window->CurrentHostView();
        const bool listed = WaitForListing(states, pane, Rows);
        if (!listed)
            return nullptr;
        for (int row = 0; row < Rows; ++row)
            if (Names.empty() || std::count(Names.begin(), Names.end(), pane->GetItemName(row)))
                pane->SelectItem(row);
        return pane->TransferTo(window->CurrentLocalView()) ? pane : nullptr;
    }

    uintmax_t Arrived(const std::string& Name) const
    {
        std::error_code ec;
        const uintmax_t size = fs::file_size(server->local() / Name, ec);
        return ec ? 0 : size;
    }
    uintmax_t ArrivedBytes() const { return Arrived("slow.bin"); }
    // Blocks the window's thread (no event is handled) until bytes of Name are on
    // disk, which only the engine's threads can do then; false when they never are.
    bool ArrivesWithoutTheWindow(const std::string& Name) const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Arrived(Name) == 0) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    static bool TransferQueuesIdle()
    {
        const engine::TTransferItemsList& queues = engine::TransferQueues();
        return queues.CountInState(engine::isBusy) == 0 && queues.CountInState(engine::isPending) == 0;
    }

    // The queue the pane made, found before the pane goes.
    static engine::TTransferItems* BusyQueue()
    {
        engine::TTransferItemsList& queues = engine::TransferQueues();
        for (int i = 0; i < queues.GetCount(); ++i)
            if (queues.GetItem(i)->GetStateCount(engine::isBusy) > 0)
                return queues.GetItem(i);
        return nullptr;
    }

    std::unique_ptr<ThrottledServer> server;
};

TEST_P(MainWindowClosingMidTransfer, ClosingTheHostTabCutsItsDownloadAndSaysSo)
{
    std::ofstream(server->root() / "big.bin", std::ios::binary) << std::string(BigSize, 'b');
    THostView* pane = StartDownloadOf(2, {"big.bin"});
    ASSERT_NE(pane, nullptr);
    QPointer<engine::TTransferItems> queue = BusyQueue();
    ASSERT_TRUE(queue);
    QPointer<THostView> watched(pane);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Arrived("big.bin") > 0; }, 20000));

    auto* close = Find<QAbstractButton>("btnHostClose");
    ASSERT_NE(close, nullptr);
    close->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, 30000)) << "the page goes on the next turn";
    EXPECT_EQ(HostTabs()->count(), 1);

    // The item hears its end with the pane gone; the queue frees itself then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.isNull(); }, 20000));
    EXPECT_TRUE(TransferQueuesIdle());
    // The part that arrived stays for a later resume, and the user hears of it.
    const uintmax_t part = Arrived("big.bin");
    EXPECT_GT(part, 0u);
    EXPECT_LT(part, BigSize);
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages->Asked().size() == 2; }, 10000))
        << "the site manager, then the box";
    const std::string told = messages->Asked().back().text;
    EXPECT_NE(told.find("1 transfer was not finished:\n\"/big.bin\": " + std::to_string(part) + " of "
                        + std::to_string(BigSize) + " bytes are in \"" + (server->local() / "big.bin").string() + "\""),
              std::string::npos)
        << told;
}

// With nobody at the screen (a "-x" run) the same news goes to the logs, not to a box.
TEST_P(MainWindowClosingMidTransfer, WithNobodyAtTheScreenWhatWasLeftGoesToTheLog)
{
    std::ofstream(server->root() / "big.bin", std::ios::binary) << std::string(BigSize, 'b');
    ASSERT_NE(StartDownloadOf(2, {"big.bin"}), nullptr);
    QPointer<engine::TTransferItems> queue = BusyQueue();
    ASSERT_TRUE(queue);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Arrived("big.bin") > 0; }, 20000));
    window->SetExitWhenDone(true);
    QSignalSpy lines(window.get(), &TfrmMain::logLineAdded);

    Find<QAbstractButton>("btnHostClose")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.isNull(); }, 30000));
    const auto logged = [&] {
        for (const QList<QVariant>& line : lines)
            if (line.at(0).toString().startsWith(QStringLiteral("\"/big.bin\": ")))
                return true;
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(logged, 10000));
    EXPECT_EQ(messages->Asked().size(), 1u) << "only the site manager was shown";
}

// Several files queued: the engine has finished the first and gone on to the next
// (queued ahead on the connection) before the window has heard of the first's end,
// and the tab closes then. No file of the queue is transferred afterwards: the one
// under way is cut, the others never start, and the box names exactly those.
TEST_P(MainWindowClosingMidTransfer, ClosingTheTabWhileTheEngineIsAheadEndsEveryTransferOfItsQueue)
{
    const fs::path remote = server->root();
    std::ofstream(remote / "a.bin", std::ios::binary) << std::string(FirstSize, 'a');
    std::ofstream(remote / "b.bin", std::ios::binary) << std::string(BigSize, 'b');
    for (const char* name : {"c.bin", "d.bin"})
        std::ofstream(remote / name, std::ios::binary) << std::string(SmallSize, name[0]);
    THostView* pane = StartDownloadOf(5);
    ASSERT_NE(pane, nullptr);
    QPointer<engine::TTransferItems> queue = BusyQueue();
    ASSERT_TRUE(queue);
    ASSERT_EQ(queue->GetCount(), 5);
    engine::TTransferItem* first = queue->FirstInState(engine::isBusy);
    ASSERT_EQ(first->SourceName, "a.bin");
    // Its data has begun: it runs on a logged-in connection, and the files after it
    // are queued behind it there.
    // Its start may have been heard while the download was being queued already: then
    // its first bytes show it.
    const uint32_t started = first->StartTick;
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->StartTick != started || first->BytesCopied > 0; }, 20000));
    ASSERT_EQ(queue->FirstInState(engine::isBusy), first) << "a.bin ended too soon";
    QPointer<THostView> watched(pane);

    // The window does nothing meanwhile: the engine ends a.bin and goes on to b.bin alone.
    ASSERT_TRUE(ArrivesWithoutTheWindow("b.bin")) << "b.bin was not queued ahead of the window";
    Find<QAbstractButton>("btnHostClose")->click();

    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.isNull() && queue.isNull(); }, 30000));
    EXPECT_TRUE(TransferQueuesIdle());
    EXPECT_EQ(Arrived("a.bin"), FirstSize) << "a.bin had arrived whole";
    EXPECT_GT(Arrived("b.bin"), 0u);
    EXPECT_LT(Arrived("b.bin"), BigSize) << "b.bin was cut";
    for (const char* name : {"c.bin", "d.bin", "slow.bin"})
        EXPECT_FALSE(fs::exists(server->local() / name)) << name << " was transferred after the tab closed";

    ASSERT_TRUE(QTest::qWaitFor([&] { return messages->Asked().size() == 2; }, 10000))
        << "the site manager, then the box";
    const std::string told = messages->Asked().back().text;
    EXPECT_EQ(told.find("a.bin"), std::string::npos) << told;
    for (const char* name : {"\"/b.bin\": ", "\"/c.bin\"", "\"/d.bin\"", "\"/slow.bin\""})
        EXPECT_NE(told.find(name), std::string::npos) << name << " is not named in: " << told;
    EXPECT_NE(told.find("4 transfers were not finished"), std::string::npos) << told;
    EXPECT_TRUE(TransferQueuesIdle());
}

// Many small files, the engine well ahead of the window when the tab closes (it has
// written several files the window has not heard of yet). What came whole before the
// cut is reported done with the server's date and not named; every file named is not
// whole on disk, but for the one whose server reply the cut met; no row stays running
// and the box comes.
TEST_P(MainWindowClosingMidTransfer, ClosingTheTabAmidSmallFilesNamesOnlyWhatIsNotWhole)
{
    constexpr int Count = 40;
    constexpr size_t Size = 12 * 1024;
    const auto serverDate = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    std::vector<std::string> names;
    for (int i = 0; i < Count; ++i) {
        names.push_back("f" + std::to_string(100 + i) + ".txt");
        const fs::path remote = server->root() / names.back();
        std::ofstream(remote, std::ios::binary) << std::string(Size, char('a' + i % 26));
        fs::last_write_time(remote, serverDate);
    }
    THostView* pane = StartDownloadOf(Count + 1, names);
    ASSERT_NE(pane, nullptr);
    QPointer<engine::TTransferItems> queue = BusyQueue();
    ASSERT_TRUE(queue);
    ASSERT_EQ(queue->GetCount(), Count);
    QPointer<THostView> watched(pane);

    // Logged in and under way, the files after the first are queued behind it; then
    // the window does nothing meanwhile: the engine writes the next files alone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Arrived(names[0]) == Size; }, 20000));
    ASSERT_TRUE(ArrivesWithoutTheWindow(names[3]));
    Find<QAbstractButton>("btnHostClose")->click();

    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.isNull() && queue.isNull(); }, 30000))
        << "the closed tab's queue kept a running row";
    EXPECT_TRUE(TransferQueuesIdle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages->Asked().size() == 2; }, 10000))
        << "the site manager, then the box";
    const std::string told = messages->Asked().back().text;
    int notWhole = 0;
    // The transfer the engine was running at the cut may have had every byte, but
    // not the server's word that it ended well: it is named as not finished (a
    // resume finds nothing more to fetch). At most that one is whole and named.
    bool cutMetWhole = false;
    for (const std::string& name : names) {
        const bool named = told.find("\"/" + name + "\"") != std::string::npos;
        const bool whole = Arrived(name) == Size;
        if (whole && named && !cutMetWhole) {
            cutMetWhole = true;
            ++notWhole;
        } else if (whole) {
            EXPECT_FALSE(named) << name << " is whole on disk but named in: " << told;
            // The listing gives an old file's day only: it is dated that day, not now.
            EXPECT_LT(fs::last_write_time(server->local() / name), serverDate + std::chrono::hours(48))
                << name << " lost the server's date";
        } else {
            ++notWhole;
            // The box names the first ones and counts the rest.
            EXPECT_TRUE(named || told.find(" more.") != std::string::npos) << name << " is not named in: " << told;
        }
    }
    EXPECT_GT(notWhole, 0);
    EXPECT_NE(told.find(" " + std::to_string(notWhole) + " transfer"), std::string::npos)
        << notWhole << " not whole, yet: " << told;
}

TEST_P(MainWindowClosingMidTransfer, TakingTheWindowDownMidTransferReachesNoFreedPane)
{
    ASSERT_NE(StartSlowDownload(), nullptr);
    QPointer<engine::TTransferItems> queue = BusyQueue();
    ASSERT_TRUE(queue);

    // Panes, local panes and transfer windows go at once, without the quit question.
    window.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.isNull(); }, 20000));
    EXPECT_EQ(engine::TransferQueues().CountInState(engine::isBusy), 0);
    if (!GetParam()) {
        EXPECT_EQ(ArrivedBytes(), FileSize);
    }
}

// Quitting with Yes to the question: every waiting transfer is cancelled before the
// connections are cut, so the end of the aborted one starts no other.
TEST_P(MainWindowClosingMidTransfer, QuittingCancelsTheWaitingTransfersFirst)
{
    std::ofstream(server->root() / "b.bin", std::ios::binary) << std::string(BigSize, 'b');
    std::ofstream(server->root() / "c.bin", std::ios::binary) << std::string(SmallSize, 'c');
    ASSERT_NE(StartDownloadOf(3), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Arrived("b.bin") > 0; }, 20000));
    QPointer<engine::TTransferItems> queue = BusyQueue();
    ASSERT_TRUE(queue);
    ASSERT_EQ(queue->GetCount(), 3);

    messages->Push(platform::mrYes);
    window->close();
    ASSERT_FALSE(window->isVisible());
    // The question says what quitting ends, not only how many connections are open.
    const std::string asked = messages->Asked().back().text;
    EXPECT_NE(asked.find("\r\n3 transfers have not finished and will be cancelled."), std::string::npos) << asked;
    EXPECT_NE(asked.find("\"" + (server->local() / "b.bin").string() + "\" is being transferred"), std::string::npos)
        << asked;
    EXPECT_EQ(engine::TransferQueues().CountInState(engine::isPending), 0) << "waiting transfers stay waiting";
    // The window object lives on (the event loop too): nothing of the queue starts again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return TransferQueuesIdle(); }, 20000));
    for (const char* name : {"c.bin", "slow.bin"})
        EXPECT_FALSE(fs::exists(server->local() / name)) << name << " was transferred after the quit";
    EXPECT_LT(Arrived("b.bin"), BigSize) << "the running file was not cut";
}

TEST_P(MainWindowClosingMidTransfer, ClosingTheWindowWithYesEndsTheTransfer)
{
    ASSERT_NE(StartSlowDownload(), nullptr);
    QPointer<engine::TTransferItems> queue = BusyQueue();
    ASSERT_TRUE(queue);

    messages->Push(platform::mrYes);
    window->close();
    ASSERT_FALSE(window->isVisible());
    window.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.isNull(); }, 20000));
    EXPECT_EQ(engine::TransferQueues().CountInState(engine::isBusy), 0);
}

INSTANTIATE_TEST_SUITE_P(Connections, MainWindowClosingMidTransfer, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                             return Info.param ? std::string("PaneConnection") : std::string("OwnConnection");
                         });

} // namespace
