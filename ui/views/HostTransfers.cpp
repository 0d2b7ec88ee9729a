// The host pane's side of sharing its connection with its queue: the batches its
// transfer jobs build, their items queued, and the action downloads' turn on it.
#include "ui/views/HostView.h"

#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferQueue.h"
#include "ui/model/PaneState.h"
#include "ui/session/PaneTransferQueue.h"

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
    engine::TTransferItems* queue = EngineQueueOf(GetTransferItems());
    // A refused item (a duplicate of a waiting one) is freed here.
    const bool added = queue && queue->Add(Item) >= 0;
    if (added && FBuilding && ++FBatchQueued == 1 && FWalkSharesConnection && Hooks.ShowTransferWindow) {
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
    const engine::TTransferItems* queue = FQueue ? EngineQueueOf(FQueue) : nullptr;
    return queue && queue->GetStateCount(engine::isPending) + queue->GetStateCount(engine::isBusy) > 0;
}

void THostView::BeginBuilding(bool WalkSharesConnection)
{
    // The transfer windows hear of no end while a batch is built: a run going on now
    // that ends meanwhile is reported once the batch is built.
    FQueueRanWhenBuildBegan = QueueHasWork();
    FBuilding = true;
    FWalkSharesConnection = WalkSharesConnection;
}

void THostView::EndBuilding()
{
    FBuilding = false;
    FWalkSharesConnection = false;
}

void THostView::StartQueue()
{
    const int batchQueued = std::exchange(FBatchQueued, 0);
    const bool ranWhenBuildBegan = std::exchange(FQueueRanWhenBuildBegan, false);
    engine::TTransferItems* queue = FQueue ? EngineQueueOf(FQueue) : nullptr;
    if (!queue || FQueueEnded)
        return;
    if ((batchQueued > 0 || ranWhenBuildBegan) && !QueueHasWork()) {
        // The run ended while the batch was built (every item of the batch, or the
        // run the batch was added to): it ends here, as the transfer windows heard of
        // no end meanwhile.
        engine::TransferWindows().ListFinished(queue);
        return;
    }
    if (QueueHasWork()) {
        engine::TransferWindows().EnsureProgressWindow();
        if (Hooks.ShowTransferWindow) {
            QPointer<THostView> self(this);
            QPointer<engine::TTransferItems> alive(queue);
            Hooks.ShowTransferWindow();
            if (!self || !alive)
                return;
        }
    }
    queue->ProcessNext();
}

bool THostView::ConnectionFreeForActions() const
{
    return FActionReason == 0 && !FTransfersOnViewConnection;
}

void THostView::TakeConnectionForActions(TTransferReason Reason)
{
    FActionReason = static_cast<int>(Reason);
    ReportState(usRefresh, static_cast<int>(SelectedItems().size())); // commands needing the connection go off
}

void THostView::GiveConnectionBackFromActions()
{
    FActionReason = 0;
    QPointer<THostView> self(this);
    ReportState(usRefresh, static_cast<int>(SelectedItems().size()));
    if (self && FQueue)
        StartQueue();
}

} // namespace ui
