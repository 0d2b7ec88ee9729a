#include "engine/core/FTPThread.h"

#include "engine/files/DebugLog.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/SocketExceptions.h"
#include "platform/net/MessageTarget.h"
#include "platform/net/WinsockErrors.h"

#include <exception>

namespace engine {

namespace {
bool MovesAFile(TFTPCommand command)
{
    return command == TFTPCommand::Download || command == TFTPCommand::ResumeDownload || command == TFTPCommand::Upload
           || command == TFTPCommand::ResumeUpload;
}
} // namespace

TFTPThread::TFTPThread(std::shared_ptr<TConnectionState> state, platform::MessageTarget* target, bool hasOwner)
    : State(std::move(state)),
      Target(target),
      HasOwner(hasOwner),
      Ctx([this] { return TimeOutMs(); })
{
    // The lines a cancelled socket wait leaves in the diagnostic log.
    Ctx.SetCancelHook(
        [this](bool timedOut) { Trace(timedOut ? "BlockingHook Aborted due to TimeOut" : "BlockingHook Aborted"); });
    // What waits to be told goes out once the thread sits waiting for a peer. Not at
    // once: a server that answers within a few milliseconds (a busy one, a near one
    // between two files) would wake the window thread for every reply, for lines the
    // window shows in batches anyway.
    Ctx.SetIdleHook([this] { WakeWindow(); }, IdleWakeMs);
    FThread = std::thread([this] { Execute(); });
}

TFTPThread::~TFTPThread()
{
    Terminate();
}

void TFTPThread::Terminate()
{
    FTerminated.store(true);
    Ctx.Terminate();
    Queue.Terminate();
    if (FThread.joinable())
        FThread.join();
}

void TFTPThread::Abort()
{
    // Under the queue's lock, so the abort applies to the command that is running
    // now and never to one taken from the queue after it.
    CompleteDropped(Queue.TakeAllAnd([this] {
        if (FBusy.load())
            Ctx.Abort();
    }));
}

void TFTPThread::DropQueued()
{
    CompleteDropped(Queue.TakeAllAnd({}));
}

void TFTPThread::AbortCommands(const std::function<bool(uint64_t)>& match, bool stopRunning)
{
    CompleteDropped(Queue.TakeMatchingAnd(match, [this, &match, stopRunning](uint64_t running) {
        if (stopRunning && running != 0 && FBusy.load() && match(running))
            Ctx.Abort();
    }));
}

void TFTPThread::CompleteDropped(std::deque<std::unique_ptr<TCommandItem>> dropped)
{
    for (const std::unique_ptr<TCommandItem>& item : dropped)
        if (item->Token != 0)
            PostFTPEvent(*Target, events::CommandCompleted{item->Command, false, true}, item->Token);
}

void TFTPThread::Execute()
{
    FThreadId.store(CurrentThreadId());
    Trace("Started new FTP thread, ThreadID = %0.8x", FThreadId.load());
    if (!Ctx.Valid()) {
        // No wake descriptor: every wait fails at once; tell the user once.
        Trace("Failed to initialize WinSock");
        PostFTPEvent(*Target, events::Exception{});
    } else {
        Trace("Successfully initialized WinSock");
    }
    while (!FTerminated.load()) {
        // Nothing that was posted waits behind an idle thread, and the window thread
        // hears that the connection has settled once it has all of it; a thread that
        // goes on to the next command at once leaves the window thread be.
        bool taken = Queue.WaitForNext(
            CurrentCommand,
            [this](TCommandItem& item) {
                item.Settings = TEngineSettings::Current();
                Ctx.SetAborted(FTerminated.load());
                FBusy.store(true);
            },
            [this] {
                FHeldSince = -1;
                Target->PostSettled();
            });
        if (!taken)
            break;
        try {
            DoCommand();
        } catch (...) {
            // An error the engine does not handle: reported, whether or not a handler is assigned.
            PostFTPEvent(*Target, events::Exception{});
        }
        CurrentCommand.reset();
        FBusy.store(false);
    }
    CloseSocket(DataSocket);
    CloseControlSocket();
    WakeWindow();
    Trace("Ended FTP thread, ThreadID = %0.8x", FThreadId.load());
}

bool TFTPThread::DoCommand()
{
    TCommandItem& item = *CurrentCommand;
    if (!item.Keep)
        FHost = item.Host;
    TCommandResult result;
    Control.NewCommand();
    Quiet = false;
    Ctx.SetLastError(0);
    Trace("Host %s: Executing command \"%s\"", FHost, CommandName(item.Command));
    std::exception_ptr unexpected;
    try {
        if (item.RunsAfter == TRunsAfter::TypeTaken && TypeRefused)
            Trace("Host %s: the transfer is not started: the server refused its type", FHost);
        else if (item.RunsAfter == TRunsAfter::LogIn && !State->LoggedIn.load())
            Trace("Host %s: the command is not sent: the connection is not logged in", FHost);
        else
            result = RunCommand();
    } catch (const EControlSocketException& e) {
        Trace("Host %s: DoCommand.ESocketException", FHost);
        if (e.Code == platform::WSAECONNRESET) {
            if (*e.what())
                NotifyLog(e.what(), TLogType::Error);
            NotifyDisconnect();
        } else if (e.Code == platform::WSAETIMEDOUT) {
            // The server went silent: say so in the log (no error event, the connection stays).
            NotifyLog(e.what(), TLogType::Error);
        }
        if (item.Command == TFTPCommand::Login || item.Command == TFTPCommand::FirewallLogin)
            NotifyCantLogIn();
    } catch (const ESocketException&) {
        Trace("Host %s: DoCommand.ESocketException", FHost);
        if (item.Command == TFTPCommand::Login || item.Command == TFTPCommand::FirewallLogin)
            NotifyCantLogIn();
    } catch (const EStreamError& e) {
        Trace("Host %s: DoCommand.EStreamError", FHost);
        NotifyLog(e.what(), TLogType::Error);
    } catch (...) {
        unexpected = std::current_exception();
    }
    if (!item.Keep) {
        TypeRefused = item.Command == TFTPCommand::SetType && !result.Done;
        // A transfer the server confirmed is done, however late a stop came.
        const bool aborted = Ctx.Aborted() && !(result.Done && MovesAFile(item.Command));
        if (aborted && !FTerminated.load())
            NotifyLog("Action aborted by user.", TLogType::Info);
        // Not busy before the completion is told: whoever hears it may at once ask
        // for the next command (a log-out after a log-in sends QUIT, it does not
        // abort a command that has ended).
        FBusy.store(false);
        NotifyCommandCompleted(item.Command, result.Done, aborted);
    }
    if (unexpected)
        std::rethrow_exception(unexpected);
    return result.Done;
}

TCommandResult TFTPThread::RunCommand()
{
    switch (CurrentCommand->Command) {
    case TFTPCommand::FirewallLogin:
    case TFTPCommand::Login:
        return DoLoginCommand();
    case TFTPCommand::Logout:
        return DoLogout();
    case TFTPCommand::NoOp:
        return DoNoOp();
    case TFTPCommand::GetCurrentFolder:
        return DoGetCurrentFolder();
    case TFTPCommand::SetCurrentFolder:
        return DoSetCurrentFolder();
    case TFTPCommand::CreateFolder:
        return RunWithMVSRetry(&TFTPThread::DoCreateFolder);
    case TFTPCommand::RemoveFolder:
        return RunWithMVSRetry(&TFTPThread::DoRemoveFolder);
    case TFTPCommand::List:
        return DoList();
    case TFTPCommand::Download:
    case TFTPCommand::ResumeDownload:
        return RunWithMVSRetry(&TFTPThread::DoDownload);
    case TFTPCommand::Upload:
    case TFTPCommand::ResumeUpload:
        return RunWithMVSRetry(&TFTPThread::DoUpload);
    case TFTPCommand::Delete:
        return DoDelete();
    case TFTPCommand::Rename:
        return RunWithMVSRetry(&TFTPThread::DoRename);
    case TFTPCommand::SetType:
        return DoSetType();
    case TFTPCommand::ChangeAttributes:
        return DoChangeAttributes();
    case TFTPCommand::GetHTTP:
        return DoGetHTTP();
    default:
        return TCommandResult::Failed();
    }
}

// ---- events ----

void TFTPThread::NotifyAbort()
{
    Trace("Host %s: Notify Abort", FHost);
    Post(events::Abort{});
}

void TFTPThread::NotifyCantLogIn()
{
    Trace("Host %s: Notify CantLogIn", FHost);
    Post(events::CantLogIn{});
}

void TFTPThread::NotifyCommandCompleted(TFTPCommand command, bool success, bool aborted)
{
    Trace("Host %s: Notify CommandCompleted. Command = %s, Success = %d, Aborted = %d", FHost, CommandName(command),
          success ? 1 : 0, aborted ? 1 : 0);
    // With the commands of several more transfers queued behind this one, the window
    // thread is not woken for each file that ends: it hears of several at once, in
    // order, soon enough to queue more before this thread runs out.
    const bool wake = Queue.Count() < WakeBelowQueued;
    const bool heldAlready = FHeldSince >= 0;
    Post(events::CommandCompleted{command, success, aborted}, wake);
    if (!wake && !heldAlready)
        FHeldSince = platform::MonotonicMs();
}

void TFTPThread::WakeWindow()
{
    FHeldSince = -1;
    Target->WakeForWaiting();
}

void TFTPThread::NotifyConnect()
{
    // Whoever listens sees one session: a connection made afresh after a stop is not news.
    if (ConnectingAfresh)
        return;
    Trace("Host %s: Notify Connect", FHost);
    Post(events::Connect{});
}

void TFTPThread::NotifyDeleteSuccessful(const std::string& fileName)
{
    Trace("Host %s: Notify DeleteSuccessful. FileName = \"%s\"", FHost, fileName);
    Post(events::DeleteSuccessful{fileName});
}

void TFTPThread::NotifyDisconnect()
{
    // Set here, not when the event is delivered: no handler may be assigned to take it.
    State->LoggedIn.store(false);
    LastLogIn.reset();
    CloseSocket(DataSocket);
    CloseControlSocket();
    HasHostAddress = false;
    HostAddress = {};
    Trace("Host %s: Notify Disconnect", FHost);
    Post(events::Disconnect{});
}

void TFTPThread::NotifyError(int code, const std::string& desc)
{
    Trace("Host %s: Notify Error. Code = %d, Desc = \"%s\"", FHost, code, desc);
    Post(events::Error{code, desc});
}

void TFTPThread::NotifyFolderReply(const std::string& folder, uint8_t replyType, bool result)
{
    Trace("Host %s: Notify FolderReply. Folder = \"%s\", ReplyType = %d, Result = %d", FHost, folder, replyType,
          result ? 1 : 0);
    Post(events::FolderReply{folder, replyType, result});
}

void TFTPThread::NotifyLog(const std::string& text, TLogType kind)
{
    if (!(Quiet && text.compare(0, 4, "PASS") == 0))
        Trace("Host %s: Notify Log. Message = \"%s\"", FHost, text);
    if (!Quiet)
        Post(events::Log{text, kind});
}

void TFTPThread::NotifyLoggedIn()
{
    Trace("Host %s: Notify LoggedIn", FHost);
    State->LoggedIn.store(true); // whether or not a handler takes the event
    Post(events::LoggedIn{});
}

void TFTPThread::NotifyProcessList(const std::string& folder, std::unique_ptr<TRemoteListing> list)
{
    Trace("Host %s: Notify ProcessList. Folder = \"%s\"", FHost, folder);
    Post(events::ProcessList{folder, std::move(list)}); // without a handler the list goes with it
}

void TFTPThread::NotifyProgress(uint8_t state, bool showProgress, int64_t position)
{
    // A running transfer's progress is shown as it comes; its start and end go with
    // the events around them.
    Post(events::Progress{state, showProgress, position}, state == psRunning);
}

void TFTPThread::NotifyRenameSuccessful(const std::string& oldName, const std::string& newName)
{
    Trace("Host %s: Notify RenameSuccessful. OldName = \"%s\", NewName = \"%s\"", FHost, oldName, newName);
    Post(events::RenameSuccessful{oldName, newName});
}

void TFTPThread::NotifyUpdateFileSize(const std::string& fileName, int64_t newSize)
{
    Trace("Host %s: Notify UpdateFileSize. NewSize = %d", FHost, newSize);
    Post(events::UpdateFileSize{fileName, newSize});
}

} // namespace engine
