#pragma once
// The five fixed dialogues that take a log-in through a firewall.
#include <cstdint>
#include <string>

namespace engine {

struct TFirewallData {
    bool LoginFirst;         // log in to the firewall with its own user first
    const char* HostCommand; // names the target host; nullptr for none
    const char* UserCommand; // names the user (one "%s": the user; two: user and host)
};

constexpr int FirewallTypeCount = 5;
extern const TFirewallData FirewallCommands[FirewallTypeCount];
// The captions the preferences show for the five types.
extern const char* const FirewallTypeCaptions[FirewallTypeCount];

// "host" when the port text reads as 21 (or is not a number), else "host:port".
std::string FirewallHostArgument(const std::string& host, const std::string& portText);
// The host command of a type, or "" when the type has none.
std::string FirewallHostCommand(int type, const std::string& hostArgument);
std::string FirewallUserCommand(int type, const std::string& user, const std::string& hostArgument);

} // namespace engine
