#include "ui/commands/ConnectionCommands.h"

#include "engine/core/EngineSettings.h"
#include "engine/core/FTPComponent.h"
#include "platform/dialogs/MessageDialogs.h"
#include "ui/model/Options.h"
#include "ui/dialogs/SiteManagerDialog.h"

#include <QPointer>

#include <algorithm>

namespace ui {

int CountActiveConnections()
{
    int count = 0;
    for (engine::TFTPComponent* connection : engine::FTPComponents)
        if (connection->Connected() && (connection->HasOwner() || connection->Busy()))
            ++count;
    return count;
}

void AbortAllConnections(const std::function<void()>& ProcessMessages, const std::function<void()>& CancelTransfers)
{
    engine::QuickLogout = true;
    if (CancelTransfers)
        CancelTransfers();
    if (ProcessMessages)
        ProcessMessages();
    // The list may shrink while events run; walk a copy and skip the ones gone.
    const std::vector<engine::TFTPComponent*> connections = engine::FTPComponents;
    for (auto it = connections.rbegin(); it != connections.rend(); ++it) {
        const auto& live = engine::FTPComponents;
        if (std::find(live.begin(), live.end(), *it) == live.end())
            continue;
        if ((*it)->Busy())
            (*it)->Abort();
        (*it)->Logout();
    }
    if (ProcessMessages)
        ProcessMessages();
}

TSiteChoice ChooseSiteToConnect(TOptions& Options, const std::filesystem::path& SitesFile, QWidget* Parent,
                                const std::function<QString()>& AskPassword)
{
    TSiteChoice choice;
    QPointer<TfrmManager> manager = new TfrmManager(Options, SitesFile, DefaultPresetFolder(), Parent);
    const int result = platform::ExecDialog(*manager);
    if (!manager)
        return choice;
    TSiteConnection site = manager->Connection();
    delete manager;
    if (result != platform::mrOk || site.Host.empty())
        return choice;
    choice.ManagerAccepted = true;
    if (std::optional<std::string> password = ConnectPassword(site.Password, Options, AskPassword, &choice.WhyNot)) {
        site.Password = *password;
        choice.Site = site;
    }
    return choice;
}

} // namespace ui
