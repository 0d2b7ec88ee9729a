#pragma once
// One connection to an FTP server (or to a web server for one HTTP download).
// It lives on the user-interface thread and owns one engine thread that does all
// network input and output in blocking calls. Operations only queue a command and
// return; results come back as events, delivered on the user-interface thread
// through the component's message target (a hidden receiver of WM_FTPEVENT).
#include "engine/core/CommandArgs.h"
#include "engine/core/ConnectionState.h"
#include "engine/core/FTPEvents.h"
#include "engine/core/FTPTypes.h"
#include "engine/core/LoginRecord.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
class MessageTarget;
}

namespace engine {

class TFTPThread;

class TFTPComponent : public QObject {
    Q_OBJECT

    // What this side and the engine thread share. Declared first: the shared fields
    // and handler slots below refer into it.
    std::shared_ptr<TConnectionState> FState = std::make_shared<TConnectionState>();

public:
    // A connection with an owner (a host pane) retries connecting, probes whether
    // the server can resume and says "QUIT" on logout; one without owner does none
    // of these. The owner also frees the component (Qt parent).
    explicit TFTPComponent(QObject* Owner = nullptr);
    ~TFTPComponent() override;

    // A connection begun before the party that will own it exists (a host pane
    // still to be built): it acts as one with an owner (retries, resume probe,
    // "QUIT"), has no handlers, and holds every result it reports (log lines,
    // connect, logged in, errors...), in order, until Adopt. One never adopted
    // drops them when it is deleted.
    static std::unique_ptr<TFTPComponent> NewHeld();
    // Owner takes a held connection over: it becomes the Qt parent (the caller lets
    // go of its pointer), and the held results reach the handlers installed by then,
    // in the order they came and ahead of any later result, from the event loop once
    // the caller's code has returned. Install the handlers before calling it.
    void Adopt(QObject* Owner);
    // Results are held: made with NewHeld and not yet adopted.
    bool Holding() const { return FHolding; }
    // How many results wait to be delivered: the held ones, and those that came
    // behind them since Adopt.
    std::size_t HeldResults() const { return FHeld.size(); }

    bool HasOwner() const { return FHasOwner; }

    // Seconds since a command was last queued, as counted by the keep-alive tick.
    int32_t IdleSeconds = 0;

private:
    TLoginRecord FLogin = [] {
        TLoginRecord r;
        r.Port = 0;
        r.Firewall.Port = 0;
        return r;
    }();

public:
    // The log-in the connection makes: given whole to Login(Record), or field by
    // field (the names below) before Login or FirewallLogin.
    const TLoginRecord& LoginRecord() const { return FLogin; }
    void SetLoginRecord(const TLoginRecord& Record) { FLogin = Record; }
    std::string& Host = FLogin.Host;
    int32_t& Port = FLogin.Port;
    std::string& UserName = FLogin.UserName;
    std::string& Password = FLogin.Password;
    std::string& Account = FLogin.Account;
    int32_t& FirewallType = FLogin.Firewall.Type; // 0 to 4, the firewall dialogue
    std::string& FirewallHost = FLogin.Firewall.Host;
    int32_t& FirewallPort = FLogin.Firewall.Port;
    std::string& FirewallUser = FLogin.Firewall.User;
    std::string& FirewallPassword = FLogin.Firewall.Password;

    // Shared with the engine thread, which also writes them (see TConnectionState).
    std::atomic<bool>& Passive = FState->Passive;
    std::atomic<bool>& PassiveFallback = FState->PassiveFallback;
    std::atomic<bool>& CanResume = FState->CanResume;
    std::atomic<uint8_t>& ServerType = FState->ServerType;
    std::atomic<bool>& LoggedIn = FState->LoggedIn;

