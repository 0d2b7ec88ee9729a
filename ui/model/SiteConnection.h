#pragma once
// What a connect road takes from a stored site: the fields the site manager shows,
// with an anonymous site's user and password filled in.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include <QString>

#include "ui/model/SiteList.h"

namespace ui {

struct TSiteConnection {
    std::string SiteName;
    std::string Host;
    int Port = 21;
    std::string User;
    std::string Password;
    std::string Account; // only the command line gives one; stored sites have none
    std::string HostFolder;
    std::array<std::string, 3> LocalFolders;
    bool UseFirewall = true;
    bool Anonymous = false;
    bool operator==(const TSiteConnection&) const = default;
};

// The connection for a loaded site; an anonymous one logs in as "anonymous" with
// the anonymous password. A port that is not a number gives 21.
TSiteConnection SiteConnectionFor(const std::string& name, const TSiteEntry& site,
                                  const std::string& anonymousPassword);

// The Reconnect road: the recent site read from the site list; none when it has no
// host (deleted since, or never stored).
std::optional<TSiteConnection> LoadRecentSite(const TSiteList& list, const std::string& name,
                                              const std::string& anonymousPassword);

struct TOptions;

// The password rule of the connect roads (Connect, Reconnect, Connect to URL): an
// empty password asks (when the option says so); none when it stays empty, and
// then *WhyNot (when given) says so for the user.
std::optional<std::string> ConnectPassword(const std::string& Stored, const TOptions& Options,
                                           const std::function<QString()>& AskPassword, std::string* WhyNot = nullptr);

} // namespace ui
