// Log-in (with connection attempts, the firewall dialogues, server-type detection
// and the resume probe), logout and the keep-alive command of the engine thread.
#include "engine/core/FTPThread.h"

#include "engine/core/EngineSettings.h"
#include "engine/core/FirewallDialogues.h"
#include "engine/core/ServerTypes.h"
#include "engine/core/SocketExceptions.h"
#include "platform/format/Format.h"
#include "platform/net/WinsockErrors.h"

namespace engine {

namespace {
// Sets a flag for the life of a scope, also when an exception leaves it.
class FlagScope {
public:
    // Saves the old value before setting the new one, so nested scopes on the same flag restore in
    // reverse order.
    FlagScope(bool& flag, bool value) : flag_(flag), old_(flag) { flag_ = value; }
    ~FlagScope() { flag_ = old_; }

private:
    bool& flag_;
    bool old_;
};

// The pause between attempts when retries are unlimited and no delay is set, so a
// refused connection is not hammered.
constexpr int64_t UnlimitedRetryMinimumPauseMs = 1000;
} // namespace

TCommandResult TFTPThread::DoLoginCommand()
{
    const TCommandItem& item = *CurrentCommand;
    const commands::FirewallLogin* firewall = item.If<commands::FirewallLogin>();
    const commands::Login& login = firewall ? firewall->Target : item.As<commands::Login>();
    const std::string& connectHost = firewall ? firewall->FirewallHost : login.Host;
    // An ownerless connection gets one attempt; a limit of zero or less means unlimited attempts.
    const int limit = HasOwner ? item.Settings.ConnectRetryCount : 1;
    int attempt = 1;
    bool ok = false;
    bool fatal = false;
    do {
        NotifyLog(platform::Format("Attempting to connect to %s, attempt %d\r\n", connectHost, attempt),
                  TLogType::Info);
        ok = ConnectAndLogIn(login, firewall, fatal);
        ++attempt;
        // Example: with a limit of 3, after the third attempt attempt is 4, so another is false
        // and the loop ends with no pause.
        const bool another = limit <= 0 || attempt <= limit;
        if (!ok && !Ctx.Aborted() && !fatal && another) {
            const int delay = item.Settings.ConnectRetryDelay;
            if (delay > 0) {
                NotifyLog(platform::Format("%d seconds delay before retrying...", delay), TLogType::Info);
                // The delay is in seconds and is slept in 250 ms steps so a stop is seen within a
                // quarter second; a delay of 2 gives 9 steps, or 2.25 s.
                for (int step = 0; step < 4 * delay + 1 && !Ctx.Aborted(); ++step)
                    Ctx.Sleep(250);
            } else if (limit <= 0) {
                Ctx.Sleep(UnlimitedRetryMinimumPauseMs);
            }
        }
        // A fatal error, such as an unknown host, ends the retries even when more attempts remain.
        if (ok || fatal || Ctx.Aborted() || !another)
            break;
    } while (true);

    // A stop that lands after a successful log-in still counts as a failure.
    if (!ok || Ctx.Aborted()) {
        NotifyDisconnect();
        NotifyCantLogIn();
        return ReplyResult(false);
    }
    // Kept so that ConnectAfresh can log in again with the same arguments.
    LastLogIn = item.Args;
    if (State->ServerType.load() == stAutoDetect)
        DetectServerType();
    const uint8_t type = State->ServerType.load();
    if (type > stNotRelevant)
        NotifyLog("\r\nServer Type: " + ServerTypeName(type), TLogType::Info);
    // Ownerless connections skip the REST probe and assume that resume works.
    if (HasOwner)
        ProbeResume();
    else
        State->CanResume.store(true);
    NotifyLoggedIn();
    return ReplyResult(true);
}

bool TFTPThread::ConnectAndLogIn(const commands::Login& login, const commands::FirewallLogin* firewall, bool& fatal)
{
    // The first connection goes to the firewall when there is one.
    const std::string& connectHost = firewall ? firewall->FirewallHost : login.Host;
    const int64_t connectPort = firewall ? firewall->FirewallPort : login.Port;
    fatal = false;
    if (!ConnectToHost(connectHost, connectPort)) {
        const int error = Ctx.LastError();
        // Only these name-resolution errors are fatal; a refused or timed-out connection is worth
        // another attempt.
        fatal = error == platform::WSAHOST_NOT_FOUND || error == platform::WSANO_RECOVERY;
        return false;
    }
    if (Ctx.Aborted())
        return false;
    try {
        if (firewall)
            return FirewallLogin(firewall->FirewallType, firewall->FirewallUser, firewall->FirewallPassword.Value,
                                 login.Host, std::to_string(login.Port), login.UserName, login.Password.Value,
                                 login.Account);
        return Login(login.UserName, login.Password.Value, login.Account, true);
    } catch (const EControlSocketException& e) {
        // Exceptions with an empty message or WSAENOTSOCK are not logged.
        if (*e.what() && e.Code != platform::WSAENOTSOCK)
            NotifyLog(e.what(), TLogType::Error);
        return false;
    }
}

// Works on reply classes, the first digit from WaitReturnCode. The order is USER, ACCT if 332 is
// asked, PASS on 331, then ACCT again if asked after the password. Any final class other than 2
// throws.
bool TFTPThread::Login(const std::string& user, const std::string& password, const std::string& account, bool direct)
{
    Trace("Host %s: Logging in...", FHost);
    int reply = 0;
    // When direct is false, FirewallLogin has already read the welcome and sent the user command,
    // so only its reply is read here.
    if (direct) {
        // The welcome is owed on every fresh connection, also when no user name is
        // given (the welcome is then the answer itself).
        Control.StartCollecting();
        // Collecting the welcome lines lets the banner reveal the server type.
        Control.ExpectWelcome();
        reply = WaitReturnCode();
        if (reply != 2) {
            Control.StopCollecting();
            throw EControlSocketException("Failed to Connect", 0);
        }
        for (const std::string& line : Control.Collected()) {
            // Stops at the first line that sets a type, and never overwrites a type that is
            // already configured.
            if (State->ServerType.load() != stAutoDetect)
                break;
            if (uint8_t type = ServerTypeFromBannerLine(line))
                State->ServerType.store(type);
        }
        Control.StopCollecting();
        NotifyConnect();
        if (!user.empty()) {
            SendCommand("USER " + user);
            reply = WaitReturnCode();
        }
    } else {
        NotifyConnect();
        reply = WaitReturnCode();
    }
    if (reply == 3 && Control.Code() == 332) {
        SendCommand("ACCT " + account);
        reply = WaitReturnCode();
    }
    if (reply == 3 && Control.Code() == 331) {
        {
            // Quiet is set only while sending, so the password is neither traced nor posted; the
            // masked line below is logged instead.
            FlagScope quiet(Quiet, true);
            SendCommand("PASS " + password);
        }
        NotifyLog("PASS xxxxx", TLogType::Command);
        reply = WaitReturnCode();
    }
    if (reply == 3 && Control.Code() == 332) {
        SendCommand("ACCT " + account);
        reply = WaitReturnCode();
    }
    if (reply != 2)
        throw EControlSocketException("Failed to Log in to Host", 0);
    return true;
}

// Reads the welcome, checks the type's range, then takes the row's optional firewall log-in and
// host command. It sends the user command and lets Login read its reply.
bool TFTPThread::FirewallLogin(int firewallType, const std::string& firewallUser, const std::string& firewallPassword,
                               const std::string& host, const std::string& port, const std::string& user,
                               const std::string& password, const std::string& account)
{
    Trace("Host %s: Logging in to Firewall...", FHost);
    Control.ExpectWelcome();
    if (WaitReturnCode() != 2)
        throw EControlSocketException("Failed to Connect", 0);
    // A type from an edited settings file may be out of range.
    if (firewallType < 0 || firewallType >= FirewallTypeCount)
        throw EControlSocketException("Failed to Log in to Firewall", 0);
    // The row's flags decide which of the optional steps run for this firewall type.
    const TFirewallData& row = FirewallCommands[firewallType];
    if (row.LoginFirst) {
        SendCommand("USER " + firewallUser);
        int reply = WaitReturnCode();
        if (reply == 3) {
            {
                FlagScope quiet(Quiet, true);
                SendCommand("PASS " + firewallPassword);
            }
            NotifyLog("PASS xxxxx", TLogType::Command);
            reply = WaitReturnCode();
        }
        if (reply != 2)
            throw EControlSocketException("Failed to Log in to Firewall", 0);
    }
    const std::string hostArgument = FirewallHostArgument(host, port);
    if (row.HostCommand) {
        SendCommand(FirewallHostCommand(firewallType, hostArgument));
        if (WaitReturnCode() != 2)
            throw EControlSocketException("Failed to Log in to Firewall", 0);
    }
    SendCommand(FirewallUserCommand(firewallType, user, hostArgument));
    // The user name is empty because the user command has just been sent; Login sends no USER when
    // direct is false.
    return Login(std::string(), password, account, false);
}

void TFTPThread::DetectServerType()
{
    Control.StartCollecting();
    try {
        // SYST is asked first; HELP is only tried quietly when SYST's lines name no type.
        SendCommand("SYST");
        if (WaitReturnCode() == 2) {
            for (const std::string& line : Control.Collected()) {
                if (State->ServerType.load() != stAutoDetect)
                    break;
                if (uint8_t type = ServerTypeFromSystLine(line))
                    State->ServerType.store(type);
            }
        }
        if (State->ServerType.load() == stAutoDetect) {
            FlagScope quiet(Quiet, true);
            SendCommand("HELP");
            if (WaitReturnCode() == 2) {
                for (const std::string& line : Control.Collected()) {
                    if (State->ServerType.load() != stAutoDetect)
                        break;
                    if (uint8_t type = ServerTypeFromHelpLine(line))
                        State->ServerType.store(type);
                }
            }
        }
    } catch (...) {
        // Collecting is stopped before the rethrow so later replies are not gathered.
        Control.StopCollecting();
        throw;
    }
    Control.StopCollecting();
    // A server that no answer identifies is treated as Unix.
    if (State->ServerType.load() == stAutoDetect)
        State->ServerType.store(stUnix);
    if (State->ServerType.load() == stIBMMVS)
        SetMVSMode(true);
}

// A 3xx reply to REST 1 means the server can resume. REST 0 then resets the offset so the next
// transfer starts at zero.
void TFTPThread::ProbeResume()
{
    bool canResume;
    {
        FlagScope quiet(Quiet, true);
        // A session starts in ASCII mode, where several servers refuse REST although
        // they resume binary transfers; every transfer sets its own type anyway.
        SendCommand("TYPE I");
        // The type flags follow whether the server accepted binary mode.
        BinaryType = WaitReturnCode() == 2;
        AsciiType = !BinaryType;
        TypeArgument = BinaryType ? "I" : "";
        SendCommand("REST 1");
        canResume = WaitReturnCode() == 3;
        State->CanResume.store(canResume);
        SendCommand("REST 0");
        WaitReturnCode();
    }
    NotifyLog(canResume ? "\r\nServer can resume broken downloads\r\n"
                        : "\r\nServer unable to resume broken downloads\r\n",
              TLogType::Info);
}

TCommandResult TFTPThread::DoLogout()
{
    // A quick logout, chosen by the setting, by an ownerless connection or by the command itself,
    // sends no QUIT and only disconnects.
    const bool quick = Settings().QuickLogout || !HasOwner || CurrentCommand->As<commands::Logout>().Quick;
    TCommandResult result;
    result.Done = true;
    if (!quick) {
        SendCommand("QUIT");
        result = ReplyResult(WaitReturnCode() == 2);
    }
    NotifyDisconnect();
    return result;
}

TCommandResult TFTPThread::DoNoOp()
{
    // Pings are hidden from the log only when the HidePings setting asks for it.
    FlagScope quiet(Quiet, Settings().HidePings);
    // Picks an index from 0 to 4 inclusive into KeepAliveCommands.
    std::uniform_int_distribution<int> pick(0, 4);
    SendCommand(KeepAliveCommands[pick(Random)]);
    return ReplyResult(WaitReturnCode() == 2);
}

void TFTPThread::SetMVSMode(bool on)
{
    MVSMode = on;
    // MVS mode forces passive transfers unless passive fallback is set.
    if (on && !State->PassiveFallback.load())
        State->Passive.store(true);
}

} // namespace engine
