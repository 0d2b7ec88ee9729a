/*
 * Implements the user-interface side of a connection: public calls become command arguments queued
 * on the engine thread, and the events that thread posts back through the message target are
 * routed in WndProc to the connection's handlers or to the listener of the command they came from.
 * Commands queued between BeginCommands and EndCommands get a token linking them to that listener
 * in FListeners until their completion event. A connection made by NewHeld keeps its events in
 * FHeld until Adopt gives it an owner, then delivers them in order. One keep-alive timer, owned by
 * the front of FTPComponents, sends NoOp to idle connections.
 */
#include "engine/core/FTPComponent.h"

#include "engine/files/DebugLog.h"
#include "engine/files/FileFlusher.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/FTPThread.h"
#include "platform/net/MessageTarget.h"

#include <QPointer>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace engine {

// Every live connection in creation order; the front one carries the keep-alive timer.
std::vector<TFTPComponent*> FTPComponents;

// Shows errors that escape event handlers; by default it writes them to standard error, and it may
// be replaced.
std::function<void(const std::string&)> ShowEngineException = [](const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
};

namespace {
// Hands each event to the connection's handler and to the listener of the command
// it came from (TCommandListener says who gets what); one call operator per kind.
struct TEventDelivery {
    TFTPComponent* c;
    TCommandListener* l; // the command's listener; null when it has none or it is gone
    // Kept apart from l: a command queued with a listener that has since gone must still not reach
    // the connection's OnCommandCompleted.
    bool listened;       // the command was queued with a listener (gone or not)

    // The connection's own events: its handler, then the listener.
    template <class Fn, class... Args>
    void Both(const THandler<Fn>& handler, const std::function<Fn> TCommandListener::*slot, Args&&... args) const
    {
        // Arguments are passed as lvalues to both parties, so each sees the same values.
        handler(c, args...);
        if (l && l->*slot)
            (l->*slot)(c, args...);
    }
    // The command's own results: the listener when it takes them, else the handler.
    template <class Fn, class... Args>
    void One(const THandler<Fn>& handler, const std::function<Fn> TCommandListener::*slot, Args&&... args) const
    {
        // Only one party gets the result, so arguments are forwarded and may be moved.
        if (l && l->*slot)
            (l->*slot)(c, std::forward<Args>(args)...);
        else
            handler(c, std::forward<Args>(args)...);
    }

    void operator()(events::Abort&) const { Both(c->OnAbort, &TCommandListener::Abort); }
    void operator()(events::CantLogIn&) const { Both(c->OnCantLogIn, &TCommandListener::CantLogIn); }
    void operator()(events::Connect&) const { Both(c->OnConnect, &TCommandListener::Connect); }
    void operator()(events::Disconnect&) const { Both(c->OnDisconnect, &TCommandListener::Disconnect); }
    void operator()(events::Log& e) const { Both(c->OnLog, &TCommandListener::Log, e.Message, e.LogType); }
    void operator()(events::Progress& e) const
    {
        Both(c->OnProgress, &TCommandListener::Progress, e.State, e.ShowProgress, e.Position);
    }
    // With a listener recorded but gone, or lacking this slot, the completion is dropped rather
    // than passed to OnCommandCompleted.
    void operator()(events::CommandCompleted& e) const
    {
        // Never to another party than the one that queued the command.
        if (l && l->CommandCompleted)
            l->CommandCompleted(c, e.Command, e.Success, e.Aborted);
        else if (!listened)
            c->OnCommandCompleted(c, e.Command, e.Success, e.Aborted);
    }
    void operator()(events::DeleteSuccessful& e) const
    {
        One(c->OnDeleteSuccessful, &TCommandListener::DeleteSuccessful, e.FileName);
    }
    void operator()(events::Error& e) const { One(c->OnError, &TCommandListener::Error, e.Code, e.Desc); }
    void operator()(events::FolderReply& e) const
    {
        One(c->OnFolderReply, &TCommandListener::FolderReply, e.Folder, e.ReplyType, e.Result);
    }
    void operator()(events::LoggedIn&) const { One(c->OnLoggedIn, &TCommandListener::LoggedIn); }
    // The list is moved to one party only; with no listener slot and no OnProcessList it is
    // dropped.
    void operator()(events::ProcessList& e) const
    {
        if (l && l->ProcessList)
            l->ProcessList(c, e.Folder, std::move(e.List));
        else if (c->OnProcessList)
            c->OnProcessList(c, e.Folder, std::move(e.List));
    }
    void operator()(events::RenameSuccessful& e) const
    {
        One(c->OnRenameSuccessful, &TCommandListener::RenameSuccessful, e.OldName, e.NewName);
    }
    void operator()(events::UpdateFileSize& e) const
    {
        One(c->OnUpdateFileSize, &TCommandListener::UpdateFileSize, e.FileName, e.NewSize);
    }
    // The event's own fields are not used; the message names only the host.
    void operator()(events::Exception&) const
    {
        ShowEngineException("An unexpected error ended a command on the connection to " + c->Host);
    }
};
} // namespace

