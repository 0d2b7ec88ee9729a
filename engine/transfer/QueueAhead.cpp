// The queue's pipelining (TQueueAhead), then the item's side of it: an item queued
// ahead holds what its commands report until it starts; one taken back off the
// connection settles once they have ended, and is reported done out of turn when
// its file came whole.
#include "engine/transfer/QueueAhead.h"

#include "engine/core/FTPComponent.h"
#include "engine/files/DebugLog.h"
#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferQueue.h"

#include <QMetaObject>

#include <algorithm>

namespace engine {

// ---- TQueueAhead ----

void TQueueAhead::Fill(TFTPComponent* Connection)
{
    if (FItems.size() >= Depth || FQueue.Closing() || !Connection || Connection != FQueue.Connection()
        || !Connection->LoggedIn.load())
        return;
    if (!FItems.empty() && FConnection.data() != Connection)
        return;
    if (!TransferWindows().AutoTransfer())
        return;
    const TConnectionLease* lease = FQueue.Lease();
    const bool single = lease && lease->ItemsRunOnIt();
    if (single && (Connection != lease->Connection() || lease->PaneWantsIt() || lease->TakenForActions()))
        return;
    // Behind the running item's own transfer commands only (not behind its log-in).
    const TTransferItem* running = FQueue.FirstInState(isBusy);
    if (!running || running->IsHTTP || !running->TransferQueued() || running->GetConnection() != Connection)
        return;
    // The pending items in list order: those queued ahead already, then the next ones.
    for (int i = static_cast<int>(FQueue.FirstActiveIndex()); i < FQueue.GetCount(); ++i) {
        TTransferItem* next = FQueue.GetItem(i);
        if (FItems.size() >= Depth)
            break;
        if (next->State() != isPending || next->QueuedAhead())
            continue;
        if (next->Settling())
            break; // it goes first, once its last run is heard of
        // A local folder is made on this side, and an HTTP item has a connection of
        // its own: those start when their turn comes, and so do the ones after them.
        // A download into a full disk fails at its turn, without a data connection.
        if (next->IsHTTP || (next->Direction == tdDownload && next->IsFolder)
            || !Connection->LoginRecord().SameAccount(next->Login) || FQueue.RefusesForRoom(*next))
            break;
        DebugLog("Queueing Transfer Item ahead. Name = \"%s\"", next->SourceName);
        if (FItems.empty()) {
            FConnection = Connection;
            FStale = false;
        }
        FItems.push_back(next);
        next->QueueAheadOn(Connection);
    }
}

bool TQueueAhead::StartNext(TTransferItem* Next)
{
    if (FItems.empty())
        return false;
    TFTPComponent* current = FQueue.Connection();
    const TConnectionLease* lease = FQueue.Lease();
    const bool single = lease && lease->ItemsRunOnIt();
    const bool sameConnection =
        Next == FItems.front() && current && current == FConnection.data()
        && (single ? current == lease->Connection() : current->LoginRecord().SameAccount(Next->Login));
    if (sameConnection && !FStale) {
        // Its commands are on the connection already (perhaps running).
        FItems.pop_front();
        FQueue.AttachToProgressWindow();
        Next->StartQueuedAhead(current);
        return true;
    }
    DropAll(TRunningCommand::Stop);
    return false;
}

void TQueueAhead::Drop(TTransferItem* Item, TRunningCommand Running)
{
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    if (it == FItems.end())
        return;
    DebugLog("Taking Transfer Item queued ahead off its connection. Name = \"%s\"", Item->SourceName);
    FItems.erase(it);
    // What its commands did or still do is heard to their end (a later start hears its own).
    Item->LeaveConnection(FConnection.data(), Running);
    if (FItems.empty()) {
        FConnection = nullptr;
        FStale = false;
    }
}

void TQueueAhead::DropAll(TRunningCommand Running)
{
    while (!FItems.empty())
        Drop(FItems.back(), Running);
}

void TQueueAhead::DropIntoFullDisks()
{
    // From the first that would write into a full disk on: none of them runs before
    // one that was queued ahead of it goes.
    const auto refused = std::find_if(FItems.begin(), FItems.end(),
                                      [this](const TTransferItem* Item) { return FQueue.RefusesForRoom(*Item); });
    const size_t keep = static_cast<size_t>(refused - FItems.begin());
    while (FItems.size() > keep)
        Drop(FItems.back(), TRunningCommand::RunsOn);
}

void TQueueAhead::CheckOrder()
{
    if (FItems.empty())
        return;
    size_t n = 0;
    for (int i = static_cast<int>(FQueue.FirstActiveIndex()); i < FQueue.GetCount(); ++i) {
        const TTransferItem* item = FQueue.GetItem(i);
        if (item->State() != isPending)
            continue;
        if (n == FItems.size())
            return;
        if (item != FItems[n])
            break;
        ++n;
    }
    // From the last: none of them runs before one that was queued ahead of it goes.
    // Nobody asked to stop them: a transfer under way runs to its end.
    while (FItems.size() > n)
        Drop(FItems.back(), TRunningCommand::RunsOn);
}

void TQueueAhead::ConnectionClosed()
{
    if (!FItems.empty())
        FStale = true;
}

// ---- The item's side ----

void TTransferItem::QueueAheadOn(TFTPComponent* Connection)
{
    FQueuedAhead = true;
    FHeldEvents.clear();
    FListener = NewListener();
    FListener->Waiting = true;
    StartTransfer(Connection);
}

void TTransferItem::StartQueuedAhead(TFTPComponent* Connection)
{
    DebugLog("Processing Transfer Item queued ahead. Name = \"%s\"", SourceName);
    FQueuedAhead = false;
    StartHeldRun();
    std::weak_ptr<int> life = FLife;
    const std::shared_ptr<TCommandListener> listener = FListener;
    QPointer<TFTPComponent> c(Connection);
    if (Owner)
        Owner->Events().ItemStarting(Owner, this);
    if (life.expired() || !c || GetConnection() != c || FState != isBusy) {
        // A handler took the item or the connection away: its commands go too.
        if (c)
            c->AbortCommandsOf(listener);
        if (!life.expired())
            FHeldEvents.clear();
        return;
    }
    Owner->FAhead.Fill(c);
    // What the item's commands reported while they ran ahead, in order.
    FHeldEnd.reset();
    std::vector<std::function<void(TFTPComponent*)>> held;
    held.swap(FHeldEvents);
    for (std::function<void(TFTPComponent*)>& event : held) {
        if (life.expired())
            return;
        event(c.data());
    }
}

void TTransferItem::StartHeldRun()
{
    if (FListener)
        FListener->Waiting = false;
    SetState(isBusy);
    FAbortRequested = false;
    FDateKept = false;
    StartTick = TransferTicks();
    BytesCopied = StartPos;
}

void TTransferItem::HeldTransferEnded(TFTPCommand Command, bool Success, bool Aborted)
{
    FHeldEnd = TRunEnd{Command, Success, Aborted};
    if (FSettling)
        SettleLater();
}

void TTransferItem::LeaveConnection(TFTPComponent* Connection, TRunningCommand Running)
{
    FQueuedAhead = false;
    FSettling = true;
    FSettleOn = Connection;
    if (FHeldEnd || !Connection || !FListener) {
        // Its run is over already (or nothing more of it can be heard).
        SettleLater();
        return;
    }
    // Dropped or cancelled, each of its commands still completes: the transfer's own
    // completion says whether the file came whole before.
    Connection->AbortCommandsOf(FListener, Running == TRunningCommand::Stop);
    // A connection that goes drops the events still on their way: nothing more comes.
    // (Its own context: the queue cuts its ties to a connection it lets go of.)
    std::weak_ptr<int> life = FLife;
    QObject::connect(Connection, &QObject::destroyed, Connection, [this, life] {
        if (!life.expired() && FSettling && FSettleOn.isNull())
            SettleLater();
    });
}

void TTransferItem::SettleLater()
{
    if (FSettleQueued || !Owner)
        return;
    FSettleQueued = true;
    // From the event loop: the caller may be the connection's dispatch, or a window
    // going over its items.
    std::weak_ptr<int> life = FLife;
    QMetaObject::invokeMethod(
        Owner,
        [this, life] {
            if (life.expired())
                return;
            FSettleQueued = false;
            if (FSettling)
                Settle();
        },
        Qt::QueuedConnection);
}

void TTransferItem::Settle()
{
    FSettling = false;
    QPointer<TFTPComponent> on = FSettleOn;
    FSettleOn = nullptr;
    const std::optional<TRunEnd> end = FHeldEnd;
    FHeldEnd.reset();
    std::vector<std::function<void(TFTPComponent*)>> held;
    held.swap(FHeldEvents);
    TTransferItems* owner = Owner;
    if (owner && end && end->Success) {
        FinishOutOfTurn(on.data(), std::move(held));
        return;
    }
    // Nothing came, or part of the file (what a resume takes up): the item stays as
    // it is, and a waiting one runs when its turn comes.
    FListener.reset();
    FRunFlush.reset();
    // A released queue waits for its settling items before it frees itself.
    if (owner && (FState == isPending || owner->FreeWhenIdle))
        owner->ProcessNext();
}

void TTransferItem::FinishOutOfTurn(TFTPComponent* Connection, std::vector<std::function<void(TFTPComponent*)>> Held)
{
    DebugLog("Transfer Item ended before it was taken off its connection. Name = \"%s\"", SourceName);
    StartHeldRun();
    std::weak_ptr<int> life = FLife;
    // What its commands reported, in order: the log lines, the bytes and the end (a
    // download then ends with its own file's flush).
    FOutOfTurn = true;
    for (std::function<void(TFTPComponent*)>& event : Held) {
        if (life.expired() || FState != isBusy || FFlushing)
            break;
        event(Connection);
    }
    if (life.expired())
        return;
    FOutOfTurn = false;
    if (FState == isBusy && !FFlushing)
        EndWithoutCompletion("\"" + SourceName + "\" ended without a word from its connection.");
}

} // namespace engine
