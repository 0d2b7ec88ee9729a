// The host pane's side of sharing its connection with its queue: the batches its
// transfer jobs build, their items queued, and the action downloads' turn on it.
#include "ui/views/HostView.h"

#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferQueue.h"
#include "ui/model/PaneState.h"

#include <QPointer>

#include <utility>

namespace ui {

TTransferBatch THostView::TransferBatch(uint8_t Direction, const std::string& DestFolder,
                                        engine::TTransferDestView* SourceView, engine::TTransferDestView* DestView)
{
    TTransferBatch batch;
    batch.Login = FConnection->Record;
    batch.Direction = Direction;
    batch.DestFolder = DestFolder;
    // A host folder goes to the server in the server's own form.
    if (Direction == engine::tdDownload)
        batch.SourceFolderOf = [this](const std::string& Folder) { return RemoteFolderPath(Folder); };
    batch.SourceView = SourceView;
    batch.DestView = DestView;
    return batch;
}

bool THostView::AddToQueue(std::unique_ptr<engine::TTransferItem> Item)
{
    if (FQueueEnded)
        return false; // a walk still on the stack of a closed tab's pane
    TPaneQueue* queue = GetTransferItems();
    // A refused item (a duplicate of a waiting one) is freed here.
    const bool added = queue && queue->Add(Item);
    if (added && Building() && ++FBatchQueued == 1 && FLease.BatchSharesConnection() && Hooks.ShowTransferWindow) {
        // Its items start while the walk goes on: the transfer window shows them now,
        // from the event loop rather than in the middle of the walk.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (Hooks.ShowTransferWindow && QueueHasWork())
                    Hooks.ShowTransferWindow();
            },
            Qt::QueuedConnection);
    }
    return added;
}

bool THostView::QueueHasWork() const
{
    return FQueue && FQueue->HasWork();
}

void THostView::BeginBuilding(bool WalkSharesConnection)
{
    // The transfer windows hear of no end while a batch is built: a run going on now
    // that ends meanwhile is reported once the batch is built.
    FQueueRanWhenBuildBegan = QueueHasWork();
    // Sharing, its items start as they are queued: it lists nothing on the server (a
    // walk of local folders), or asks the lease for each folder it lists (a download's
    // walk); else the queue stays off the connection until the batch is built.
    FLease.BeginBatch(WalkSharesConnection);
}

void THostView::EndBuilding()
{
    FLease.EndBatch();
}

bool THostView::ConnectionFreeForActions() const
{
    return FActionReason == 0 && !FLease.QueueOnIt();
}

void THostView::TakeConnectionForActions(TTransferReason Reason)
{
    FActionReason = static_cast<int>(Reason);
    FLease.Take(engine::TLeaseUse::Actions);
    ReportState(usRefresh, static_cast<int>(SelectedItems().size())); // commands needing the connection go off
}

void THostView::GiveConnectionBackFromActions()
{
    FActionReason = 0;
    QPointer<THostView> self(this);
    ReportState(usRefresh, static_cast<int>(SelectedItems().size()));
    if (self)
        FLease.GiveBack(engine::TLeaseUse::Actions); // a waiting queue goes on
}

void THostView::StartQueue()
{
    const int batchQueued = std::exchange(FBatchQueued, 0);
    const bool ranWhenBuildBegan = std::exchange(FQueueRanWhenBuildBegan, false);
    TPaneQueue* queue = FQueue;
    if (!queue || FQueueEnded)
        return;
    if ((batchQueued > 0 || ranWhenBuildBegan) && !QueueHasWork()) {
        // The run ended while the batch was built (every item of the batch, or the
        // run the batch was added to): it ends here, as the transfer windows heard of
        // no end meanwhile.
        queue->ReportFinished();
        return;
    }
    // The progress window was made when the items were added; the hook shows it.
    if (QueueHasWork() && Hooks.ShowTransferWindow) {
        QPointer<THostView> self(this);
        Hooks.ShowTransferWindow();
        if (!self || FQueue != queue)
            return;
    }
    queue->RunNext();
}

} // namespace ui
