// A host pane closed while its queue still downloads from it (its tab closed, or
// the whole window taken down): the queue goes on without the pane, or ends the
// item that ran on the pane's own connection, and nothing reaches the freed pane.
// Against a slowed pyftpdlib on loopback.
#include "MainWindowFixture.h"
#include "ui/commands/CommandActions.h"
#include "ui/app/LocalSide.h"

#include "engine/transfer/TransferQueue.h"
#include "tests/ui/transferwindows/ThrottledServer.h"
#include "ui/model/SiteConnection.h"

#include <QAbstractButton>
#include <QSignalSpy>

#include <filesystem>
#include <fstream>

using namespace ui;
using transferwindowstest::ThrottledServer;

namespace {

constexpr long SendLimit = 128 * 1024;
constexpr size_t FileSize = 384 * 1024; // about three seconds at the limit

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
        EXPECT_TRUE(
            QTest::qWaitFor([] { return engine::TransferQueues().CountInState(engine::isBusy) == 0; }, 30000));
        server.reset();
    }

    // Opens a second host tab, connects it and starts downloading slow.bin from it
    // into the local pane; the pane, once bytes arrive.
    THostView* StartSlowDownload()
    {
        window->Commands().Run(ui::TCommandId::HostNew);
        EXPECT_EQ(HostTabs()->count(), 2);
        QSignalSpy states(window.get(), &TfrmMain::hostStateReported);
        TSiteConnection site = LoopbackSite(*server);
        site.LocalFolders[0] = server->local().string();
        window->ConnectToSite(site, false);
        THostView* pane = window->CurrentHostView();
        const bool listed = WaitForListing(states, pane, 1);
        if (!listed)
            return nullptr;
        pane->SelectItem(0);
        if (!pane->TransferTo(window->CurrentLocalView()))
            return nullptr;
        const bool arriving = QTest::qWaitFor(
            [&] {
                return engine::TransferQueues().CountInState(engine::isBusy) == 1 && ArrivedBytes() > 0;
            },
            20000);
        return arriving ? pane : nullptr;
    }

    uintmax_t ArrivedBytes() const
    {
        std::error_code ec;
        const uintmax_t size = std::filesystem::file_size(server->local() / "slow.bin", ec);
        return ec ? 0 : size;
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

TEST_P(MainWindowClosingMidTransfer, ClosingTheHostTabLeavesTheQueueWithoutThePane)
{
    THostView* pane = StartSlowDownload();
    ASSERT_NE(pane, nullptr);
    QPointer<engine::TTransferItems> queue = BusyQueue();
    ASSERT_TRUE(queue);
    QPointer<THostView> watched(pane);

    auto* close = Find<QAbstractButton>("btnHostClose");
    ASSERT_NE(close, nullptr);
    close->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, 30000)) << "the page goes on the next turn";
    EXPECT_EQ(HostTabs()->count(), 1);

    // The item keeps reporting (progress, log, its end) with the pane gone; the
    // queue frees itself once nothing runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.isNull(); }, 20000));
    EXPECT_EQ(engine::TransferQueues().CountInState(engine::isBusy), 0);
    if (!GetParam()) {
        EXPECT_EQ(ArrivedBytes(), FileSize) << "a download on the queue's own connection finishes";
    }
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
