#pragma once
// The engine's connections as the rest of the user interface reaches them: the
// ownerless connections transfer queues run on, and what is done to every open
// connection at once (the passive flag, counting, aborting at the end).
#include <QObject>

#include <functional>
#include <memory>

namespace engine {
class TFTPComponent;
struct TCommandListener;
} // namespace engine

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

// Whether any connection runs a command or holds one whose completion has not been
// delivered yet (queued, or its reply on its way back), or has told something that
// has not been delivered yet (TFTPComponent::Settled).
bool AnyConnectionWorking();

// Calls Then on Context's thread each time a connection has settled (nothing of it
// runs or waits to be delivered), for as long as Context lives.
void WhenAConnectionSettles(QObject* Context, std::function<void()> Then);

// Every open connection logs out as the options say (with "QUIT" unless they ask
// for a quick disconnect); Done runs once all have, at once when none is open.
// The engine's reply timeout bounds a server that never answers. The connections
// hold the returned listener weakly: the caller keeps it until Done has run.
std::shared_ptr<engine::TCommandListener> LogOutAll(std::function<void()> Done);

} // namespace ui
