#pragma once
// The engine thread of one connection: takes commands from its queue one at a
// time and runs each to its end in blocking socket calls that an abort or a
// time-out without progress can cancel. Everything it learns goes back to the
// user-interface thread as posted events.
//
// FTPThread.cpp        thread body, command frame, events
// FTPControl.cpp       sockets, connecting, socket errors
// ControlConnection    commands and replies on the control connection
// ExpectedReplies      what each reply still owed is for
// HttpReader           the header of an HTTP response
// CommandResult        what one command came to
// FTPLogin.cpp         log-in, firewall dialogues, server-type detection, logout
// FTPDataCommands.cpp  folder, file and data-connection commands
// FTPStoppedTransfer.cpp  a transfer stopped by the user: ABOR, or a fresh connection
// FTPHttp.cpp          HTTP download of one URL
#include "engine/core/CommandQueue.h"
#include "engine/core/CommandResult.h"
#include "engine/core/ConnectionState.h"
#include "engine/core/ControlConnection.h"
#include "engine/files/DebugLog.h"
#include "engine/core/FTPEvents.h"
#include "engine/core/ListingBuilder.h"
#include "engine/core/FTPTypes.h"
#include "engine/parsers/RemoteEntry.h"
#include "engine/core/TransferStreams.h"
#include "platform/net/BlockingContext.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

namespace platform {
class MessageTarget;
}

namespace engine {

class TFTPThread {
public:
    // Starts running at once. Events go to target, unless state says no handler takes them.
    TFTPThread(std::shared_ptr<TConnectionState> state, platform::MessageTarget* target, bool hasOwner);
    // Terminates (cancelling the call in progress) and waits for the thread to end.
    ~TFTPThread();
    TFTPThread(const TFTPThread&) = delete;
    TFTPThread& operator=(const TFTPThread&) = delete;

    TCommandQueue Queue;

    // Data moves between socket and file in blocks of this size.
    static constexpr int64_t TransferBlockSize = 256 * 1024;

    // User-interface thread: empties the queue and cancels the running command.
    void Abort();
    // User-interface thread: empties the queue; each dropped command that has a
    // listener completes as aborted.
    void DropQueued();
    // User-interface thread: the commands whose token match accepts are dropped
    // (completing as aborted), and the running one is cancelled when it is one of
    // them and stopRunning holds; every other command stays queued and runs as it would have.
    void AbortCommands(const std::function<bool(uint64_t)>& match, bool stopRunning = true);
    // Marks the thread terminated, cancels every wait, and waits until it has ended.
    void Terminate();

    bool Busy() const { return FBusy.load(); }
    bool Connected() const { return FConnected.load(); }
    bool Aborted() const { return Ctx.Aborted(); }
    uint32_t ThreadId() const { return FThreadId.load(); }

private:
    // The settings of the command being run.
    const TEngineSettings& Settings() const { return CurrentCommand->Settings; }
    // The time-out of every wait: the running command's; waits happen only within a
    // command. While a stopped transfer's replies are awaited, it is shorter still.
    int64_t TimeOutMs() const
    {
        const int64_t timeOut = CurrentCommand ? CurrentCommand->Settings.SocketTimeOut : DefaultSocketTimeOut;
        return ShortWaitMs > 0 ? std::min(timeOut, ShortWaitMs) : timeOut;
    }

    // Thread body and command frame.
    void Execute();
    bool DoCommand();
    TCommandResult RunCommand();
    // A diagnostic line; nothing is formatted while debug mode is off.
    template <class... Args>
    void Trace(const char* format, const Args&... args)
    {
        if (!DebugMode.load(std::memory_order_relaxed))
            return;
        if constexpr (sizeof...(Args) == 0)
            WriteDebugLog(format);
        else
            DebugLog(format, args...);
    }

    // Control connection (FTPControl.cpp).
    void SendCommand(const std::string& text, TReplyExpected expect = TReplyExpected::One)
    {
        Control.Send(text, expect);
    }
    int WaitReturnCode() { return Control.WaitReply(); }
    TControlConnection::Callbacks ControlCallbacks();
    // The outcome decided by the reply read last.
    TCommandResult ReplyResult(bool done) const { return {done, Control.Code(), Control.Text(), true}; }
    bool OpenSocket(int& socket, const platform::TNetAddress& address, uint16_t port);
    void CloseSocket(int& socket);
    // A socket whose peer's close has been read: closed without shutting down or draining.
    void CloseEndedSocket(int& socket);
    void CloseControlSocket();
    bool ConnectToHost(const std::string& host, int64_t port); // outside 1..65535: 21
    void StartTimeOut() { Ctx.StartTimeOut(); }
    void StopTimeOut() { Ctx.StopTimeOut(); }
    bool TimedOut() const { return Ctx.TimedOut(); }
    void ReportLastError();
    bool CheckSocketError(bool failed, int& socket);
    [[noreturn]] void DoErrorAborted();

