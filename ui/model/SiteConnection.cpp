#include "ui/model/SiteConnection.h"

#include "platform/config/IniFile.h"

namespace ui {

TSiteConnection SiteConnectionFor(const std::string& name, const TSiteEntry& site, const std::string& anonymousPassword)
{
    TSiteConnection c;
    c.SiteName = name;
    c.Host = site.Host;
    int port = 21;
    c.Port = platform::IniFile::ParseInteger(site.Port, port) && port > 0 && port < 65536 ? port : 21;
    c.Anonymous = site.Anonymous;
    c.User = site.Anonymous ? "anonymous" : site.User;
    c.Password = site.Anonymous ? anonymousPassword : site.Password;
    c.HostFolder = site.HostFolder;
    c.LocalFolders = site.LocalFolders;
    c.UseFirewall = site.Firewall;
    return c;
}

std::optional<TSiteConnection> LoadRecentSite(const TSiteList& list, const std::string& name,
                                              const std::string& anonymousPassword)
{
    const TSiteEntry site = list.LoadSite(name);
    if (site.Host.empty())
        return std::nullopt;
    return SiteConnectionFor(name, site, anonymousPassword);
}

} // namespace ui
