#pragma once
// A queue's pipelining: the pending items whose transfer commands wait on the
// connection behind the running item's, so the server goes from one file straight
// to the next without waiting for the window, and how they are taken back off it
// (a cancel, a move, a full disk, a lost connection, the queue stopping). Each item
// keeps what is its own (its held events, whether it settles); this class keeps
// which items are ahead, in which order, and on which connection.
// User-interface thread only.
#include <QPointer>

#include <cstddef>
#include <cstdint>
#include <deque>

namespace engine {

class TFTPComponent;
class TTransferItem;
class TTransferItems;

// What becomes of a command of an item taken off its connection that the engine
// runs already.
enum class TRunningCommand : uint8_t {
    Stop,   // cut (the tab closes, the queue stops, the connection is let go of)
    RunsOn, // runs to its end: cut, it could leave a whole file without the server's word
};

class TQueueAhead {
public:
    // How many items may wait on the connection behind the running one.
    static constexpr size_t Depth = 8;

    explicit TQueueAhead(TTransferItems& Queue) : FQueue(Queue) {}
    TQueueAhead(const TQueueAhead&) = delete;
    TQueueAhead& operator=(const TQueueAhead&) = delete;

    bool Empty() const { return FItems.empty(); }

    // Queues the next pending items' commands on Connection behind the running
    // item's (up to Depth items), so the connection goes from one file straight to
    // the next; each item starts (in the lists) when the one before it has ended.
    void Fill(TFTPComponent* Connection);
    // The item the queue would start next, Next, was queued ahead on the queue's
    // connection, which still serves it: it starts on the commands it queued there
    // (they may be running already) and true is returned. Otherwise every item queued
    // ahead is taken off the connection (each starts afresh at its turn) and false.
    bool StartNext(TTransferItem* Next);

    // Takes an item queued ahead off its connection (its queued commands dropped, a
    // running one cut or left to run on); it stays as it is in the queue until those
    // commands have ended: one whose transfer ended whole is then reported done (see
    // TTransferItem::Settling).
    void Drop(TTransferItem* Item, TRunningCommand Running);
    // Every item queued ahead, from the last: none of them runs before one that was
    // queued ahead of it goes.
    void DropAll(TRunningCommand Running);
    // A disk was found full: the items queued ahead that would write into it leave the
    // connection (a command of theirs running goes on to its end) and fail at their turn.
    void DropIntoFullDisks();
    // The items queued ahead may no longer be the first pending ones in list order (a
    // move, an item waiting again): those from the first out of order on leave the
    // connection (they run when their turn comes); a command of theirs running
    // already goes on.
    void CheckOrder();
    // The connection they wait on closed under the running item: their commands meet
    // a closed connection, so the next item starts afresh (logging in again) instead.
    void ConnectionClosed();

private:
    TTransferItems& FQueue;
    // The pending items queued ahead, in list order, and where their commands wait.
    std::deque<TTransferItem*> FItems;
    QPointer<TFTPComponent> FConnection;
    bool FStale = false; // the connection was lost before they started
};

} // namespace engine
