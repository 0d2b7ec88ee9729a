#pragma once
// Transfer queues: the items of one host pane (or of no pane: the default queue
// "General"), run one at a time on a connection the queue picks, with per-state
// counts and the byte totals of the current run. TransferQueues lists every queue.
// User-interface thread only; the windows are reached through TTransferWindows.
#include "engine/core/FTPComponent.h"
#include "engine/transfer/ConnectionLease.h"
#include "engine/transfer/FullDisks.h"
#include "engine/transfer/QueueAhead.h"
#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferLinks.h"
#include "engine/transfer/TransferQueueListener.h"
#include "engine/core/FTPEvents.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class TTransferItemsList;

// The windows every queue reports to; nullptr puts back a quiet stand-in (no
// windows, automatic transfer on, plain ownerless connections).
void SetTransferWindows(TTransferWindows* Windows);
TTransferWindows& TransferWindows();

struct TQueueLogLine {
    std::string Text;
    TLogType Type = TLogType::None;
};

class TTransferItems : public QObject {
public:
    TTransferItems();
    ~TTransferItems() override;

    TTransferItemsList* OwnerList = nullptr;
    // The newest lines only: the transfer log shows no more than these, and a run of
    // many files would otherwise keep every line of every file.
    static constexpr size_t MaxLogLines = 10000;
    std::deque<TQueueLogLine> LogLines; // grows without moving the lines it has
    bool FreeWhenIdle = false;
    uint32_t RunStartTick = 0;
    int64_t BytesDone = 0;
    int64_t BytesLeft = 0;
    int32_t CompletedCount = 0;
    bool RunStarted = false;

    // Listener hears this queue's events from now on; the queue does not own it.
    // Refused (false, nothing changes) while another listens: that one takes itself
    // off first, so no owner's listener is swapped out behind its back. Setting the
    // one that listens already does nothing.
    bool SetListener(ITransferQueueListener& Listener);
    // Listener hears nothing more (it may be going); nothing when it is not the one.
    void RemoveListener(const ITransferQueueListener& Listener);
    ITransferQueueListener* Listener() const { return FListener; }

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Text);
    TFTPComponent* Connection() const { return FConnection.data(); }

    // Frees the queue now when nothing runs, else once its running item has finished
    // and every item taken off the connection has been heard of to its end. The
    // caller must not use the queue afterwards.
    void Release();
    // The pane this queue serves lets go of it (the pane is closing or disconnected):
    // nothing reaches the pane from now on. An item running on the pane's own
    // connection ends as cancelled, since that connection goes with the pane; one
    // running on the queue's own connection goes on.
    void LeavePane();
    // The lease on the connection of the pane this queue serves (none for the default
    // queue, nor once the pane has let go): the queue asks it, never the pane.
    void UseLease(TConnectionLease* Lease);
    TConnectionLease* Lease() const { return FLease; }
    // Takes the item (Item becomes empty) and returns its position; -1 when refused
    // (a duplicate, or an item that cannot be sent safely): Item stays with the caller.
    int Add(std::unique_ptr<TTransferItem>& Item);
    void Clear();
    void CloseConnection();
    // Cancels every waiting item (Cancel in the manager, quitting, a host tab that
    // closes). One whose transfer the engine has already run, or is running, ahead
    // of the window is heard of to its end and reported as it went: done, its pane
    // told, when its file came whole (see TTransferItem::Settling). The running item
    // is left as it is (its Abort stops it). Returns how many were cancelled.
    int CancelWaiting();
    // Takes the items queued ahead off the connection, cutting a transfer of theirs the
    // engine runs already (a tab closing, quitting): each is heard of to its end, and
    // one whose file came whole before the cut is reported done.
    void StopQueuedAhead() { FAhead.DropAll(TRunningCommand::Stop); }
    // Items whose final state may still change: their commands were taken off the
    // connection and have not all ended yet.
    int SettlingCount() const;

    int GetCount() const { return static_cast<int>(FItems.size()); }
    TTransferItem* GetItem(int Index) const;
    // Where the first waiting item, or the item running on the connection, may be:
    // none stands before it. Moves on over the items that have ended.
    size_t FirstActiveIndex() const;
    // The first item in State; for isBusy, the one running on the connection (not
    // one whose file is being flushed).
    TTransferItem* FirstInState(TTransferState State) const;
    int32_t GetStateCount(TTransferState State) const { return FStateCount[State]; }
    // Busy items whose file is still being flushed (counted among the busy ones).
    int32_t FlushingCount() const { return FFlushingCount; }
    void Move(int CurIndex, int NewIndex);
    int IndexOf(const TTransferItem* Item) const;

    uint32_t ElapsedTicks() const;
    int32_t PercentDone() const;

    // Another waiting or running item equal in the 13 compared fields (DestName is not
    // one). Found through an index on the fields that stay fixed once an item is
    // queued (names, folders, host, port, user, direction, kind).
    bool IsDuplicate(const TTransferItem& Item) const;
    void SetConnection(TFTPComponent* NewConnection);
    bool ProcessNext();
    // The queue is being freed, now or from the event loop: it starts nothing more.
    bool Closing() const { return FDestroying || FDeletionQueued; }
    // The item is a download into a disk found full that has no room for it now.
    bool RefusesForRoom(const TTransferItem& Item) const;

    void AttachToProgressWindow();
    void DetachFromProgressWindow();

    // The queue runs on its pane's own connection (it holds that connection now).
    bool HoldsPaneConnection() const { return FHoldsPaneConnection; }
    // Nothing of the queue is on the pane's connection: it holds it not, or no item
    // runs there and none is queued ahead on it (a flush to disk needs no connection).
    bool OffPaneConnection() const
    {
        return !FHoldsPaneConnection || (FStateCount[isBusy] - FFlushingCount == 0 && FAhead.Empty());
    }

