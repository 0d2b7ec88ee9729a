#include "ui/session/PaneTransferQueue.h"

#include "engine/core/FTPComponent.h"

#include <vector>

namespace ui {

TPaneTransferQueue::TPaneTransferQueue(engine::TConnectionLease& Lease, const std::string& Caption)
{
    engine::TTransferItems* queue = engine::TransferQueues().NewQueue();
    queue->UseLease(&Lease);
    queue->SetCaption(Caption);
    setParent(queue);
    FQueue = queue;
}

bool TPaneTransferQueue::Add(std::unique_ptr<engine::TTransferItem>& Item)
{
    return FQueue && FQueue->Add(Item) >= 0;
}

void TPaneTransferQueue::RunNext()
{
    if (FQueue)
        FQueue->ProcessNext();
}

void TPaneTransferQueue::ReportFinished()
{
    if (FQueue)
        engine::TransferWindows().ListFinished(FQueue);
}

bool TPaneTransferQueue::HasWork() const
{
    return FQueue && (FQueue->GetStateCount(engine::isPending) > 0 || FQueue->GetStateCount(engine::isBusy) > 0);
}

void TPaneTransferQueue::CancelWaiting()
{
    if (FQueue)
        CancelWaitingItems(*FQueue);
}

bool TPaneTransferQueue::AbortRunning()
{
    return FQueue && AbortRunningItem(*FQueue);
}

void TPaneTransferQueue::Release()
{
    // The pane is closing or has disconnected: its pointer, its handlers and its
    // connection are taken out of the queue now, not when the pane object is gone.
    if (!FQueue)
        return;
    FQueue->LeavePane();
    FQueue->Release(); // frees itself now, or after its running item
}

engine::TTransferItems* EngineQueueOf(TPaneQueue* Queue)
{
    return Queue ? Queue->Items() : nullptr;
}

void CancelWaitingItems(engine::TTransferItems& Queue)
{
    // What the engine runs ahead of the window is cut, not left to run to its end.
    Queue.StopQueuedAhead();
    QPointer<engine::TTransferItems> queue(&Queue);
    // A state change reaches the transfer windows, which may change the list.
    for (int i = 0; queue && i < queue->GetCount(); ++i) {
        engine::TTransferItem* item = queue->GetItem(i);
        if (item && item->State() == engine::isPending)
            item->SetState(engine::isCancelled);
    }
}

bool AbortRunningItem(engine::TTransferItems& Queue)
{
    engine::TTransferItem* running = Queue.FirstInState(engine::isBusy);
    if (!running)
        return false;
    running->Abort();
    return true;
}

void CancelAllTransfers()
{
    std::vector<QPointer<engine::TTransferItems>> queues;
    const engine::TTransferItemsList& list = engine::TransferQueues();
    for (int i = 0; i < list.GetCount(); ++i)
        queues.emplace_back(list.GetItem(i));
    // Every queue's waiting items first, so the end of an aborted item finds nothing to start.
    for (const QPointer<engine::TTransferItems>& queue : queues)
        if (queue)
            CancelWaitingItems(*queue);
    for (const QPointer<engine::TTransferItems>& queue : queues)
        if (queue)
            AbortRunningItem(*queue);
}

} // namespace ui