// A non-null Owner sets FHasOwner; such a connection never starts held.
TFTPComponent::TFTPComponent(QObject* Owner) : TFTPComponent(Owner, Owner != nullptr, false)
{}

std::unique_ptr<TFTPComponent> TFTPComponent::NewHeld()
{
    // No owner and held: every event kind is posted and kept in FHeld until Adopt.
    return std::unique_ptr<TFTPComponent>(new TFTPComponent(nullptr, true, true));
}

TFTPComponent::TFTPComponent(QObject* Owner, bool HasOwner, bool Hold)
    : QObject(Owner),
      FHasOwner(HasOwner),
      FHolding(Hold)
{
    WriteDebugLog("Adding new FTP Component...");
    // Held is set in the shared state before the thread is made, so the engine posts every kind
    // from its first event.
    FState->Held = Hold;
    FWindow = new platform::MessageTarget();
    FWindow->SetMessageHandler([this](unsigned message, intptr_t param, std::unique_ptr<platform::TMessageData> data) {
        WndProc(message, param, std::move(data));
    });
    // Told from the event loop once the delivery is over, where Settled() holds
    // unless something new has come meanwhile.
    FWindow->SetSettledHandler([this] {
        // Queued, so the Settled signal is emitted from a later turn of the event loop rather than
        // inside the message target's callback.
        QMetaObject::invokeMethod(
            this, [this] { emit ConnectionSettling().Settled(this); }, Qt::QueuedConnection);
    });
    FWindow->SetTimerHandler([](int timerId) {
        // Only the keep-alive id is acted on; the tick walks every connection, so one timer serves
        // them all.
        if (timerId == KeepAliveTimerId)
            KeepAliveTick();
    });
    FThread = std::make_unique<TFTPThread>(FState, FWindow, FHasOwner);
    // Only the first connection starts the timer; later ones rely on it.
    if (FTPComponents.empty())
        FWindow->SetTimer(KeepAliveTimerId, KeepAliveInterval);
    FTPComponents.push_back(this);
    DebugLog("Added new FTP Component, Count = %d", static_cast<int>(FTPComponents.size()));
}

TFTPComponent::~TFTPComponent()
{
    WriteDebugLog("Destroying FTP Component...");
    // Whether this connection owns the timer is read before removal, since the front changes
    // afterwards.
    const bool heldTimer = !FTPComponents.empty() && FTPComponents.front() == this;
    if (heldTimer)
        FWindow->KillTimer(KeepAliveTimerId);
    if (FThread) {
        FThread->Terminate(); // cancels the call in progress and waits for the thread
        FThread.reset();
    }
    platform::DisposeMessageTarget(FWindow); // drops the events still waiting
    FWindow = nullptr;
    FTPComponents.erase(std::remove(FTPComponents.begin(), FTPComponents.end(), this), FTPComponents.end());
    if (!FTPComponents.empty()) {
        DebugLog("Destroyed FTP Component, Count = %d", static_cast<int>(FTPComponents.size()));
        // The timer moves to the new front, so ticks go on for the connections left.
        if (heldTimer)
            FTPComponents.front()->FWindow->SetTimer(KeepAliveTimerId, KeepAliveInterval);
    } else {
        WriteDebugLog("Destroyed FTP Component, Count = 0");
    }
}

