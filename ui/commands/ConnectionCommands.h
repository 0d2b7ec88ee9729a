#pragma once
// Commands on the program's connections that the main window, the quit road and
// the automation service share: how many connections a quit would cut, closing
// them all quickly, and the road from the site manager to a connection.
#include "ui/model/SiteConnection.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>

class QWidget;

namespace ui {

struct TOptions;

// Connections that are connected and either belong to a pane or are busy: the
// ones quitting would cut. An idle ownerless connection is not counted.
int CountActiveConnections();

// Closes every connection quickly (no QUIT): ProcessMessages runs before and after
// the walk, which goes from the newest connection to the oldest, aborting busy ones
// and logging each out. CancelTransfers runs first when given.
void AbortAllConnections(const std::function<void()>& ProcessMessages,
                         const std::function<void()>& CancelTransfers = {});

// Connect: the site manager shown modally; the chosen site with its password, or
// none when the manager was cancelled, the host is empty or the password stays
// empty. Cancelled tells the two "none" apart (a new tab is made only after the
// manager said Connect).
struct TSiteChoice {
    std::optional<TSiteConnection> Site;
    bool ManagerAccepted = false;
    std::string WhyNot; // accepted but no site: why (ConnectPassword's text)
};
TSiteChoice ChooseSiteToConnect(TOptions& Options, const std::filesystem::path& SitesFile, QWidget* Parent,
                                const std::function<QString()>& AskPassword);

} // namespace ui
