/*
 * Turns the command line into a log-in and, when the run needs nothing from the window first,
 * starts that connection before the window is built. ReadCommandLine gives the second pass the
 * environment's password. CommandLinePassword, CommandLineSite and SiteLogin then narrow the pass
 * step by step into a site and an engine log-in record. BeginCommandLineConnection chains them and
 * returns a shared holder with that log-in and the held connection, or null; SameLogIn compares
 * two log-in records field by field.
 */
#include "ui/app/CommandLineConnection.h"

#include "engine/files/DebugLog.h"
#include "ui/model/Options.h"
#include "ui/session/FTPHostConnection.h"
#include "ui/views/HostView.h"

#include <QtGlobal>

namespace ui {

std::optional<std::string> EnvironmentPassword()
{
    // The variable is checked apart from its value, so one set to an empty string still counts as
    // given.
    if (!qEnvironmentVariableIsSet("OSTRAND_PASSWORD"))
        return std::nullopt;
    return qEnvironmentVariable("OSTRAND_PASSWORD").toStdString();
}

TSecondPass ReadCommandLine(const std::vector<std::string>& Arguments)
{
    return ReadSecondPass(Arguments, EnvironmentPassword());
}

std::string CommandLinePassword(const TSecondPass& Pass, const TOptions& Options)
{
    // An anonymous log-in without a password takes the settings' e-mail address; any other user
    // without one gets an empty result.
    if (!Pass.PasswordGiven && Pass.UserName == "anonymous")
        return Options.EMail;
    return Pass.Password;
}

TSiteConnection CommandLineSite(const TSecondPass& Pass, const std::string& Password)
{
    TSiteConnection site;
    site.Host = Pass.Host;
    site.SiteName = Pass.Host;
    site.Port = Pass.Port;
    site.User = Pass.UserName;
    site.Password = Password;
    site.Account = Pass.Account;
    site.HostFolder = Pass.HostFolder;
    site.UseFirewall = false;
    if (Pass.LocalFolder)
        site.LocalFolders[0] = *Pass.LocalFolder;
    return site;
}

engine::TLoginRecord SiteLogin(const TSiteConnection& Site)
{
    engine::TLoginRecord login;
    login.Host = Site.Host;
    login.Port = Site.Port;
    login.UserName = Site.User;
    login.Password = Site.Password;
    login.Account = Site.Account;
    login.UseFirewall = Site.UseFirewall;
    return login;
}

bool SameLogIn(const engine::TLoginRecord& A, const engine::TLoginRecord& B)
{
    return A.Host == B.Host && A.Port == B.Port && A.UserName == B.UserName && A.Password == B.Password
           && A.Account == B.Account && A.UseFirewall == B.UseFirewall;
}

TBegunConnection::TBegunConnection() = default;
TBegunConnection::~TBegunConnection() = default;

std::shared_ptr<TBegunConnection> BeginCommandLineConnection(const std::vector<std::string>& Arguments,
                                                             const TOptions& Options, bool AutomationMode)
{
    // Automation runs and firewall settings leave connecting to the window.
    if (AutomationMode || Options.FirewallEnabled)
        return nullptr;
    const TSecondPass pass = ReadCommandLine(Arguments);
    // Gives up when there is no host, the pass found fault with it, a file is to be sent, or a
    // file to receive is named without a mask.
    if (pass.Host.empty() || !pass.HostProblem.empty() || !pass.Send.empty()
        || (!pass.Receive.empty() && !HasWildcards(pass.Receive)))
        return nullptr;
    const std::string password = CommandLinePassword(pass, Options);
    // An empty password means the user must be asked, and that needs the window.
    if (password.empty())
        return nullptr;
    auto begun = std::make_shared<TBegunConnection>();
    // The log-in is kept on the holder as well as used for the connect record below.
    begun->Login = SiteLogin(CommandLineSite(pass, password));
    // As a host pane's own connection: the settings' passive flag, the log-in record
    // the pane makes.
    begun->Connection = TFTPHostConnection::BeginHeld(THostView::ConnectRecord(begun->Login, Options),
                                                      Options.UsePASVMode, THostView::FirstFolder(pass.HostFolder));
    WriteDebugLog("Command-line connection begun before the window");
    return begun;
}

} // namespace ui