void TFTPComponent::AddCommand(TCommandArgs Args, TRunsAfter RunsAfter)
{
    // Any queued command counts as activity and restarts the idle count, even one dropped because
    // the thread is gone.
    IdleSeconds = 0;
    // FLastToken names the last command queued under a listener and stays 0 for one queued
    // without.
    FLastToken = 0;
    if (!FThread)
        return;
    if (DebugMode.load(std::memory_order_relaxed))
        DebugLog("Host %s: Adding Command \"%s\", Parameters = %s", Host, CommandName(CommandKind(Args)),
                 CommandArgsText(Args));
    auto item = std::make_unique<TCommandItem>(std::move(Args), Host);
    item->RunsAfter = RunsAfter;
    // Inside a BeginCommands scope each command gets a fresh token mapped to a weak reference to
    // the listener.
    if (FScopeListener) {
        item->Token = FNextToken++;
        FListeners[item->Token] = TListenerEntry{FScopeListener};
        FLastToken = item->Token;
    }
    FThread->Queue.Add(std::move(item));
}

void TFTPComponent::BeginCommands(std::shared_ptr<TCommandListener> Listener)
{
    FScopeListener = std::move(Listener);
}

void TFTPComponent::EndCommands()
{
    FScopeListener.reset();
}

std::vector<TCommandToken> TFTPComponent::OpenCommands() const
{
    std::vector<TCommandToken> open;
    for (const auto& entry : FListeners)
        open.push_back(entry.first);
    // Sorted, so open commands come back in token order.
    std::sort(open.begin(), open.end());
    return open;
}

std::shared_ptr<TCommandListener> TFTPComponent::ListenerOf(TCommandToken Token) const
{
    if (Token == 0)
        return nullptr;
    auto it = FListeners.find(Token);
    // The entry outlives its listener: a gone listener gives null here while the token stays open.
    return it == FListeners.end() ? nullptr : it->second.Listener.lock();
}

commands::Login TFTPComponent::LoginArgs() const
{
    commands::Login args;
    args.Host = FLogin.Host;
    args.Port = FLogin.Port;
    args.UserName = FLogin.UserName;
    args.Password.Value = FLogin.Password;
    args.Account = FLogin.Account;
    return args;
}

void TFTPComponent::FirewallLogin()
{
    const TFirewallSettings& firewall = FLogin.Firewall;
    commands::FirewallLogin args;
    args.FirewallHost = firewall.Host;
    args.FirewallPort = firewall.Port;
    args.FirewallType = firewall.Type;
    args.FirewallUser = firewall.User;
    args.FirewallPassword.Value = firewall.Password;
    args.Target = LoginArgs();
    AddCommand(std::move(args));
}

void TFTPComponent::Login()
{
    AddCommand(LoginArgs());
}

void SetPassiveOnAllConnections(bool Passive)
{
    // Sets the Passive property of each connection, newest first.
    for (auto it = FTPComponents.rbegin(); it != FTPComponents.rend(); ++it)
        (*it)->Passive = Passive;
}

void TFTPComponent::Login(const TLoginRecord& Record)
{
    FLogin = Record;
    // The record is stored first, so LoginArgs reads the values just given.
    if (FLogin.ThroughFirewall())
        FirewallLogin();
    else
        Login();
}

