#pragma once
// The engine's connections as the rest of the user interface reaches them: the
// ownerless connections transfer queues run on, and what is done to every open
// connection at once (the passive flag, counting, aborting at the end).
#include <functional>

namespace engine {
class TFTPComponent;
}

namespace ui {

// A connection without owner, for a transfer queue (the queue frees it).
engine::TFTPComponent* NewTransferConnection();

// Whether Connection (may be null) is logged in.
bool IsLoggedIn(const engine::TFTPComponent* Connection);

// Connections that count as active: logged in for a pane, or running a transfer.
int CountLiveConnections();

// Every connection, last made first: a running command is aborted, then the
// connection logs out. The list may shrink meanwhile; connections gone are skipped.
void AbortAndLogOutAll();

} // namespace ui
