/*
 * Builds the commands of the five firewall dialogues from a fixed table. FirewallHostArgument
 * gives the host text, then FirewallHostCommand and FirewallUserCommand fill the type's formats by
 * putting the given strings into the "%s" placeholders in order.
 */
#include "engine/core/FirewallDialogues.h"

#include "engine/core/TextNumbers.h"

#include <initializer_list>

namespace engine {

const TFirewallData FirewallCommands[FirewallTypeCount] = {
    {true, "SITE %s", "USER %s"},   {false, "OPEN %s", "USER %s"}, {true, nullptr, "USER %s@%s"},
    {false, nullptr, "USER %s@%s"}, {true, nullptr, "USER %s"},
};

const char* const FirewallTypeCaptions[FirewallTypeCount] = {
    "&Site", "&Proxy", "User with &login", "User without l&ogin", "&Transparent",
};

std::string FirewallHostArgument(const std::string& host, const std::string& portText)
{
    // A port text that is not a number counts as 21, so "21" and "abc" both give the bare host,
    // while "2121" gives "host:2121".
    int64_t port = TextToIntDef(portText, 21);
    if (port == 21)
        return host;
    return host + ":" + std::to_string(port);
}

namespace {
// Fills the "%s" placeholders of format in order with args.
std::string fill(const char* format, std::initializer_list<std::string> args)
{
    std::string out;
    auto arg = args.begin();
    for (const char* p = format; *p; ++p) {
        // A "%s" left over once the arguments run out is copied as it stands; the extra ++p skips
        // the 's' of a placeholder that was filled.
        if (p[0] == '%' && p[1] == 's' && arg != args.end()) {
            out += *arg++;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}
} // namespace

std::string FirewallHostCommand(int type, const std::string& hostArgument)
{
    const char* format = FirewallCommands[type].HostCommand;
    return format ? fill(format, {hostArgument}) : std::string();
}

std::string FirewallUserCommand(int type, const std::string& user, const std::string& hostArgument)
{
    return fill(FirewallCommands[type].UserCommand, {user, hostArgument});
}

} // namespace engine