void TFTPComponent::Logout()
{
    if (!FThread)
        return;
    // Queued commands are dropped first, so the logout is the next thing the thread runs.
    FThread->DropQueued();
    // A busy thread is aborted and the logout carries true; an idle one logs out only when logged
    // in, otherwise nothing is queued.
    if (Busy()) {
        Abort();
        AddCommand(commands::Logout{true});
    } else if (LoggedIn.load()) {
        AddCommand(commands::Logout{false});
    }
}

void TFTPComponent::GetCurrentFolder()
{
    AddCommand(commands::GetCurrentFolder{});
}

void TFTPComponent::SetCurrentFolder(const std::string& Folder)
{
    AddCommand(commands::SetCurrentFolder{Folder});
}

void TFTPComponent::AskFolderAfterLogIn(const std::string& Folder)
{
    // An empty folder skips the change but still asks for the current folder; both wait for
    // log-in.
    if (!Folder.empty())
        AddCommand(commands::SetCurrentFolder{Folder}, TRunsAfter::LogIn);
    AddCommand(commands::GetCurrentFolder{}, TRunsAfter::LogIn);
}

void TFTPComponent::List(const std::string& Folder, const std::string& Mask)
{
    AddCommand(commands::List{Folder, Mask});
}

void TFTPComponent::Download(const std::string& RemoteFolder, const std::string& RemoteFile,
                             const std::string& LocalFile, uint8_t TransferType, int64_t Size)
{
    // The type goes first and the transfer is marked to run after it is taken.
    AddCommand(commands::SetType{TransferType});
    AddCommand(commands::Download{LocalFile, RemoteFile, RemoteFolder, Size, nullptr}, TRunsAfter::TypeTaken);
}

namespace {

commands::ResumeDownload ResumeDownloadArgs(const std::string& RemoteFolder, const std::string& RemoteFile,
                                            const std::string& LocalFile, int64_t Size, int64_t ResumePos,
                                            std::shared_ptr<TFlushTicket> FlushLater)
{
    commands::ResumeDownload args;
    args.LocalFile = LocalFile;
    args.RemoteFile = RemoteFile;
    args.RemoteFolder = RemoteFolder;
    args.Size = Size;
    args.ResumePos = ResumePos;
    args.FlushLater = std::move(FlushLater);
    return args;
}

} // namespace

void TFTPComponent::ResumeDownload(const std::string& RemoteFolder, const std::string& RemoteFile,
                                   const std::string& LocalFile, uint8_t TransferType, int64_t Size, int64_t ResumePos)
{
    AddCommand(commands::SetType{TransferType});
    AddCommand(ResumeDownloadArgs(RemoteFolder, RemoteFile, LocalFile, Size, ResumePos, nullptr),
               TRunsAfter::TypeTaken);
}

std::shared_ptr<TFlushTicket> TFTPComponent::ResumeDownloadFlushedLater(const std::string& RemoteFolder,
                                                                        const std::string& RemoteFile,
                                                                        const std::string& LocalFile,
                                                                        uint8_t TransferType, int64_t Size,
                                                                        int64_t ResumePos)
{
    // The same ticket goes into the command and back to the caller.
    auto flush = std::make_shared<TFlushTicket>();
    AddCommand(commands::SetType{TransferType});
    AddCommand(ResumeDownloadArgs(RemoteFolder, RemoteFile, LocalFile, Size, ResumePos, flush), TRunsAfter::TypeTaken);
    return flush;
}

void TFTPComponent::Upload(const std::string& LocalFile, const std::string& RemoteFolder, const std::string& RemoteFile,
                           uint8_t TransferType, int64_t ResumePos)
{
    AddCommand(commands::SetType{TransferType});
    AddCommand(commands::ResumeUpload{LocalFile, RemoteFile, RemoteFolder, ResumePos}, TRunsAfter::TypeTaken);
}

