#include "ui/session/Connections.h"

#include "engine/core/FTPComponent.h"

#include <algorithm>
#include <vector>

namespace ui {

engine::TFTPComponent* NewTransferConnection()
{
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
        if (std::find(live.begin(), live.end(), *it) == live.end())
            continue;
        if ((*it)->Busy())
            (*it)->Abort();
        (*it)->Logout();
    }
}

} // namespace ui
