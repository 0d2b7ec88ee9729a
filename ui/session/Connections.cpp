/*
 * Helpers that act on the engine's global list engine::FTPComponents: counting connections,
 * aborting and logging them all out, and watching for them to settle. AbortAndLogOutAll and
 * LogOutAll loop over a copy of the list rather than the list itself. LogOutAll counts the
 * log-outs it starts in state shared with the listener's callback, and runs Done when that count
 * returns to zero.
 */
#include "ui/session/Connections.h"

#include "engine/core/FTPComponent.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace ui {

engine::TFTPComponent* NewTransferConnection()
{
    // A null parent means no QObject owner deletes it; the queue that asks for it frees it.
    return new engine::TFTPComponent(nullptr);
}

bool IsLoggedIn(const engine::TFTPComponent* Connection)
{
    return Connection && Connection->LoggedIn.load();
}

int CountLiveConnections()
{
    int count = 0;
    for (engine::TFTPComponent* connection : engine::FTPComponents)
        if (connection->Connected() && (connection->HasOwner() || connection->Busy()))
            ++count;
    return count;
}

void AbortAndLogOutAll()
{
    const std::vector<engine::TFTPComponent*> connections = engine::FTPComponents;
    for (auto it = connections.rbegin(); it != connections.rend(); ++it) {
        const auto& live = engine::FTPComponents;
        // Each entry of the snapshot, taken last first, is checked against the current list, so
        // one removed by an earlier Abort or Logout is skipped.
        if (std::find(live.begin(), live.end(), *it) == live.end())
            continue;
        if ((*it)->Busy())
            (*it)->Abort();
        (*it)->Logout();
    }
}

void WhenAConnectionSettles(QObject* Context, std::function<void()> Then)
{
    // Context is the receiver, so Then runs on Context's thread and the connection ends when
    // Context is destroyed.
    QObject::connect(&engine::ConnectionSettling(), &engine::TConnectionSettling::Settled, Context, std::move(Then));
}

bool AnyConnectionWorking()
{
    for (const engine::TFTPComponent* connection : engine::FTPComponents)
        if (connection->Busy() || !connection->Settled() || !connection->OpenCommands().empty())
            return true;
    return false;
}

std::shared_ptr<engine::TCommandListener> LogOutAll(std::function<void()> Done)
{
    struct TLoggingOut {
        int Left = 0;
        std::function<void()> Done;
    };
    auto state = std::make_shared<TLoggingOut>();
    state->Done = std::move(Done);
    auto listener = std::make_shared<engine::TCommandListener>();
    listener->CommandCompleted = [state](engine::TFTPComponent*, engine::TFTPCommand, bool, bool) {
        // Each completion counts one log-out down. std::exchange empties Done before calling it,
        // so it runs at most once even when more completions arrive.
        if (--state->Left == 0 && state->Done)
            std::exchange(state->Done, {})();
    };
    const std::vector<engine::TFTPComponent*> connections = engine::FTPComponents;
    for (engine::TFTPComponent* connection : connections) {
        if (!connection->Connected())
            continue;
        ++state->Left;
        // The scope ties this Logout's completion to the shared listener.
        engine::TCommandScope scope(*connection, listener);
        connection->Logout();
    }
    // With no connected connection, Done runs before the function returns.
    if (state->Left == 0 && state->Done)
        std::exchange(state->Done, {})();
    return listener;
}

} // namespace ui