void TFTPComponent::ClearHandlers()
{
    OnAbort = nullptr;
    OnCantLogIn = nullptr;
    OnCommandCompleted = nullptr;
    OnConnect = nullptr;
    OnDeleteSuccessful = nullptr;
    OnDisconnect = nullptr;
    OnError = nullptr;
    OnFolderReply = nullptr;
    OnLog = nullptr;
    OnLoggedIn = nullptr;
    OnProcessList = nullptr;
    OnProgress = nullptr;
    OnRenameSuccessful = nullptr;
    OnUpdateFileSize = nullptr;
}

void TFTPComponent::Abort()
{
    if (!FThread)
        return;
    DebugLog("Host %s: Abort", Host);
    FThread->Abort();
}

void TFTPComponent::AbortCommandsOf(const std::shared_ptr<TCommandListener>& Listener, bool StopRunning)
{
    if (!FThread || !Listener)
        return;
    // Entries are matched by the listener they lock to; those whose listener has gone match no
    // one.
    std::vector<TCommandToken> tokens;
    for (const auto& [token, entry] : FListeners)
        if (entry.Listener.lock() == Listener)
            tokens.push_back(token);
    if (tokens.empty())
        return;
    DebugLog("Host %s: Abort of %d commands", Host, static_cast<int>(tokens.size()));
    // The predicate holds its own copy of the token list.
    FThread->AbortCommands(
        [tokens](uint64_t token) { return std::find(tokens.begin(), tokens.end(), token) != tokens.end(); },
        StopRunning);
}

void TFTPComponent::SilenceCommandsOf(const std::shared_ptr<TCommandListener>& Listener)
{
    if (!Listener)
        return;
    // Silenced entries keep their token; Deliver drops every later event of those commands,
    // completion included.
    for (auto& [token, entry] : FListeners)
        if (entry.Listener.lock() == Listener)
            entry.Silenced = true;
}

void TFTPComponent::Delete(const std::string& Name)
{
    AddCommand(commands::Delete{Name});
}

void TFTPComponent::Rename(const std::string& OldName, const std::string& NewName, const std::string& Folder)
{
    AddCommand(commands::Rename{OldName, NewName, Folder});
}

void TFTPComponent::CreateFolder(const std::string& Name, const std::string& Folder)
{
    AddCommand(commands::CreateFolder{{Name, Folder}});
}

void TFTPComponent::RemoveFolder(const std::string& Name, const std::string& Folder)
{
    AddCommand(commands::RemoveFolder{{Name, Folder}});
}

void TFTPComponent::NoOp()
{
    AddCommand(commands::NoOp{});
}

std::string TFTPComponent::AttributesToMode(uint16_t Attr)
{
    // Bits 2 to 10 of Attr each add one value of the table, highest first: bits 2, 3 and 4 set
    // (0x1C) give 400 + 200 + 100, the text "700"; bits below 2 and above 10 are ignored.
    static const int values[9] = {400, 200, 100, 40, 20, 10, 4, 2, 1};
    int mode = 0;
    for (int bit = 2; bit <= 10; ++bit)
        if (Attr & (1u << bit))
            mode += values[bit - 2];
    return std::to_string(mode);
}

void TFTPComponent::ChangeAttributes(const std::string& Name, uint16_t Attr)
{
    AddCommand(commands::ChangeAttributes{AttributesToMode(Attr), Name});
}

void TFTPComponent::GetHTTP(const std::string& URL, const std::string& LocalFile)
{
    AddCommand(commands::GetHTTP{{URL}, LocalFile});
}

bool TFTPComponent::Connected() const
{
    // False once the thread is gone.
    return FThread && FThread->Connected();
}

bool TFTPComponent::Busy() const
{
    return FThread && FThread->Busy();
}

bool TFTPComponent::Settled() const
{
    // The thread first: what it posted before it came back is waiting (or handled)
    // by the time it is seen idle.
    if (FThread && !FThread->Queue.Idle())
        return false;
    // Then the message target must have nothing waiting and no held event may remain.
    return FWindow->Quiet() && FHeld.empty();
}

