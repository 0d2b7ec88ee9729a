#include "ui/views/HostConnectionShare.h"

#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferQueue.h"
#include "ui/model/PaneState.h"
#include "ui/model/PaneStatusText.h"
#include "ui/session/PaneTransferQueue.h"
#include "ui/views/HostView.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace ui {

THostConnectionShare::THostConnectionShare(THostView& Pane, IConnectionSharePane& Own) : FPane(Pane), FOwn(Own)
{
    // A folder that waits for the connection looks again whenever something it waits on changes.
    QObject::connect(&FPane, &THostView::StateChanged, &FPane, [this] { PostFolderCheck(); });
}

engine::TFTPComponent* THostConnectionShare::PaneConnection() const
{
    return FPane.Connection().Component();
}

bool THostConnectionShare::SingleConnectionOnly() const
{
    return FPane.Options().SingleConnectionsOnly;
}

void THostConnectionShare::QueueMayGo()
{
    StartQueue();
}

void THostConnectionShare::PaneMayGo()
{
    // A walk or a folder waiting for the connection looks again.
    PostDisconnectCheck();
    emit FPane.StateChanged();
}

void THostConnectionShare::QueueOnItChanged(bool)
{
    // The commands that wait for the connection follow (a state report once the
    // queue's step is over).
    PostDisconnectCheck();
    QTimer::singleShot(0, &FPane, [this] { ReportSelectionState(usRefresh); });
}

void THostConnectionShare::ItemLoggedIn(engine::TFTPComponent*)
{
    // Its next listing works.
    FPane.ListView()->setEnabled(true);
}

void THostConnectionShare::ReportSelectionState(int State)
{
    FOwn.ReportPaneState(State, static_cast<int>(FPane.SelectedItems().size()));
}

// ---- the queue -------------------------------------------------------------

TPaneQueue* THostConnectionShare::GetTransferItems()
{
    if (!FQueue)
        FQueue = FPane.NewQueue ? FPane.NewQueue(FPane) : new TPaneTransferQueue(FLease, FPane.SiteName());
    return FQueue;
}

engine::TTransferItems* THostConnectionShare::EngineQueue() const
{
    return FQueue ? FQueue->Items() : nullptr;
}

bool THostConnectionShare::QueueHasWork() const
{
    return FQueue && FQueue->HasWork();
}

bool THostConnectionShare::QueueRunsOnConnection() const
{
    const engine::TTransferItems* queue = EngineQueue();
    return FLease.QueueOnIt() && queue && queue->GetStateCount(engine::isBusy) > 0;
}

void THostConnectionShare::PostDisconnectCheck()
{
    // After the queue's step is over: its next item may be logging in already.
    QTimer::singleShot(0, &FPane, [this] { FOwn.DisconnectOnceQueueLetsGo(); });
}

void THostConnectionShare::ReleaseQueue()
{
    if (TPaneQueue* queue = std::exchange(FQueue, nullptr))
        queue->Release();
}

void THostConnectionShare::EndQueueForClose()
{
    FQueueEnded = true;
    if (!FQueue)
        return;
    FQueue->CancelWaiting();
    FQueue->AbortRunning();
}

bool THostConnectionShare::CancelQueueOnConnection()
{
    if (!FLease.QueueOnIt() || !FQueue)
        return true;
    QPointer<THostView> self(&FPane);
    if (FPane.Hooks.ShowStatus)
        FPane.Hooks.ShowStatus("Cancelling all pending files...");
    FQueue->CancelWaiting();
    FQueue->AbortRunning();
    if (FPane.Hooks.ListFinished)
        FPane.Hooks.ListFinished(FQueue);
    return !self.isNull();
}

bool THostConnectionShare::AbortQueueOnConnection()
{
    return FLease.QueueOnIt() && FQueue && FQueue->AbortRunning();
}

bool THostConnectionShare::AddToQueue(std::unique_ptr<engine::TTransferItem> Item)
{
    if (FQueueEnded)
        return false; // a walk still on the stack of a closed tab's pane
    TPaneQueue* queue = GetTransferItems();
    // A refused item (a duplicate of a waiting one) is freed here.
    const bool added = queue && queue->Add(Item);
    if (added && FLease.Building() && ++FBatchQueued == 1 && FLease.BatchSharesConnection()
        && FPane.Hooks.ShowTransferWindow) {
        // Its items start while the walk goes on: the transfer window shows them now,
        // from the event loop rather than in the middle of the walk.
        QMetaObject::invokeMethod(
            &FPane,
            [this] {
                if (FPane.Hooks.ShowTransferWindow && QueueHasWork())
                    FPane.Hooks.ShowTransferWindow();
            },
            Qt::QueuedConnection);
    }
    return added;
}