private:
    friend class TTransferItem;

    void StartNewRunIfIdle();
    bool AnySettling() const { return SettlingCount() > 0; }
    void CountState(TTransferState State, int Delta) { FStateCount[State] += Delta; }
    // An item became waiting or running again (not from waiting): it may stand
    // before where the scans for those start.
    void ItemMayWaitAgain() { FScanFrom = 0; }
    // The item left the queue (freed or taken out).
    void Unlink(TTransferItem* Item);
    // Key: the item's duplicateKey when the caller has it already (else worked out here).
    void IndexItem(TTransferItem* Item, std::optional<size_t> Key = std::nullopt);
    bool IsDuplicate(const TTransferItem& Item, size_t Key) const;
    void UnindexItem(TTransferItem* Item);
    // Lets go of a connection: a pane's stays the pane's (the queue never touched
    // its handlers), one of the queue's own is silenced and deleted once control is
    // back in the event loop.
    void LetGo(TFTPComponent* Old);
    void ConnectionDestroyed();
    void FailBusyItemForLostConnection();
    void EndItemOfLeftPane();

    // The listener, or a quiet stand-in: every event is one call.
    ITransferQueueListener& Events() const;

    std::string FCaption;
    ITransferQueueListener* FListener = nullptr;
    TConnectionLease* FLease = nullptr;
    std::vector<TTransferItem*> FItems;
    // No item before this one waits or runs on the connection: the scans for the
    // next item start here instead of walking every item that has ended.
    mutable size_t FScanFrom = 0;
    QPointer<TFTPComponent> FConnection;
    bool FHoldsPaneConnection = false;
    std::array<int32_t, TransferStateCount> FStateCount{};
    int32_t FFlushingCount = 0;
    // Pending and busy items by a hash of their fixed fields (a hash shared by two
    // items that differ is told apart by the full comparison).
    std::unordered_multimap<size_t, TTransferItem*> FDuplicateIndex;
    TFullDisks FFullDisks; // where a download failed for want of room
    bool FDestroying = false;
    bool FDeletionQueued = false;
    // The items whose commands wait on the connection behind the running one's.
    TQueueAhead FAhead{*this};
};

class TTransferItemsList {
public:
    TTransferItemsList() = default;
    ~TTransferItemsList(); // leaves every queue (from the last) without freeing it

    TTransferItems* NewQueue();
    void Remove(TTransferItems* Queue);
    int GetCount() const { return static_cast<int>(FQueues.size()); }
    TTransferItems* GetItem(int Index) const { return FQueues.at(static_cast<size_t>(Index)); }
    int32_t CountInState(TTransferState State) const;
    void CloseConnections();

private:
    std::vector<TTransferItems*> FQueues;
};

// The one list of queues.
TTransferItemsList& TransferQueues();

// The queue of transfers that belong to no pane, made on first use with the caption
// "General"; FreeDefaultQueue frees it at shut-down.
TTransferItems* DefaultQueue();
void FreeDefaultQueue();

} // namespace engine
