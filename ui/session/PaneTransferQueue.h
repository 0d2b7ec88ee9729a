#pragma once
// A host pane's transfer queue as the pane sees it: the engine's queue behind the
// small interface the pane calls. The adapter lives as long as the queue (it is the
// queue's child); the queue forgets the pane's lease when the pane releases it, and
// in any case when the pane, and its lease, go before it.
#include "engine/transfer/TransferQueue.h"
#include "ui/session/PaneQueue.h"

#include <QObject>
#include <QPointer>

namespace ui {

class TPaneTransferQueue : public QObject, public TPaneQueue {
public:
    // Makes a queue in TransferQueues() captioned with Caption, holding the lease on
    // its pane's connection (the queue forgets it when the pane lets go, or when the
    // lease goes with its pane).
    TPaneTransferQueue(engine::TConnectionLease& Lease, const std::string& Caption);

    bool Add(std::unique_ptr<engine::TTransferItem>& Item) override;
    void RunNext() override;
    void ReportFinished() override;
    bool HasWork() const override;
    void CancelWaiting() override;
    bool AbortRunning() override;
    void Release() override;
    // The queue itself (null once it has freed itself).
    engine::TTransferItems* Items() const override { return FQueue.data(); }

private:
    QPointer<engine::TTransferItems> FQueue;
};

// The engine's queue behind a pane's TPaneQueue, or null (tests reach through it).
engine::TTransferItems* EngineQueueOf(TPaneQueue* Queue);

// Every waiting item of Queue is set to cancelled (its commands queued ahead on a
// connection leave it).
void CancelWaitingItems(engine::TTransferItems& Queue);
// Aborts Queue's running item (one being flushed ends on its own); false when none runs.
bool AbortRunningItem(engine::TTransferItems& Queue);
// Both, for every queue of TransferQueues(): nothing waits, and what runs ends.
void CancelAllTransfers();

} // namespace ui
