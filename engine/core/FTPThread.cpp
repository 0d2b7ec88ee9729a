#include "engine/core/FTPThread.h"

#include "engine/files/DebugLog.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/FTPComponent.h"
#include "engine/core/SocketExceptions.h"
#include "platform/net/MessageTarget.h"
#include "platform/net/WinsockErrors.h"

#include <exception>

namespace engine {

TFTPThread::TFTPThread(TFTPComponent* component, platform::MessageTarget* target, bool hasOwner)
    : Component(component), Target(target), HasOwner(hasOwner), Ctx([this] { return TimeOutMs(); })
{
    // The lines a cancelled socket wait leaves in the diagnostic log.
    Ctx.SetCancelHook([this](bool timedOut) {
        Trace(timedOut ? "BlockingHook Aborted due to TimeOut" : "BlockingHook Aborted");
    });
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
    Queue.ClearAnd([this] {
        if (FBusy.load())
            Ctx.Abort();
    });
}

void TFTPThread::Execute()
{
    FThreadId.store(CurrentThreadId());
    Trace("Started new FTP thread, ThreadID = %0.8x", FThreadId.load());
    if (!Ctx.Valid()) {
        // No wake descriptor: every wait fails at once; tell the user once.
        Trace("Failed to initialize WinSock");
        Target->Post(platform::WM_FTPEVENT, FTPEventException, nullptr);
    } else {
        Trace("Successfully initialized WinSock");
    }
    while (!FTerminated.load()) {
        bool taken = Queue.WaitForNext(CurrentCommand, [this](TCommandItem& item) {
            item.Settings = TEngineSettings::Current();
            Ctx.SetAborted(FTerminated.load());
            FBusy.store(true);
        });
        if (!taken)
            break;
        try {
            DoCommand();
        } catch (...) {
            // An error the engine does not handle: reported, whether or not a handler is assigned.
            Target->Post(platform::WM_FTPEVENT, FTPEventException, nullptr);
        }
        CurrentCommand.reset();
        FBusy.store(false);
    }
    CloseSocket(DataSocket);
    CloseControlSocket();
    Trace("Ended FTP thread, ThreadID = %0.8x", FThreadId.load());
}

bool TFTPThread::DoCommand()
{
    TCommandItem& item = *CurrentCommand;
    if (!item.Keep)
        FHost = item.Host;
    bool result = false;
    if (RepliesNeeded < 0)
        RepliesNeeded = 0;
    Quiet = false;
    Ctx.SetLastError(0);
    Trace("Host %s: Executing command \"%s\"", FHost, CommandName(item.Command));
    std::exception_ptr unexpected;
    try {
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
        if (Ctx.Aborted() && !FTerminated.load())
            NotifyLog("Action aborted by user.", TLogType::Info);
        NotifyCommandCompleted(item.Command, result, Ctx.Aborted());
    }
    if (unexpected)
        std::rethrow_exception(unexpected);
    return result;
}

bool TFTPThread::RunCommand()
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
        return false;
    }
}

// ---- events ----

void TFTPThread::Post(int code, std::unique_ptr<platform::TMessageData> data)
{
    Target->Post(platform::WM_FTPEVENT, code, std::move(data));
}

void TFTPThread::NotifyAbort()
{
    Trace("Host %s: Notify Abort", FHost);
    if (Component->OnAbort.Assigned())
        Post(FTPEventAbort, nullptr);
}

void TFTPThread::NotifyCantLogIn()
{
    Trace("Host %s: Notify CantLogIn", FHost);
    if (Component->OnCantLogIn.Assigned())
        Post(FTPEventCantLogIn, nullptr);
}

void TFTPThread::NotifyCommandCompleted(TFTPCommand command, bool success, bool aborted)
{
    Trace("Host %s: Notify CommandCompleted. Command = %s, Success = %d, Aborted = %d", FHost, CommandName(command),
          success ? 1 : 0, aborted ? 1 : 0);
    if (!Component->OnCommandCompleted.Assigned())
        return;
    auto data = std::make_unique<TCommandCompletedEventData>();
    data->Command = command;
    data->Success = success;
    data->Aborted = aborted;
    Post(FTPEventCommandCompleted, std::move(data));
}

void TFTPThread::NotifyConnect()
{
    Trace("Host %s: Notify Connect", FHost);
    if (Component->OnConnect.Assigned())
        Post(FTPEventConnect, nullptr);
}