    THandler<TNotifyEvent> OnAbort{FState->AssignedFlag<events::Abort>()};
    THandler<TNotifyEvent> OnCantLogIn{FState->AssignedFlag<events::CantLogIn>()};
    THandler<TCommandCompletedEvent> OnCommandCompleted{FState->AssignedFlag<events::CommandCompleted>()};
    THandler<TNotifyEvent> OnConnect{FState->AssignedFlag<events::Connect>()};
    THandler<TDeleteSuccessfulEvent> OnDeleteSuccessful{FState->AssignedFlag<events::DeleteSuccessful>()};
    THandler<TNotifyEvent> OnDisconnect{FState->AssignedFlag<events::Disconnect>()};
    THandler<TErrorEvent> OnError{FState->AssignedFlag<events::Error>()};
    THandler<TFolderReplyEvent> OnFolderReply{FState->AssignedFlag<events::FolderReply>()};
    THandler<TLogEvent> OnLog{FState->AssignedFlag<events::Log>()};
    THandler<TNotifyEvent> OnLoggedIn{FState->AssignedFlag<events::LoggedIn>()};
    THandler<TProcessListEvent> OnProcessList{FState->AssignedFlag<events::ProcessList>()};
    THandler<TProgressEvent> OnProgress{FState->AssignedFlag<events::Progress>()};
    THandler<TRenameSuccessfulEvent> OnRenameSuccessful{FState->AssignedFlag<events::RenameSuccessful>()};
    THandler<TUpdateFileSizeEvent> OnUpdateFileSize{FState->AssignedFlag<events::UpdateFileSize>()};

    // Takes every handler off, so no event reaches an owner that is going away.
    void ClearHandlers();

    // The commands queued from BeginCommands until EndCommands report to Listener
    // (see TCommandListener; TCommandScope does both). The component holds the
    // listener weakly: its owner keeps it alive while it wants to hear.
    void BeginCommands(std::shared_ptr<TCommandListener> Listener);
    void EndCommands();
    // The token of the command queued last (0 when it had no listener).
    TCommandToken LastCommandToken() const { return FLastToken; }
    // Takes the commands queued with Listener that have not completed off the
    // connection: queued ones are dropped, the running one is cancelled unless
    // StopRunning is false, when it runs to its end (each dropped or cancelled one
    // completes as aborted); the commands of others run on.
    void AbortCommandsOf(const std::shared_ptr<TCommandListener>& Listener, bool StopRunning = true);
    // The commands queued with Listener that have not completed are given up by
    // their party for new ones: whatever they report from now on, their end
    // included, reaches nobody, neither the listener nor the connection's handlers
    // (a log-in replaced by the next one says nothing to the handlers of the next).
    void SilenceCommandsOf(const std::shared_ptr<TCommandListener>& Listener);
    // The tokens of the commands queued with a listener that have not completed yet,
    // oldest first (commands run in order: the first is running now, or next).
    std::vector<TCommandToken> OpenCommands() const;
    // The listener of the command Token names; null when it has none or it is gone.
    std::shared_ptr<TCommandListener> ListenerOf(TCommandToken Token) const;

    // Operations: each queues its command(s) and returns at once.
    void FirewallLogin();
    void Login();
    // Takes Record and logs in with it, through its firewall when it says so.
    void Login(const TLoginRecord& Record);
    void Logout();
    void GetCurrentFolder();
    void SetCurrentFolder(const std::string& Folder);
    // Behind a log-in just queued: "CWD Folder" (none when Folder is empty), then
    // "PWD", both only if the log-in succeeded; after a refused one nothing is sent
    // and nothing reported but their completions.
    void AskFolderAfterLogIn(const std::string& Folder);
    void List(const std::string& Folder, const std::string& Mask);
    void Download(const std::string& RemoteFolder, const std::string& RemoteFile, const std::string& LocalFile,
                  uint8_t TransferType, int64_t Size);
    void ResumeDownload(const std::string& RemoteFolder, const std::string& RemoteFile, const std::string& LocalFile,
                        uint8_t TransferType, int64_t Size, int64_t ResumePos);
    // The same, but the file is flushed to disk off the connection's thread: the
    // command completes once the data is in and the file closed. The flush's outcome
    // ends the returned ticket (engine/files/FileFlusher.h), which only the caller
    // holds; it is handed over (HandedOver) once the command has closed the file.
    std::shared_ptr<TFlushTicket> ResumeDownloadFlushedLater(const std::string& RemoteFolder,
                                                             const std::string& RemoteFile,
                                                             const std::string& LocalFile, uint8_t TransferType,
                                                             int64_t Size, int64_t ResumePos);
    void Upload(const std::string& LocalFile, const std::string& RemoteFolder, const std::string& RemoteFile,
                uint8_t TransferType, int64_t ResumePos);
    void Abort();
    void Delete(const std::string& Name);
    void Rename(const std::string& OldName, const std::string& NewName, const std::string& Folder);
    void CreateFolder(const std::string& Name, const std::string& Folder);
    void RemoveFolder(const std::string& Name, const std::string& Folder);
    void NoOp();
    void ChangeAttributes(const std::string& Name, uint16_t Attr);
    void GetHTTP(const std::string& URL, const std::string& LocalFile);

