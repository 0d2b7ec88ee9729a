// The lease on a host pane's connection: the pane's uses wait while the queue runs
// on the connection, are granted once it has stepped off, and wake the queue (or
// not) when they give the connection back. A real queue with quiet connections.
#include "TransferTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace transfertest;

namespace {

class LeaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        enginetest::EnsureApp();
        queue = new TTransferItems();
        // The queue uses the pane's lease and is the queue the pane starts, so the pane's wake
        // counters record what the queue does with the connection.
        queue->UseLease(&pane.lease);
        pane.queueToStart = queue;
    }
    void TearDown() override
    {
        // queue is a QPointer, so it is null if the test already deleted the queue; Pump then runs
        // any events still waiting.
        delete queue.data();
        Pump();
    }

    // The raw pointer lets the test follow the item's State after the queue takes it; Add must
    // return zero or more.
    TTransferItem* add(const std::string& name)
    {
        std::unique_ptr<TTransferItem> item = NewDownload(name);
        TTransferItem* raw = item.get();
        EXPECT_GE(queue->Add(item), 0);
        return raw;
    }
    void finishRunning()
    {
        // A successful ResumeDownload completion on the pane's connection ends the running item
        // once Pump delivers it.
        PostCompleted(pane.connection, TFTPCommand::ResumeDownload, true);
        Pump();
    }

    RecordingWindows windows;
    FakePane pane;
    QPointer<TTransferItems> queue;
};

TEST_F(LeaseTest, AListingWaitsForTheQueueIsGrantedWhenItStepsOffAndWakesItOnlyForAFolder)
{
    struct Case {
        TLeaseUse use;
        int queueWokenOnGiveBack; // a walk's listing leaves that to the walk
    } cases[] = {{TLeaseUse::Folder, 1}, {TLeaseUse::WalkListing, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.use));
        // Clearing the queue and resetting the counters lets the second case start as the first
        // did.
        queue->Clear();
        pane.paneWoken = pane.queueWoken = 0;
        TTransferItem* running = add("a.bin");
        ASSERT_EQ(running->State(), isBusy);
        ASSERT_TRUE(queue->HoldsPaneConnection());
        EXPECT_TRUE(pane.lease.QueueOnIt());

        // A walk lists within its batch, whose items run between its listings.
        if (c.use == TLeaseUse::WalkListing)
            pane.lease.BeginBatch(true);
        pane.lease.Ask(c.use);
        EXPECT_TRUE(pane.lease.Waits(c.use));
        EXPECT_TRUE(pane.lease.PaneWantsIt());
        // b.bin is added while the pane waits, so the test can see the queue hold it back once
        // a.bin ends.
        TTransferItem* next = add("b.bin");
        EXPECT_FALSE(pane.lease.Grant(c.use)) << "refused while an item runs on the connection";
        EXPECT_TRUE(pane.lease.Waits(c.use));

        // The item ends; the queue starts nothing more on the connection and says so.
        finishRunning();
        EXPECT_EQ(running->State(), isDone);
        EXPECT_EQ(next->State(), isPending);
        // The queue wakes the pane when it steps off; QueueOff is what lets Grant succeed.
        EXPECT_GE(pane.paneWoken, 1);
        EXPECT_TRUE(pane.lease.QueueOff());
        ASSERT_TRUE(pane.lease.Grant(c.use));
        EXPECT_TRUE(pane.lease.Holds(c.use));
        EXPECT_FALSE(pane.lease.Waits(c.use));
        EXPECT_FALSE(queue->ProcessNext()) << "the queue waits while the pane holds it";
        EXPECT_EQ(next->State(), isPending);

        pane.lease.GiveBack(c.use);
        EXPECT_FALSE(pane.lease.Asked(c.use));
        EXPECT_FALSE(pane.lease.PaneWantsIt());
        EXPECT_EQ(pane.queueWoken, c.queueWokenOnGiveBack);
        if (c.queueWokenOnGiveBack == 0)
            queue->ProcessNext(); // the walk's next item starts it
        pane.lease.EndBatch();
        EXPECT_EQ(next->State(), isBusy);
        finishRunning();
        EXPECT_EQ(next->State(), isDone);
    }
}

TEST_F(LeaseTest, ThePanesOwnDownloadsKeepTheQueueWaitingUntilTheyGiveItBack)
{
    // The lease is taken before any item exists, so the first item added stays pending and the
    // queue wakes the pane to say it waits.
    pane.lease.Take(TLeaseUse::Actions);
    EXPECT_TRUE(pane.lease.TakenForActions());
    TTransferItem* item = add("a.bin");
    EXPECT_EQ(item->State(), isPending);
    EXPECT_FALSE(pane.lease.QueueOnIt());
    EXPECT_GE(pane.paneWoken, 1) << "the queue says it waits";

    pane.lease.GiveBack(TLeaseUse::Actions);
    EXPECT_EQ(pane.queueWoken, 1);
    EXPECT_FALSE(pane.lease.TakenForActions());
    EXPECT_EQ(item->State(), isBusy);
    EXPECT_TRUE(pane.lease.QueueOnIt());

    pane.lease.GiveBack(TLeaseUse::Actions); // given back twice: nobody is woken again
    EXPECT_EQ(pane.queueWoken, 1);
}

// Per the table, a batch that does not share makes the pane want the connection. A sharing batch
// does so only with a walk listing asked inside it, and a folder ask always does. After EndBatch
// only the folder ask still counts.
TEST_F(LeaseTest, ABatchKeepsTheQueueOffUnlessItSharesTheConnectionBetweenListings)
{
    struct Case {
        bool building, shares, walkListing, folder;
        bool paneWantsIt;
    } cases[] = {
        {false, false, false, false, false}, {true, false, false, false, true}, {true, true, false, false, false},
        {true, true, true, false, true},     {false, false, false, true, true}, {false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.building << c.shares << c.walkListing << c.folder);
        // Each case uses a fresh lease rather than the pane's, so no queue takes part.
        TConnectionLease lease;
        if (c.building)
            lease.BeginBatch(c.shares);
        if (c.walkListing)
            lease.Ask(TLeaseUse::WalkListing);
        if (c.folder)
            lease.Ask(TLeaseUse::Folder);
        EXPECT_EQ(lease.PaneWantsIt(), c.paneWantsIt);
        lease.EndBatch();
        EXPECT_EQ(lease.PaneWantsIt(), c.folder);
    }
}

TEST_F(LeaseTest, AQueueThatGoesWakesTheWaitingPaneAndALeaseThatGoesIsForgotten)
{
    add("a.bin");
    pane.lease.Ask(TLeaseUse::WalkListing);
    ASSERT_FALSE(pane.lease.Grant(TLeaseUse::WalkListing));
    const int before = pane.paneWoken;
    // Deleting the queue wakes the waiting pane, and with no queue on the connection, Grant
    // succeeds. The QPointer becomes null, so TearDown deletes only the queue made below.
    delete queue.data();
    EXPECT_GT(pane.paneWoken, before);
    EXPECT_TRUE(pane.lease.Grant(TLeaseUse::WalkListing));

    // A lease destroyed before its queue leaves the queue's Lease null, so the queue keeps no
    // dangling pointer.
    queue = new TTransferItems();
    {
        TConnectionLease shortLived;
        queue->UseLease(&shortLived);
        EXPECT_EQ(queue->Lease(), &shortLived);
    }
    EXPECT_EQ(queue->Lease(), nullptr);
}

} // namespace