void THostConnectionShare::BeginBuilding(bool WalkSharesConnection)
{
    // The transfer windows hear of no end while a batch is built: a run going on now
    // that ends meanwhile is reported once the batch is built.
    FQueueRanWhenBuildBegan = QueueHasWork();
    // Sharing, its items start as they are queued: it lists nothing on the server (a
    // walk of local folders), or asks the lease for each folder it lists (a download's
    // walk); else the queue stays off the connection until the batch is built.
    FLease.BeginBatch(WalkSharesConnection);
}

void THostConnectionShare::EndBuilding()
{
    FLease.EndBatch();
}

void THostConnectionShare::StartQueue()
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
    if (QueueHasWork() && FPane.Hooks.ShowTransferWindow) {
        QPointer<THostView> self(&FPane);
        FPane.Hooks.ShowTransferWindow();
        if (!self || FQueue != queue)
            return;
    }
    queue->RunNext();
}

TTransferBatch THostConnectionShare::TransferBatch(uint8_t Direction, const std::string& DestFolder,
                                                   engine::TTransferDestView* SourceView,
                                                   engine::TTransferDestView* DestView)
{
    TTransferBatch batch;
    batch.Login = FPane.Connection().Record;
    batch.Direction = Direction;
    batch.DestFolder = DestFolder;
    // A host folder goes to the server in the server's own form.
    if (Direction == engine::tdDownload)
        batch.SourceFolderOf = [this](const std::string& Folder) { return FPane.RemoteFolderPath(Folder); };
    batch.SourceView = SourceView;
    batch.DestView = DestView;
    return batch;
}

// ---- the action downloads --------------------------------------------------

bool THostConnectionShare::ConnectionFreeForActions() const
{
    return FActionReason == 0 && !FLease.QueueOnIt();
}

void THostConnectionShare::TakeConnectionForActions(TTransferReason Reason)
{
    FActionReason = static_cast<int>(Reason);
    FLease.Take(engine::TLeaseUse::Actions);
    ReportSelectionState(usRefresh); // commands needing the connection go off
}

void THostConnectionShare::GiveConnectionBackFromActions()
{
    FActionReason = 0;
    QPointer<THostView> self(&FPane);
    ReportSelectionState(usRefresh);
    if (self)
        FLease.GiveBack(engine::TLeaseUse::Actions); // a waiting queue goes on
}

// ---- a folder the user opened ----------------------------------------------

bool THostConnectionShare::QueueHoldsConnection() const
{
    return FLease.QueueOnIt() && !FLease.Asked(engine::TLeaseUse::WalkListing)
           && !FLease.Holds(engine::TLeaseUse::Folder);
}

bool THostConnectionShare::OpenWhenConnectionFree(const std::string& Path)
{
    // A walk builds its batch from the folder shown: nothing else is opened meanwhile.
    if (FLease.Building()) {
        FPane.UpdateTree();
        return false;
    }
    // The queue runs its transfers on the connection: the folder opens once the files
    // running or queued ahead there have ended (the queue starts no others until it
    // is shown), and the pane is busy until then.
    QPointer<THostView> self(&FPane);
    FOwn.ReportPaneState(usBusy, 0);
    if (!self)
        return false;
    FOwn.AwaitFolder(Path);
    FFolderWaiting = Path;
    FLease.Ask(engine::TLeaseUse::Folder);
    FPane.UpdateTree();
    FPane.AddLog("Opening " + FPane.RemoteFolderPath(Path) + " when the transfer on this connection has ended.",
                 engine::TLogType::Info);
    if (self)
        PostFolderCheck(); // the queue may be between two files already
    return true;
}

void THostConnectionShare::PostFolderCheck()
{
    if (!FFolderWaiting || FFolderCheckPosted)
        return;
    FFolderCheckPosted = true;
    QTimer::singleShot(0, &FPane, [this] {
        FFolderCheckPosted = false;
        CheckWaitingFolder();
    });
}

