#pragma once
// Everything a connection needs to log in: the server, the account and the
// firewall the site may go through. Made once where a log-in is decided (a stored
// site, an address, the command line, the automation server) and handed on whole
// to the connection that logs in and to the transfers queued from it.
//
// The record holds passwords: it has no text form of its own, and whatever logs a
// log-in masks them (the command's diagnostic line does).
#include <cstdint>
#include <string>

namespace engine {

// The firewall of the settings.
struct TFirewallSettings {
    bool Enabled = false; // the settings turn the firewall on
    int32_t Type = 0;     // 0 to 4, the firewall dialogue
    std::string Host;
    int32_t Port = 21;
    std::string User;
    std::string Password;
};

struct TLoginRecord {
    std::string Host;
    int32_t Port = 21;
    std::string UserName;
    std::string Password;
    std::string Account;
    bool UseFirewall = false; // the site goes through the firewall when the settings turn it on
    TFirewallSettings Firewall;

    // The log-in goes through Firewall.
    bool ThroughFirewall() const { return UseFirewall && Firewall.Enabled; }

    // The same server and account: a connection logged in with one serves the other.
    bool SameAccount(const TLoginRecord& Other) const
    {
        return Host == Other.Host && Port == Other.Port && UserName == Other.UserName && Password == Other.Password
               && Account == Other.Account;
    }
};

} // namespace engine