void TFTPThread::NotifyDeleteSuccessful(const std::string& fileName)
{
    Trace("Host %s: Notify DeleteSuccessful. FileName = \"%s\"", FHost, fileName);
    if (!Component->OnDeleteSuccessful.Assigned())
        return;
    auto data = std::make_unique<TDeleteSuccessfulEventData>();
    data->FileName = fileName;
    Post(FTPEventDeleteSuccessful, std::move(data));
}

void TFTPThread::NotifyDisconnect()
{
    CloseSocket(DataSocket);
    CloseControlSocket();
    HasHostAddress = false;
    HostAddress = 0;
    Trace("Host %s: Notify Disconnect", FHost);
    if (Component->OnDisconnect.Assigned())
        Post(FTPEventDisconnect, nullptr);
}

void TFTPThread::NotifyError(int code, const std::string& desc)
{
    Trace("Host %s: Notify Error. Code = %d, Desc = \"%s\"", FHost, code, desc);
    if (!Component->OnError.Assigned())
        return;
    auto data = std::make_unique<TErrorData>();
    data->Code = code;
    data->Desc = desc;
    Post(FTPEventError, std::move(data));
}

void TFTPThread::NotifyFolderReply(const std::string& folder, uint8_t replyType, bool result)
{
    Trace("Host %s: Notify FolderReply. Folder = \"%s\", ReplyType = %d, Result = %d", FHost, folder, replyType,
          result ? 1 : 0);
    if (!Component->OnFolderReply.Assigned())
        return;
    auto data = std::make_unique<TFolderEventData>();
    data->Folder = folder;
    data->ReplyType = replyType;
    data->Result = result;
    Post(FTPEventFolderReply, std::move(data));
}

void TFTPThread::NotifyLog(const std::string& text, TLogType kind)
{
    if (!(Quiet && text.compare(0, 4, "PASS") == 0))
        Trace("Host %s: Notify Log. Message = \"%s\"", FHost, text);
    if (Quiet || !Component->OnLog.Assigned())
        return;
    auto data = std::make_unique<TLogData>();
    data->Message = text;
    data->LogType = kind;
    Post(FTPEventLog, std::move(data));
}

void TFTPThread::NotifyLoggedIn()
{
    Trace("Host %s: Notify LoggedIn", FHost);
    if (Component->OnLoggedIn.Assigned())
        Post(FTPEventLoggedIn, nullptr);
}

void TFTPThread::NotifyProcessList(const std::string& folder, std::unique_ptr<TRemoteListing> list)
{
    Trace("Host %s: Notify ProcessList. Folder = \"%s\"", FHost, folder);
    if (!Component->OnProcessList.Assigned())
        return;  // the list goes with it
    auto data = std::make_unique<TProcessListData>();
    data->Folder = folder;
    data->List = std::move(list);
    Post(FTPEventProcessList, std::move(data));
}

void TFTPThread::NotifyProgress(uint8_t state, bool showProgress, int64_t position)
{
    if (!Component->OnProgress.Assigned())
        return;
    auto data = std::make_unique<TProgressData>();
    data->State = state;
    data->ShowProgress = showProgress;
    data->Position = position;
    Post(FTPEventProgress, std::move(data));
}

void TFTPThread::NotifyRenameSuccessful(const std::string& oldName, const std::string& newName)
{
    Trace("Host %s: Notify RenameSuccessful. OldName = \"%s\", NewName = \"%s\"", FHost, oldName, newName);
    if (!Component->OnRenameSuccessful.Assigned())
        return;
    auto data = std::make_unique<TRenameSuccessfulEventData>();
    data->OldName = oldName;
    data->NewName = newName;
    Post(FTPEventRenameSuccessful, std::move(data));
}

void TFTPThread::NotifyUpdateFileSize(const std::string& fileName, int64_t newSize)
{
    Trace("Host %s: Notify UpdateFileSize. NewSize = %d", FHost, newSize);
    if (!Component->OnUpdateFileSize.Assigned())
        return;
    auto data = std::make_unique<TUpdateFileSizeEventData>();
    data->FileName = fileName;
    data->NewSize = newSize;
    Post(FTPEventUpdateFileSize, std::move(data));
}

} // namespace engine