    // Log-in and logout (FTPLogin.cpp).
    TCommandResult DoLoginCommand();
    // One attempt: connects (to the firewall when there is one) and logs in. fatal: the
    // host name cannot be found, so another attempt is no use.
    bool ConnectAndLogIn(const commands::Login& login, const commands::FirewallLogin* firewall, bool& fatal);
    bool Login(const std::string& user, const std::string& password, const std::string& account, bool direct);
    bool FirewallLogin(int firewallType, const std::string& firewallUser, const std::string& firewallPassword,
                       const std::string& host, const std::string& port, const std::string& user,
                       const std::string& password, const std::string& account);
    void DetectServerType();
    void ProbeResume();
    TCommandResult DoLogout();
    TCommandResult DoNoOp();
    void SetMVSMode(bool on);

    // Folder, file and data-connection commands (FTPDataCommands.cpp).
    TCommandResult RunWithMVSRetry(TCommandResult (TFTPThread::*command)());
    TCommandResult FolderCommand(const std::string& command, uint8_t replyType);
    TCommandResult DoGetCurrentFolder();
    TCommandResult DoSetCurrentFolder();
    TCommandResult DoCreateFolder() { return DoFolderChange(frMKD); }
    TCommandResult DoRemoveFolder() { return DoFolderChange(frRMD); }
    TCommandResult DoFolderChange(uint8_t replyType);
    TCommandResult DoList();
    static void ParserEntry(void* self, std::string_view name, uint16_t attr, int64_t size, TDateTime date);
    // A listed name that holds a line break or NUL: no command could name that file.
    static void ListingNameLeftOut(void* self, std::string_view name);
    TCommandResult DoSetType();
    TCommandResult DoDownload();
    TCommandResult DoUpload();
    TCommandResult DoDelete();
    TCommandResult DoRename();
    TCommandResult DoChangeAttributes();
    void ChangeToFolder(const std::string& folder);
    // What a download is measured against: the remote file's size from "SIZE" before
    // it and the size its listing showed (-1 when unknown), and the name sent with
    // RETR (the "150" reply may announce the size after it).
    struct TDownloadSizes {
        int64_t Known = -1;
        int64_t Listed = -1;
        std::string SentName;
    };
    TCommandResult TransferFile(const std::string& command, const std::string& localFile, const std::string& folder,
                                int64_t resumePos, bool download, uint16_t mode, std::string remoteName,
                                int64_t listedSize = -1, int64_t knownSize = -1,
                                std::shared_ptr<TFlushTicket> flushLater = nullptr);
    TCommandResult TransferData(const std::string& command, bool download, int64_t resumePos, TTransferStream& stream,
                                TSafeFileStream* file, const TDownloadSizes& sizes);
    // A binary download that brought fewer bytes than the listing showed, with no size
    // announced: one "SIZE" tells a file that changed on the server from a cut transfer.
    bool ShortOfListedSize(int64_t position, const TDownloadSizes& sizes);
    // Whether a download that ended at position, having started at startPosition,
    // brought all it should; a shortfall or a reset is reported here (and is not
    // cured by MVS mode).
    bool DownloadWasWhole(int64_t startPosition, int64_t position, int64_t expectedSize);
    bool OpenPasvDataSocket();
    bool OpenPortDataSocket();
    bool AcceptDataSocket();
    // limit: the bytes to receive in all (counted from the stream's position 0), -1
    // when the close ends the data. stopPast: reading stops with the block that
    // passes this position (DataStoppedPastSize), unless the data ended there too.
    int64_t TransferSocketData(int& socket, TTransferStream& stream, bool receive, int64_t limit = -1,
                               int64_t stopPast = -1);
    void ReadFinalReplyAfterError();

    // A transfer stopped by the user (FTPStoppedTransfer.cpp).
    // The longest the server's answers to a stop are waited for before the connection
    // is made afresh.
    static constexpr int64_t StoppedTransferWaitMs = 500;
    // Closes the data connection, tells the server with "ABOR" and reads what it owes
    // within StoppedTransferWaitMs; a server that stays silent is left for a fresh
    // connection, logged in and in the same folder. The stop stays set. Returns the
    // class of the transfer command's final reply, 0 when none was read.
    int EndStoppedTransfer();
    // Waits for the final reply of a transfer whose data has all arrived or gone out.
    // A stop that comes now is too late to cut the transfer: the reply is read all
    // the same, and a transfer the server confirms is no longer stopped. repliesRead
    // is set once a stop has had what the transfer owes read (or given up on).
    int WaitForTransferEnd(bool& repliesRead);
    // Drops the control connection and makes a fresh one with the last log-in; false
    // (the connection closed, the disconnect told) when that fails.
    bool ConnectAfresh();

    // HTTP download (FTPHttp.cpp).
    TCommandResult DoGetHTTP();
    TCommandResult GetHTTP(const std::string& url, const std::string& localFile);

