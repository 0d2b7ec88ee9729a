// A host pane lets go of its transfer queue (it is closing, or has disconnected)
// while an item still runs: from that moment nothing in the queue points at the
// pane (its pointer, its handlers, its connection), whether the pane object is
// freed at once or later. The connections are quiet stand-ins: the test delivers
// their events through the real message path.
#include "tests/engine/transfer/TransferTestSupport.h"
#include "ui/session/PaneTransferQueue.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace transfertest;

namespace {

class PaneQueueRelease : public ::testing::Test {
protected:
    void SetUp() override
    {
        enginetest::EnsureApp();
        pane = std::make_unique<FakePane>();
        auto* adapter = new ui::TPaneTransferQueue(pane->lease, "site");
        paneQueue = adapter;
        queue = adapter->Items();
    }
    void TearDown() override
    {
        delete queue.data();
        Pump();
    }

    TTransferItem* add(std::unique_ptr<TTransferItem> item)
    {
        TTransferItem* raw = item.get();
        EXPECT_GE(queue->Add(item), 0);
        return raw;
    }

    RecordingWindows windows;
    std::unique_ptr<FakePane> pane;
    ui::TPaneQueue* paneQueue = nullptr;
    QPointer<TTransferItems> queue;
};

// The queue runs on the pane's own connection: that connection goes with the pane,
// so the running item ends now, the pane gets its handlers back at once, and what
// waits runs on a connection of the queue's own.
TEST_F(PaneQueueRelease, OnThePaneConnectionTheRunningItemEndsAndThePaneKeepsItsEvents)
{
    pane->single = true;
    TTransferItem* running = add(NewDownload("a.bin"));
    TTransferItem* waiting = add(NewDownload("b.bin"));
    QPointer<TFTPComponent> c = pane->connection;
    ASSERT_EQ(queue->Connection(), c.data());
    ASSERT_EQ(running->State(), isBusy);

    paneQueue->Release();
    ASSERT_FALSE(queue.isNull());
    EXPECT_EQ(queue->Lease(), nullptr);
    EXPECT_FALSE(queue->HoldsPaneConnection());
    EXPECT_NE(queue->Connection(), c.data());

    // The events of the pane's own commands are the pane's, not an item's.
    PostUnlistenedEvent(c, events::Log{"pane's own", TLogType::Reply});
    Pump();
    ASSERT_FALSE(pane->log.empty());
    EXPECT_EQ(pane->log.back(), "pane's own");
    for (const TQueueLogLine& line : queue->LogLines)
        EXPECT_NE(line.Text, "pane's own");
    EXPECT_EQ(running->State(), isCancelled);
    ASSERT_FALSE(queue->LogLines.empty());
    EXPECT_EQ(queue->LogLines.back().Text, "The host pane was closed; \"a.bin\" was not finished.");

    // The pane and its connection go; the waiting item runs without them.
    pane.reset();
    Pump();
    ASSERT_FALSE(queue.isNull()) << "an item still waits";
    EXPECT_EQ(waiting->State(), isBusy);
    ASSERT_NE(queue->Connection(), nullptr);
    EXPECT_FALSE(queue->Connection()->HasOwner()) << "a connection of the queue's own";
    PostCompleted(queue->Connection(), TFTPCommand::ResumeDownload, true);
    Pump();
    EXPECT_TRUE(queue.isNull()) << "the released queue frees itself once idle";
}

// The queue runs on a connection of its own: the running item goes on after the
// pane has gone, and none of its events (log-in, refusal, end) reaches the pane.
TEST_F(PaneQueueRelease, OnItsOwnConnectionTheItemFinishesWithoutThePane)
{
    pane->single = false;
    TTransferItem* running = add(NewDownload("a.bin"));
    TFTPComponent* own = queue->Connection();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own, pane->connection.data());

    paneQueue->Release();
    ASSERT_FALSE(queue.isNull());
    EXPECT_EQ(queue->Lease(), nullptr) << "cut when the pane lets go, not when its object is freed";
    pane.reset();

    PostLog(own, "still running");
    PostProgress(own, psRunning, 40);
    Pump();
    ASSERT_FALSE(queue.isNull());
    EXPECT_EQ(running->State(), isBusy);
    EXPECT_EQ(running->BytesCopied, 40);
    PostCompleted(own, TFTPCommand::ResumeDownload, true);
    Pump();
    EXPECT_TRUE(queue.isNull());
}

// Released with nothing to do, the queue goes at once.
TEST_F(PaneQueueRelease, AnIdleQueueGoesAtOnce)
{
    paneQueue->Release();
    EXPECT_TRUE(queue.isNull());
}

} // namespace