    // True when the control connection is open / a command is running. The answer
    // may be stale by the time the caller acts on it.
    bool Connected() const;
    bool Busy() const;
    // User-interface thread: nothing is queued or running, and everything the
    // connection's thread has told is delivered (none of it waits, is being
    // handled or is held). Once a connection settles, ConnectionSettling() says so.
    bool Settled() const;

    TFTPThread* Thread() const { return FThread.get(); }
    platform::MessageTarget* Window() const { return FWindow; }

    // One keep-alive tick over every connection (the 5000 ms timer calls it).
    static void KeepAliveTick();
    static constexpr int KeepAliveTimerId = 1;
    static constexpr int KeepAliveInterval = 5000;

    // The mode digits of the change-attributes command for the permission bits of Attr.
    static std::string AttributesToMode(uint16_t Attr);

private:
    struct TListenerEntry {
        std::weak_ptr<TCommandListener> Listener;
        bool Silenced = false; // its events reach nobody (SilenceCommandsOf)
    };
    void AddCommand(TCommandArgs Args, TRunsAfter RunsAfter = TRunsAfter::Anything);
    TFTPComponent(QObject* Owner, bool HasOwner, bool Hold);
    void Deliver(TFTPEvent& Event, TCommandToken Token);
    // Delivers one event message, reporting what its handlers raise.
    void DeliverMessage(TFTPEventMessage& Message);
    // Delivers the held results, oldest first, until none is left.
    void DeliverHeld();
    commands::Login LoginArgs() const;
    void WndProc(unsigned Message, intptr_t Param, std::unique_ptr<platform::TMessageData> Data);

    bool FHasOwner;
    bool FHolding = false;
    std::deque<std::unique_ptr<platform::TMessageData>> FHeld;
    std::shared_ptr<TCommandListener> FScopeListener;
    std::unordered_map<TCommandToken, TListenerEntry> FListeners;
    TCommandToken FNextToken = 1;
    TCommandToken FLastToken = 0;
    platform::MessageTarget* FWindow = nullptr;
    std::unique_ptr<TFTPThread> FThread;
};

// While it lives, the commands queued on Connection report to Listener.
class TCommandScope {
public:
    TCommandScope(TFTPComponent& Connection, std::shared_ptr<TCommandListener> Listener) : FConnection(Connection)
    {
        FConnection.BeginCommands(std::move(Listener));
    }
    ~TCommandScope() { FConnection.EndCommands(); }
    TCommandScope(const TCommandScope&) = delete;
    TCommandScope& operator=(const TCommandScope&) = delete;

private:
    TFTPComponent& FConnection;
};

// Every live connection object, in creation order (user-interface thread only).
extern std::vector<TFTPComponent*> FTPComponents;

// Tells, on the user-interface thread, each time a connection's thread has gone
// idle and what it told has been delivered; whoever waits for every connection to
// be idle looks again then (a connection may be busy again already: Settled says).
class TConnectionSettling : public QObject {
    Q_OBJECT
signals:
    void Settled(TFTPComponent* Connection);
};
TConnectionSettling& ConnectionSettling();

// Called for event 1074 (a command ended with an unexpected error) and for errors
// raised by event handlers: the application's standard error report. Replaceable;
// by default it writes the text to standard error.
extern std::function<void(const std::string& Message)> ShowEngineException;

} // namespace engine