    // Events.
    // Posts an event to the user-interface side, unless no handler there takes it.
    // A command with a listener has every event posted; the listener may take it.
    // Log lines and sizes, and the start and end of a transfer's progress, wake the
    // user-interface thread only with the next event that matters (a completion, an
    // error, a running transfer's progress) or when this thread goes idle (the idle
    // hook of Ctx, the wait for the next command): one wake-up a file, not one a line.
    // A completion with several commands still queued behind it does not wake that
    // thread either (see NotifyCommandCompleted); it goes with a later wake-up, at
    // the latest HeldCompletionMs after it was posted (checked at each post and at
    // each block of a transfer) or when this thread waits.
    template <class Event>
    void Post(Event event,
              bool wake = !std::is_same_v<Event, events::Log> && !std::is_same_v<Event, events::UpdateFileSize>)
    {
        const TCommandToken token = CurrentCommand ? CurrentCommand->Token : 0;
        if (token != 0 || State->Handles<Event>()) {
            if (!wake && FHeldSince >= 0 && platform::MonotonicMs() - FHeldSince >= HeldCompletionMs)
                wake = true;
            if (wake)
                FHeldSince = -1; // the wake-up takes the held completion with it
            PostFTPEvent(*Target, std::move(event), token, wake);
        }
    }
    // Wakes the user-interface thread for whatever waits to be told.
    void WakeWindow();
    // Wakes it when a completion has been held HeldCompletionMs by now (MonotonicMs).
    void WakeForHeldCompletion(int64_t now)
    {
        if (FHeldSince >= 0 && now - FHeldSince >= HeldCompletionMs)
            WakeWindow();
    }
    // The longest a completion waits for a wake-up while this thread is busy.
    static constexpr int64_t HeldCompletionMs = 10;
    // How long this thread waits for a peer before it wakes the window thread for
    // what it has posted without a wake-up.
    static constexpr int64_t IdleWakeMs = 10;
    // A completion wakes the user-interface thread when fewer commands than this wait
    // behind it: the party that queued them then has time to queue more.
    static constexpr size_t WakeBelowQueued = 8;
    // Completions, as aborted, of the dropped commands that have listeners.
    void CompleteDropped(std::deque<std::unique_ptr<TCommandItem>> dropped);
    void NotifyAbort();
    void NotifyCantLogIn();
    void NotifyCommandCompleted(TFTPCommand command, bool success, bool aborted);
    void NotifyConnect();
    void NotifyDeleteSuccessful(const std::string& fileName);
    void NotifyDisconnect();
    void NotifyError(int code, const std::string& desc);
    void NotifyFolderReply(const std::string& folder, uint8_t replyType, bool result);
    void NotifyLog(const std::string& text, TLogType kind);
    void NotifyLoggedIn();
    void NotifyProcessList(const std::string& folder, std::unique_ptr<TRemoteListing> list);
    void NotifyProgress(uint8_t state, bool showProgress, int64_t position);
    void NotifyRenameSuccessful(const std::string& oldName, const std::string& newName);
    void NotifyUpdateFileSize(const std::string& fileName, int64_t newSize);

    const std::shared_ptr<TConnectionState> State;
    platform::MessageTarget* Target;
    const bool HasOwner;
    platform::BlockingContext Ctx;
    std::thread FThread;
    std::atomic<uint32_t> FThreadId{0};
    std::atomic<bool> FBusy{false};
    std::atomic<bool> FConnected{false};
    std::atomic<bool> FTerminated{false};

    // When the oldest completion posted without a wake-up was posted (MonotonicMs);
    // -1 when none waits for one. Engine thread only.
    int64_t FHeldSince = -1;
    std::unique_ptr<TCommandItem> CurrentCommand;
    std::string FHost; // the host name for diagnostic lines, from the command being run
    TControlConnection Control{Ctx, FHost, ControlCallbacks()};
    int DataSocket = -1;
    platform::TNetAddress HostAddress;
    bool HasHostAddress = false;
    std::string LocalFile;
    bool ShowProgress = true;
    bool Quiet = false;
    std::string CurrentFolder;
    bool MVSMode = false;
    bool ErrorReported = false;    // a socket error of the running transfer has had its error event
    bool DataEndedByReset = false; // the last received data ended with a reset, not a close
    bool BinaryType = false;       // the last type the server accepted moves bytes unchanged
    bool AsciiType = true;         // the last type the server accepted is ASCII: line ends are converted
    bool TypeRefused = false;      // the last command was a "TYPE" the server refused
    std::string TypeArgument;      // the argument of the last TYPE the server accepted; "" when unknown
    TListingBuilder ParsedList;    // the listing being received
    bool Listing = false;          // a listing is being received
    // The last received data was stopped once it passed the announced size.
    bool DataStoppedPastSize = false;
    std::mt19937 Random{std::random_device{}()};
    std::optional<TCommandArgs> LastLogIn; // the log-in of this session, for a fresh connection
    int64_t ShortWaitMs = 0;               // above 0: the time-out of every wait is at most this
    bool ConnectingAfresh = false;         // the session goes on over a fresh connection
};

} // namespace engine
