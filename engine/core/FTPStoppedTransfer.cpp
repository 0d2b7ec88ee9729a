// A transfer the user stopped. Closing the data connection is not enough: some
// servers then owe a final reply they never send, and the next command would wait
// out a whole time-out for it. The server is told with "ABOR" and what it owes is
// read within a short wait; a server still silent after it is left behind for a
// fresh connection, so the connection is ready for the next command at once.
#include "engine/core/FTPThread.h"

#include "engine/core/SocketExceptions.h"
#include "platform/net/WinsockErrors.h"

#include <variant>

namespace engine {

namespace {
// Sets a value for the life of a scope, also when an exception leaves it.
template <class T>
class ValueScope {
public:
    ValueScope(T& value, T during) : value_(value), old_(value) { value_ = during; }
    ~ValueScope() { value_ = old_; }
    ValueScope(const ValueScope&) = delete;
    ValueScope& operator=(const ValueScope&) = delete;

private:
    T& value_;
    T old_;
};
} // namespace

int TFTPThread::EndStoppedTransfer()
{
    CloseSocket(DataSocket);
    // The stop has cancelled its wait; the exchanges below must not be cancelled by it.
    Ctx.SetAborted(false);
    int finalClass = 0;
    bool answered = false;
    const char* reason = "The server has not answered the stop in time; connecting again";
    {
        ValueScope<int64_t> shortWaits(ShortWaitMs, StoppedTransferWaitMs);
        try {
            // What the server has said already answers the transfer without asking.
            while (Control.TransferReplyOwed()) {
                const int replyClass = Control.ReadReply(false);
                if (replyClass == 0)
                    break;
                if (replyClass != 1)
                    finalClass = replyClass;
            }
            if (Control.TransferReplyOwed())
                SendCommand("ABOR");
            // One short wait for all that is owed: the transfer's final reply (426, or
            // 226 when it had ended) and the answer to "ABOR".
            StartTimeOut();
            Control.HoldReplyClock(true);
            answered = true;
            while (Control.RepliesOwed() > 0) {
                const bool forTransfer = Control.TransferReplyOwed();
                const int replyClass = Control.ReadReply(true);
                if (forTransfer && replyClass > 1)
                    finalClass = replyClass;
                // A preliminary reply where only ABOR's answer is owed: the server has
                // only now started the transfer it was told to stop, and which of its
                // replies answers what can no longer be told.
                if (!forTransfer && replyClass == 1) {
                    answered = false;
                    reason = "The server's answers to the stop do not pair up; connecting again";
                    break;
                }
            }
        } catch (const EControlSocketException& e) {
            answered = false;
            Control.HoldReplyClock(false);
            StopTimeOut();
            // Only silence is cured by a fresh connection. A lost connection, a second
            // stop or the thread's end goes on to the command's end as any failure does.
            if (e.Code != platform::WSAETIMEDOUT || Ctx.Aborted() || FTerminated.load()) {
                Ctx.SetAborted(true);
                throw;
            }
        }
        Control.HoldReplyClock(false);
        StopTimeOut();
    }
    if (!answered) {
        NotifyLog(reason, TLogType::Info);
        ConnectAfresh();
    }
    Ctx.SetAborted(true);
    return finalClass;
}

int TFTPThread::WaitForTransferEnd(bool& repliesRead)
{
    try {
        return WaitReturnCode();
    } catch (const EControlSocketException& e) {
        if (!Ctx.Aborted() || e.Code != platform::WSAEINTR)
            throw;
    }
    repliesRead = true;
    const int finalClass = EndStoppedTransfer();
    if (finalClass == 2) {
        // All the data came or went before the stop, and the server confirms it.
        NotifyLog("The transfer had ended before it could be stopped", TLogType::Info);
        Ctx.SetAborted(false);
    }
    return finalClass;
}

bool TFTPThread::ConnectAfresh()
{
    if (!LastLogIn) {
        NotifyDisconnect();
        return false;
    }
    const std::string folder = CurrentFolder;
    const TCommandArgs logIn = *LastLogIn; // a failure below forgets the session's log-in
    const commands::FirewallLogin* firewall = std::get_if<commands::FirewallLogin>(&logIn);
    const commands::Login& target = firewall ? firewall->Target : std::get<commands::Login>(logIn);
    bool ok = false;
    {
        ValueScope<bool> afresh(ConnectingAfresh, true);
        bool fatal = false;
        ok = ConnectAndLogIn(target, firewall, fatal) && !Ctx.Aborted();
    }
    if (!ok) {
        NotifyDisconnect();
        return false;
    }
    // The session goes on where it was: the commands queued behind may name files
    // relative to its folder.
    if (!folder.empty()) {
        SendCommand("CWD " + folder);
        if (WaitReturnCode() == 2)
            CurrentFolder = folder;
    }
    return true;
}

} // namespace engine
