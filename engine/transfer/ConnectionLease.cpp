/*
 * Keeps the lease's state in two bit masks, FAsked and FGranted, with one bit per TLeaseUse
 * (Folder 1, WalkListing 2, Actions 4); events the pane should hear are passed on to FOwner when
 * one is set. Grant succeeds only once QueueOff holds, while Take sets the same bits without
 * checking.
 */
#include "engine/transfer/ConnectionLease.h"

#include "engine/transfer/TransferQueue.h"

namespace engine {

TConnectionLease::~TConnectionLease()
{
    if (FQueue)
        FQueue->UseLease(nullptr);
}

void TConnectionLease::BeginBatch(bool SharesConnection)
{
    FBuilding = true;
    FBatchSharesConnection = SharesConnection;
}

void TConnectionLease::EndBatch()
{
    FBuilding = false;
    FBatchSharesConnection = false;
}

void TConnectionLease::Ask(TLeaseUse Use)
{
    FAsked |= Bit(Use);
}

bool TConnectionLease::Grant(TLeaseUse Use)
{
    if (!QueueOff())
        return false;
    FAsked |= Bit(Use);
    FGranted |= Bit(Use);
    return true;
}

void TConnectionLease::Take(TLeaseUse Use)
{
    FAsked |= Bit(Use);
    FGranted |= Bit(Use);
}

void TConnectionLease::GiveBack(TLeaseUse Use)
{
    // Read before the bits are cleared, so giving back a use that was never asked for wakes no
    // one.
    const bool had = Asked(Use);
    FAsked &= static_cast<uint8_t>(~Bit(Use));
    FGranted &= static_cast<uint8_t>(~Bit(Use));
    // A walk's listing wakes nobody: the walk queues its next items, and the batch's
    // end starts the queue.
    if (had && Use != TLeaseUse::WalkListing && FOwner)
        FOwner->QueueMayGo();
}

bool TConnectionLease::QueueOff() const
{
    return !FQueue || FQueue->OffPaneConnection();
}

TFTPComponent* TConnectionLease::Connection() const
{
    return FOwner ? FOwner->PaneConnection() : nullptr;
}

bool TConnectionLease::ItemsRunOnIt() const
{
    return FForced || (FOwner && FOwner->SingleConnectionOnly());
}

bool TConnectionLease::PaneWantsIt() const
{
    // A non-sharing batch wants the connection for its whole build; a sharing one wants it only
    // while a walk listing is asked for.
    return (FBuilding && (!FBatchSharesConnection || Asked(TLeaseUse::WalkListing))) || Asked(TLeaseUse::Folder);
}

void TConnectionLease::QueueWaits()
{
    if (FOwner)
        FOwner->PaneMayGo();
}

void TConnectionLease::SetQueueOnIt(bool Value)
{
    // Returning early on an unchanged value means the owner hears only real changes.
    if (FQueueOnIt == Value)
        return;
    FQueueOnIt = Value;
    if (FOwner)
        FOwner->QueueOnItChanged(Value);
}

void TConnectionLease::ItemLoggedIn(TFTPComponent* Connection)
{
    if (FOwner)
        FOwner->ItemLoggedIn(Connection);
}

} // namespace engine
