#pragma once
// One lease on a host pane's connection: who uses it now, who waits for it, and
// what the pane's queue asks about it. The pane owns the lease; its queue holds it
// while it serves the pane (TTransferItems::UseLease) and asks it, never the pane.
//
// The holders, one at a time on the connection:
//  - the queue, whose items run on the pane's connection (the single-connection
//    setting, or forced after a connection of its own could not log in);
//  - a folder the user opened (TLeaseUse::Folder) and a download's walk listing a
//    folder (TLeaseUse::WalkListing): asked for while the queue may be on the
//    connection, they wait, and are granted once nothing of the queue runs or is
//    queued ahead there; given back once the listing is in (or given up);
//  - a batch being built whose walk lists server folders all along (BeginBatch with
//    SharesConnection false): it keeps the queue off from its start to its end;
//  - the pane's own downloads (TLeaseUse::Actions: Download Now, Open, View), taken
//    at once by the pane when the queue is not on the connection.
// While the pane asks for or holds the connection the queue starts nothing new on it
// and says so (QueueWaits): that wakes the pane's waiting uses to look again. A folder
// or the pane's own downloads giving the connection back wake the queue
// (IConnectionLeaseOwner::QueueMayGo); a walk's listing and a batch's end do not, as
// the walk's next item and the batch's builder start the queue themselves.
#include <QPointer>

#include <cstdint>

namespace engine {

class TFTPComponent;
class TTransferItems;

// What of the pane uses (or waits for) its connection.
enum class TLeaseUse : uint8_t { Folder, WalkListing, Actions };

// The pane that owns a lease: what the lease asks of it and tells it. Every call is on
// the user-interface thread; the answers are read when asked, never kept.
class IConnectionLeaseOwner {
public:
    // The pane's connection now (it may be replaced); none while it has none.
    virtual TFTPComponent* PaneConnection() const { return nullptr; }
    // The user's option that a pane's transfers run on the pane's own connection.
    virtual bool SingleConnectionOnly() const { return false; }
    // A folder or the pane's own downloads gave the connection back: the queue may go on.
    virtual void QueueMayGo() {}
    // The queue stepped back, or went: the pane's waiting uses look again.
    virtual void PaneMayGo() {}
    // The queue runs (or stops running) its items on the pane's connection.
    virtual void QueueOnItChanged(bool /*QueueOnIt*/) {}
    // An item logged in on the pane's connection.
    virtual void ItemLoggedIn(TFTPComponent* /*Connection*/) {}

protected:
    ~IConnectionLeaseOwner() = default;
};

class TConnectionLease {
public:
    // Owner: the pane that holds the lease (it outlives it); none for a lease that asks
    // and tells nobody (no connection, the setting off).
    explicit TConnectionLease(IConnectionLeaseOwner* Owner = nullptr) : FOwner(Owner) {}
    ~TConnectionLease(); // the queue holding it forgets it
    TConnectionLease(const TConnectionLease&) = delete;
    TConnectionLease& operator=(const TConnectionLease&) = delete;

    // ---- the pane's side ----
    // A batch is being built; SharesConnection: its items may start while it is built
    // (it lists nothing on the server, or asks for WalkListing for each folder).
    void BeginBatch(bool SharesConnection);
    void EndBatch();
    bool Building() const { return FBuilding; }
    bool BatchSharesConnection() const { return FBuilding && FBatchSharesConnection; }
    // Use wants the connection; it waits until Grant.
    void Ask(TLeaseUse Use);
    // Use, asked for, has the connection once nothing of the queue is on it.
    bool Grant(TLeaseUse Use);
    // Use has the connection at once (the pane has checked that it may).
    void Take(TLeaseUse Use);
    // Use neither has nor wants the connection any more; a folder or the pane's own
    // downloads wake the queue.
    void GiveBack(TLeaseUse Use);
    bool Asked(TLeaseUse Use) const { return (FAsked & Bit(Use)) != 0; } // asked for or granted
    bool Holds(TLeaseUse Use) const { return (FGranted & Bit(Use)) != 0; }
    bool Waits(TLeaseUse Use) const { return Asked(Use) && !Holds(Use); }
    // Nothing of the queue runs on the connection or is queued ahead on it.
    bool QueueOff() const;

    // ---- the queue's side ----
    // The pane's own connection (the pane owns it; the queue never frees it).
    TFTPComponent* Connection() const;
    // Items run on the pane's connection: the setting, or forced.
    bool ItemsRunOnIt() const;
    // A connection of the queue's own could not log in: items use the pane's from now on.
    void ForceItemsOnIt() { FForced = true; }
    bool Forced() const { return FForced; }
    // The pane wants the connection for a listing (a walk that lists, or a folder the
    // user opened): the queue lets it go once the items on it have ended.
    bool PaneWantsIt() const;
    // The pane's own downloads run on it: the queue waits until the pane starts it again.
    bool TakenForActions() const { return Asked(TLeaseUse::Actions); }
    // The queue went back to the event loop without starting an item.
    void QueueWaits();
    // The queue runs (or stops running) its items on the pane's connection.
    void SetQueueOnIt(bool Value);
    bool QueueOnIt() const { return FQueueOnIt; }
    // An item logged in on the pane's connection (the pane's next listing needs to know).
    void ItemLoggedIn(TFTPComponent* Connection);

private:
    friend class TTransferItems;
    static uint8_t Bit(TLeaseUse Use) { return static_cast<uint8_t>(1u << static_cast<unsigned>(Use)); }

    IConnectionLeaseOwner* const FOwner;
    QPointer<TTransferItems> FQueue; // the queue holding the lease
    bool FBuilding = false;
    bool FBatchSharesConnection = false;
    uint8_t FAsked = 0;   // uses asked for (granted or waiting)
    uint8_t FGranted = 0; // uses that have the connection
    bool FQueueOnIt = false;
    bool FForced = false;
};

} // namespace engine