void THostConnectionShare::CheckWaitingFolder()
{
    if (!FFolderWaiting)
        return;
    const std::string path = *FFolderWaiting;
    QPointer<THostView> self(&FPane);
    if (FLease.Holds(engine::TLeaseUse::Folder)) {
        const std::optional<bool> outcome = FOwn.FolderOutcome(path, FFolderFailuresBefore);
        if (!outcome)
            return;
        // Listed, or it cannot be: the queue has the connection back.
        if (*outcome && FPane.GetFolder() != path)
            FPane.ChangeFolder(path); // listed for another folder than the one shown: shown now
        if (self)
            DropWaitingFolder();
        return;
    }
    if (!FPane.Connection().Connected()) {
        DropWaitingFolder();
        return;
    }
    // Nothing of the queue runs on the connection or is queued ahead on it any more.
    if (!FLease.Grant(engine::TLeaseUse::Folder))
        return;
    FOwn.EndFolderWait(true);
    FFolderFailuresBefore = FOwn.Failures();
    const bool started = FPane.ChangeFolder(path);
    if (!self)
        return;
    if (!started)
        DropWaitingFolder();
    else
        PostFolderCheck(); // a listing at hand is shown already
}

void THostConnectionShare::DropWaitingFolder()
{
    if (!FFolderWaiting)
        return;
    const bool listing = FLease.Holds(engine::TLeaseUse::Folder);
    FFolderWaiting.reset();
    QPointer<THostView> self(&FPane);
    if (!listing) {
        // Given up before it had the connection: the rows shown are still the folder's.
        FOwn.EndFolderWait(false);
        ReportSelectionState(usIdle);
        if (!self)
            return;
    }
    FLease.GiveBack(engine::TLeaseUse::Folder); // the queue goes on
}

bool THostConnectionShare::DropFolderStillWaiting()
{
    if (!FFolderWaiting || FLease.Holds(engine::TLeaseUse::Folder))
        return false;
    DropWaitingFolder();
    return true;
}

// ---- a walk's listing ------------------------------------------------------

bool THostConnectionShare::ListForWalk(const std::string& PathIn)
{
    const std::string Path = IncludeSeperator(PathIn, FPane.Seperator());
    // A listing at hand is shown without the connection.
    if (FPane.FolderCache().HasListing(Path))
        return FPane.ChangeFolderAndWait(Path);
    QPointer<THostView> self(&FPane);
    FLease.Ask(engine::TLeaseUse::WalkListing);
    // The pane does not go busy for the walk's folders: what needs the connection
    // goes off while the walk lists on it, and on again after.
    ReportSelectionState(usRefresh);
    if (!self)
        return false;
    // The queue starts nothing more on the connection; what runs there or is queued
    // ahead on it ends first. The queue says when it stops, and so does the connection
    // when it closes.
    auto mayList = [&] { return FLease.Grant(engine::TLeaseUse::WalkListing) || !FPane.Connection().Connected(); };
    if (!mayList()) {
        QEventLoop loop;
        QObject::connect(&FPane, &THostView::StateChanged, &loop, [&] {
            if (mayList())
                loop.quit();
        });
        QObject::connect(&FPane, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
        if (!self)
            return false;
    }
    const bool listed = FPane.ChangeFolderAndWait(Path);
    if (!self)
        return false;
    FLease.GiveBack(engine::TLeaseUse::WalkListing);
    FOwn.EndWalkListing();
    ReportSelectionState(usRefresh);
    return listed;
}

// ---- what the jobs ask of the pane -----------------------------------------

ITransferJobPane& THostConnectionShare::JobPane()
{
    return FPane;
}

THostConnection& THostConnectionShare::Connection() const
{
    return FPane.Connection();
}

std::string THostConnectionShare::RemoteFolderPath(const std::string& Folder) const
{
    return FPane.RemoteFolderPath(Folder);
}

void THostConnectionShare::AddLog(const std::string& Message, engine::TLogType Type)
{
    FPane.AddLog(Message, Type);
}

std::string THostConnectionShare::LastErrorLine() const
{
    return FPane.LastErrorLine();
}

void THostConnectionShare::TellDownloadLeftOut(const std::string& Name, const std::string& Reason)
{
    if (FPane.Hooks.DownloadLeftOut)
        FPane.Hooks.DownloadLeftOut(Name, Reason);
}

std::vector<std::string> THostConnectionShare::ShownListingLeftOutNames() const
{
    return FPane.ShownListingLeftOutNames();
}

unsigned THostConnectionShare::FailureCount() const
{
    return FOwn.Failures();
}

void THostConnectionShare::ReportJobState(int State)
{
    ReportSelectionState(State);
}

void THostConnectionShare::Pump()
{
    FOwn.PumpEvents();
}

bool THostConnectionShare::UploadsShownFilesOnly() const
{
    return FPane.AutomationMode;
}

} // namespace ui
