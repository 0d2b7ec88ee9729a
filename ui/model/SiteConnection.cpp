/*
 * Turns a stored site into connection settings and settles which password to use. LoadRecentSite
 * reads the named site from the list and passes it to SiteConnectionFor. ConnectPassword decides a
 * password from the stored one, the prompt option and an asking callback.
 */
#include "ui/model/SiteConnection.h"

#include "ui/model/Options.h"

#include "platform/config/IniFile.h"

namespace ui {

TSiteConnection SiteConnectionFor(const std::string& name, const TSiteEntry& site, const std::string& anonymousPassword)
{
    TSiteConnection c;
    c.SiteName = name;
    c.Host = site.Host;
    int port = 21;
    // A port that fails to parse, or lies outside 1..65535 (such as "0" or "70000"), gives 21.
    c.Port = platform::IniFile::ParseInteger(site.Port, port) && port > 0 && port < 65536 ? port : 21;
    c.Anonymous = site.Anonymous;
    // An anonymous site ignores any stored user and password.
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
    // LoadSite leaves Host empty for a missing section, so an empty host is taken to mean the site
    // is not there.
    if (site.Host.empty())
        return std::nullopt;
    return SiteConnectionFor(name, site, anonymousPassword);
}

std::optional<std::string> ConnectPassword(const std::string& Stored, const TOptions& Options,
                                           const std::function<QString()>& AskPassword, std::string* WhyNot)
{
    // A stored password is used as it is, without asking.
    if (!Stored.empty())
        return Stored;
    if (!Options.PromptForPass) {
        if (WhyNot)
            *WhyNot = "Not connected: the site has no password, and asking for one is turned off "
                      "(General Preferences, Connection).";
        return std::nullopt;
    }
    // A missing callback counts the same as an empty answer.
    const std::string typed = AskPassword ? AskPassword().toStdString() : std::string();
    if (typed.empty()) {
        if (WhyNot)
            *WhyNot = "Not connected: no password was given.";
        return std::nullopt;
    }
    return typed;
}

} // namespace ui
