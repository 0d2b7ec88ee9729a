#pragma once
// A host pane's transfer queue as the pane sees it: the engine's queue behind the
// small interface the pane calls. The adapter lives as long as the queue (it is the
// queue's child); the queue forgets the pane when the pane releases it, and in any
// case when the pane object goes before it.
#include "engine/transfer/TransferQueue.h"
#include "ui/session/PaneQueue.h"

#include <QObject>
#include <QPointer>

namespace ui {

class TPaneTransferQueue : public QObject, public TPaneQueue {
public:
    // Makes a queue in TransferQueues() for Pane, captioned with Caption.
    TPaneTransferQueue(engine::TTransferPane& Pane, QObject& PaneObject, const std::string& Caption);

    // The queue itself (null once it has freed itself).
    engine::TTransferItems* Items() const { return FQueue.data(); }

    bool HasWork() const override;
    void CancelWaiting() override;
    bool AbortRunning() override;
    void Release() override;

private:
    QPointer<engine::TTransferItems> FQueue;
};

// The adapter behind a pane's TPaneQueue, or null for another kind of queue.
engine::TTransferItems* EngineQueueOf(TPaneQueue* Queue);

// Every waiting item of Queue is set to cancelled (its commands queued ahead on a
// connection leave it).
void CancelWaitingItems(engine::TTransferItems& Queue);
// Aborts Queue's running item (one being flushed ends on its own); false when none runs.
bool AbortRunningItem(engine::TTransferItems& Queue);
// Both, for every queue of TransferQueues(): nothing waits, and what runs ends.
void CancelAllTransfers();

} // namespace ui
