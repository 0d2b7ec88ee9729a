#pragma once
// The host pane's side of sharing its connection with its transfer queue and its
// transfer jobs. It owns the lease on the connection (engine/transfer/ConnectionLease.h),
// the pane's queue (made on first use, released on disconnect or when the pane goes,
// ended when its tab closes), a folder the user opened that waits for the queue to
// let the connection go, a walk's listings on the shared connection, the batches the
// jobs build and the action downloads' turn on it. It is the host the pane's jobs run
// for (ITransferJobHost); what is not about sharing it passes on to the pane. The
// pane owns it and drives it; it works on the pane's listing state as its part.
#include "engine/transfer/ConnectionLease.h"
#include "ui/transfer/TransferJobPanes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class THostView;
class TPaneQueue;

// What the share does to its pane beyond the pane's public face: the pane's state
// while a folder opens through the share. The pane implements it privately and
// hands it to the share it makes.
class IConnectionSharePane {
public:
    // The pane is busy until Path (pane form) opens on the connection.
    virtual void AwaitFolder(const std::string& Path) = 0;
    // The wait is over: the pane is not busy; with Opening, the folder is opened now
    // and no earlier failure to open a folder stands.
    virtual void EndFolderWait(bool Opening) = 0;
    // A walk's listing is done: the folder the walk entered is shown.
    virtual void EndWalkListing() = 0;
    // Errors and aborts the pane was told of so far.
    virtual unsigned Failures() const = 0;
    virtual void ReportPaneState(int State, int NumSelected) = 0;
    // Whether the opening of Path ended (listed, or failed since FailuresBefore); nothing while it runs.
    virtual std::optional<bool> FolderOutcome(const std::string& Path, unsigned FailuresBefore) const = 0;
    // Lets the pane's events run (a wait inside a job).
    virtual void PumpEvents() = 0;
    // A disconnect put off while the queue ran on the connection ends now if nothing
    // of the queue runs there any more.
    virtual void DisconnectOnceQueueLetsGo() = 0;

protected:
    ~IConnectionSharePane() = default;
};

// It answers the lease it owns (IConnectionLeaseOwner) for the pane.
class THostConnectionShare : public ITransferJobHost, private engine::IConnectionLeaseOwner {
public:
    // Own: the pane's state that only its share changes.
    THostConnectionShare(THostView& Pane, IConnectionSharePane& Own);
    THostConnectionShare(const THostConnectionShare&) = delete;
    THostConnectionShare& operator=(const THostConnectionShare&) = delete;

    engine::TConnectionLease& Lease() { return FLease; }
    const engine::TConnectionLease& Lease() const { return FLease; }

    // ---- the queue ----
    TPaneQueue* GetTransferItems(); // made on first use through the pane's NewQueue
    engine::TTransferItems* EngineQueue() const;
    TPaneQueue* Queue() const { return FQueue; } // null while the pane has none
    bool QueueHasWork() const;                   // items pending or running in the pane's queue
    // An item of the queue runs (or logs in) on the pane's connection now.
    bool QueueRunsOnConnection() const;
    // The pane looks again, from the event loop, whether a disconnect put off while
    // the queue ran on the connection can end now.
    void PostDisconnectCheck();
    // The pane lets go of its queue (disconnected, or going): the next use makes another.
    void ReleaseQueue();
    // The tab is closing: nothing more is queued or started, what waits is cancelled
    // and the running item cut.
    void EndQueueForClose();
    // Disconnecting while the queue is on the connection: its items are cancelled and
    // the transfer windows told. False when the pane went meanwhile.
    bool CancelQueueOnConnection();
    // Stop: the queue's running item on the connection is aborted; false when the
    // queue is not on it or runs nothing (the connection's own command is aborted then).
    bool AbortQueueOnConnection();

    // ---- a folder the user opened ----
    // The pane's connection is the queue's now (its items run or wait on it).
    bool QueueHoldsConnection() const;
    // A folder that needs the server while the queue holds the connection: the pane
    // goes busy, and the folder opens once the queue lets the connection go.
    bool OpenWhenConnectionFree(const std::string& Path);
    // Whether a folder waits (opened, until it is shown or given up).
    bool FolderWaiting() const { return FFolderWaiting.has_value(); }
    // Drops a waiting open and lets the queue go on (Stop, disconnect).
    void DropWaitingFolder();
    // Stop: a folder still waiting for the connection is given up, and only that
    // (the transfer on the connection goes on). False when none waits so.
    bool DropFolderStillWaiting();

    bool ActionDownloading() const { return FActionReason != 0; }

    // ---- ITransferJobHost ----
    ITransferJobPane& JobPane() override;
    THostConnection& Connection() const override;
    std::string RemoteFolderPath(const std::string& Folder) const override;
    void AddLog(const std::string& Message, engine::TLogType Type) override;
    std::string LastErrorLine() const override;
    void TellDownloadLeftOut(const std::string& Name, const std::string& Reason) override;
    std::vector<std::string> ShownListingLeftOutNames() const override;
    unsigned FailureCount() const override;
    void ReportJobState(int State) override;
    void Pump() override;
    bool UploadsShownFilesOnly() const override;
    void BeginBuilding(bool WalkSharesConnection) override; // a batch is being built
    void EndBuilding() override;                            // the batch is built
    // Lists Path for a walk that shares the connection: once nothing of the queue runs
    // on it, the listing has it to itself; the queue goes on when it is done.
    bool ListForWalk(const std::string& Path) override;
    bool AddToQueue(std::unique_ptr<engine::TTransferItem> Item) override;
    void StartQueue() override;
    // No action downloads run and the queue is not on the connection.
    bool ConnectionFreeForActions() const override;
    void TakeConnectionForActions(TTransferReason Reason) override; // Download Now, Open, View start on it
    void GiveConnectionBackFromActions() override;                  // they ended: a waiting queue goes on
    // What every item of a batch the pane queues shares: its log-in, the direction,
    // the destination and the panes.
    TTransferBatch TransferBatch(uint8_t Direction, const std::string& DestFolder,
                                 engine::TTransferDestView* SourceView, engine::TTransferDestView* DestView) override;

private:
    // ---- IConnectionLeaseOwner ----
    engine::TFTPComponent* PaneConnection() const override; // read when asked: it may be replaced
    bool SingleConnectionOnly() const override;
    void QueueMayGo() override;
    void PaneMayGo() override;
    void QueueOnItChanged(bool QueueOnIt) override;
    void ItemLoggedIn(engine::TFTPComponent* Connection) override;

    // Looks whether the waiting folder can open now, or the open has ended and the
    // queue may go on (from the event loop, once per turn).
    void PostFolderCheck();
    void CheckWaitingFolder();
    void ReportSelectionState(int State);

    THostView& FPane;
    IConnectionSharePane& FOwn;
    // Who uses the connection: the queue, a folder opened, a walk's listing, the
    // batch being built, the action downloads.
    engine::TConnectionLease FLease{this};
    TPaneQueue* FQueue = nullptr;
    bool FQueueEnded = false; // the tab is closing: nothing more is queued or started
    int FBatchQueued = 0;     // items the batch being built has queued so far
    bool FQueueRanWhenBuildBegan = false;
    int FActionReason = 0;                     // a TTransferReason while action downloads run
    std::optional<std::string> FFolderWaiting; // pane form; until it is shown or given up
    unsigned FFolderFailuresBefore = 0;
    bool FFolderCheckPosted = false;
};

} // namespace ui