TConnectionSettling& ConnectionSettling()
{
    // Never freed: connections may go after the application object has.
    static auto* settling = new TConnectionSettling;
    return *settling;
}

void TFTPComponent::Deliver(TFTPEvent& Event, TCommandToken Token)
{
    // Held for the call: the listener's owner may let go of it meanwhile.
    const std::shared_ptr<TCommandListener> listener = ListenerOf(Token);
    // The entry is looked up apart from the listener, so a command whose listener has gone still
    // counts as listened.
    const auto entry = Token != 0 ? FListeners.find(Token) : FListeners.end();
    const bool listened = entry != FListeners.end();
    const bool silenced = listened && entry->second.Silenced;
    // The completion removes the entry before the silenced check, so silenced commands leave
    // FListeners too.
    if (listened && std::holds_alternative<events::CommandCompleted>(Event))
        FListeners.erase(entry); // a command completes once
    if (silenced)
        return;
    std::visit(TEventDelivery{this, listener.get(), listened}, Event);
}

void TFTPComponent::KeepAliveTick()
{
    // With keep-alive off, idle counts are not advanced either.
    if (!KeepAliveEnabled.load())
        return;
    // A copy is walked, so changes to FTPComponents during the tick do not disturb the loop.
    const std::vector<TFTPComponent*> components = FTPComponents;
    for (TFTPComponent* c : components) {
        // Each tick adds 5; at 55, after eleven ticks with no command, a NoOp goes out, and NoOp
        // resets the count through AddCommand.
        c->IdleSeconds += 5;
        if (c->IdleSeconds >= 55 && c->Connected() && c->LoggedIn.load() && !c->Busy())
            c->NoOp();
    }
}

void TFTPComponent::Adopt(QObject* Owner)
{
    // The parent is set for every connection; the held state ends only once.
    setParent(Owner);
    if (!FHolding)
        return;
    FHolding = false;
    // The owner's handlers are in place: from here the engine thread posts only
    // what they take, as for any connection.
    FState->Held = false;
    // Results that come while held ones wait join them (WndProc): the order is
    // kept whichever delivers first.
    if (!FHeld.empty())
        QMetaObject::invokeMethod(
            this, [this] { DeliverHeld(); }, Qt::QueuedConnection);
}

void TFTPComponent::DeliverHeld()
{
    const QPointer<TFTPComponent> self(this); // a handler may end the connection
    // Each event is popped before it is handed on, so a handler that re-enters WndProc sees the
    // rest still queued and appends behind them.
    while (self && !FHolding && !FHeld.empty()) {
        std::unique_ptr<platform::TMessageData> data = std::move(FHeld.front());
        FHeld.pop_front();
        // Only TFTPEventMessage data enters FHeld, as WndProc checks it, so the cast holds.
        DeliverMessage(static_cast<TFTPEventMessage&>(*data));
    }
}

void TFTPComponent::DeliverMessage(TFTPEventMessage& Message)
{
    // No exception from a handler leaves the delivery: it is shown through ShowEngineException and
    // the next event goes on.
    try {
        Deliver(Message.Event, Message.Token);
    } catch (const std::exception& e) {
        ShowEngineException(e.what());
    } catch (...) {
        ShowEngineException("Unknown error in an event handler");
    }
}

void TFTPComponent::WndProc(unsigned Message, intptr_t, std::unique_ptr<platform::TMessageData> Data)
{
    if (Message != platform::WM_FTPEVENT)
        return;
    // Data of any other type is ignored.
    auto* message = dynamic_cast<TFTPEventMessage*>(Data.get());
    if (!message)
        return;
    if (FHolding || !FHeld.empty()) {
        // Held for the owner to come, or behind results held until now.
        FHeld.push_back(std::move(Data));
        // Once adopted, the new event is pushed behind the older ones and the queue is drained
        // now, so the order stays as posted.
        if (!FHolding)
            DeliverHeld();
        return;
    }
    DeliverMessage(*message);
}

} // namespace engine
