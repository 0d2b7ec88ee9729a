/*
 * Connection-wide commands over the session's connection list and the site manager: a count of
 * live connections, a quick abort of them all, and a modal site pick whose password is settled
 * before the site is returned.
 */
#include "ui/commands/ConnectionCommands.h"

#include "engine/core/EngineSettings.h"
#include "platform/dialogs/MessageDialogs.h"
#include "ui/model/Options.h"
#include "ui/dialogs/SiteManagerDialog.h"
#include "ui/session/Connections.h"

#include <QPointer>

#include <algorithm>

namespace ui {

int CountActiveConnections()
{
    return CountLiveConnections();
}

void AbortAllConnections(const std::function<void()>& ProcessMessages, const std::function<void()>& CancelTransfers)
{
    // Raised first, so the flag is already set while transfers are cancelled and each connection
    // is logged out.
    engine::QuickLogout = true;
    if (CancelTransfers)
        CancelTransfers();
    if (ProcessMessages)
        ProcessMessages();
    AbortAndLogOutAll();
    if (ProcessMessages)
        ProcessMessages();
}

TSiteChoice ChooseSiteToConnect(TOptions& Options, const std::filesystem::path& SitesFile, QWidget* Parent,
                                const std::function<QString()>& AskPassword)
{
    TSiteChoice choice;
    QPointer<TfrmManager> manager = new TfrmManager(Options, SitesFile, DefaultPresetFolder(), Parent);
    const int result = platform::ExecDialog(*manager);
    // The QPointer turns null if the dialog was destroyed during its modal loop, and then an empty
    // choice comes back.
    if (!manager)
        return choice;
    TSiteConnection site = manager->Connection();
    delete manager;
    if (result != platform::mrOk || site.Host.empty())
        return choice;
    // Set before the password step, so a failed password leaves ManagerAccepted true, WhyNot
    // filled and Site empty.
    choice.ManagerAccepted = true;
    if (std::optional<std::string> password = ConnectPassword(site.Password, Options, AskPassword, &choice.WhyNot)) {
        site.Password = *password;
        choice.Site = site;
    }
    return choice;
}

} // namespace ui
