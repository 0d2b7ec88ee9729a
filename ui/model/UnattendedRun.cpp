/*
 * Checks a command line for an unattended run in a fixed order and returns the first line of
 * refusal, or none. RefusedCommandLineValue looks at the raw values; MissingCommandLineValue
 * weighs what the second pass read against the settings.
 */
#include "ui/model/UnattendedRun.h"

namespace ui {

namespace {

bool HoldsLineBreak(const std::string& Value)
{
    // The length 3 is needed because a plain literal ends at its NUL, and the search would then
    // never look for one.
    return Value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

std::string SwitchName(char Letter)
{
    return std::string("-") + Letter;
}

} // namespace

std::optional<std::string> RefusedCommandLineValue(const std::vector<std::string>& Arguments,
                                                   const std::optional<std::string>& EnvPassword)
{
    // Switch values are checked first, then the environment's password, then the host read by the
    // second pass; the first hit is reported.
    for (const TCommandSwitch& sw : TokenizeSwitches(Arguments))
        if (HoldsLineBreak(sw.Value))
            return "the value of " + SwitchName(sw.Letter) + " holds a line break or NUL character; nothing was done";
    if (EnvPassword && HoldsLineBreak(*EnvPassword))
        return "OSTRAND_PASSWORD holds a line break or NUL character; nothing was done";
    if (const TSecondPass pass = ReadSecondPass(Arguments); !pass.HostProblem.empty())
        return pass.HostProblem + "; nothing was done";
    return std::nullopt;
}

std::optional<std::string> MissingCommandLineValue(const TSecondPass& Pass, const std::string& Password,
                                                   const TUnattendedSettings& Settings)
{
    if (Pass.HostGiven && Pass.Host.empty())
        return std::string("-c names no host; nothing was done");
    // With no host, files to move are refused first; without them, a run whose settings keep the
    // site manager closed goes on with no host.
    if (Pass.Host.empty()) {
        if (!Pass.Receive.empty() || !Pass.Send.empty())
            return std::string("no host to transfer with: name it with -c; nothing was done");
        if (Settings.ShowManager)
            return std::string("no host named with -c, and nobody is there to choose one in the site manager "
                               "(ShowManager=1); nothing was done");
        return std::nullopt;
    }
    // The password is checked only once a host is named.
    if (Password.empty() && Settings.PromptForPass)
        return "no password for " + Pass.UserName + " at " + Pass.Host
               + ": give it with -p or in OSTRAND_PASSWORD (or set PromptForPass=0); nothing was done";
    return std::nullopt;
}

} // namespace ui
