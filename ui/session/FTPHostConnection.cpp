/*
 * Wraps one engine TFTPComponent for a host pane. It forwards the component's events to its own
 * replaceable handlers, passes commands through, and ties commands to listeners so their
 * completions reach the right caller. Every method checks FComponent first, so a wrapper without
 * one reports defaults and does nothing. Log-in commands run under FLogIn, which each new log-in
 * replaces, while each listing has its own listener held in FListings until it completes. The
 * destructor detaches the handlers and leaves deleting the component to deleteLater.
 */
#include "ui/session/FTPHostConnection.h"

#include "engine/core/FTPComponent.h"

namespace ui {

using engine::TFTPComponent;

// Owner becomes the component's QObject parent. Forwarding is installed before any command can
// run.
TFTPHostConnection::TFTPHostConnection(QObject* Owner) : FComponent(new TFTPComponent(Owner))
{
    InstallForwarding();
}

TFTPHostConnection::TFTPHostConnection(TFTPComponent* Component) : FComponent(Component)
{
    InstallForwarding();
}

std::unique_ptr<TFTPHostConnection> TFTPHostConnection::BeginHeld(const engine::TLoginRecord& Login, bool Passive,
                                                                  const std::string& Folder)
{
    // The unique_ptr from NewHeld is released into the wrapper. The destructor deletes the
    // component through deleteLater.
    std::unique_ptr<TFTPHostConnection> connection(new TFTPHostConnection(TFTPComponent::NewHeld().release()));
    connection->SetPassive(Passive);
    // Passive is set and the log-in started before the folder is asked, so the folder's commands
    // follow the log-in's.
    connection->LoginWith(Login);
    // The window is still being built when the log-in ends: the folder's replies
    // wait for the pane, which then lists at once. They belong to the log-in.
    {
        // Binding the folder's replies to FLogIn means a later BeginLogIn silences them together
        // with the log-in's own.
        engine::TCommandScope scope(*connection->FComponent, connection->FLogIn);
        connection->FComponent->AskFolderAfterLogIn(Folder);
    }
    // Records the folder already asked during the log-in, for callers to compare with.
    connection->FolderAskedAhead = Folder;
    return connection;
}

void TFTPHostConnection::AdoptBy(QObject* Owner)
{
    // Without a component, this does nothing.
    if (FComponent)
        FComponent->Adopt(Owner);
}

TFTPHostConnection::~TFTPHostConnection()
{
    if (!FComponent)
        return;
    TFTPComponent* c = FComponent;
    // Handlers are cleared first because the forwarders capture this, which is being destroyed.
    // The parent is then removed, and deleteLater defers the deletion to the event loop, so a call
    // into the component still on the stack finishes first.
    c->ClearHandlers();
    c->setParent(nullptr);
    c->deleteLater();
}

void TFTPHostConnection::InstallForwarding()
{
    TFTPComponent* c = FComponent;
    if (!c)
        return;
    // Each forwarder reads this object's handler when the event comes, so the
    // pane may replace its handlers at any time.
    c->OnAbort = [this](TFTPComponent*) {
        if (OnAbort)
            OnAbort();
    };
    c->OnCantLogIn = [this](TFTPComponent*) {
        if (OnCantLogIn)
            OnCantLogIn();
    };
    c->OnConnect = [this](TFTPComponent*) {
        if (OnConnect)
            OnConnect();
    };
    c->OnDisconnect = [this](TFTPComponent*) {
        if (OnDisconnect)
            OnDisconnect();
    };
    c->OnLoggedIn = [this](TFTPComponent*) {
        if (OnLoggedIn)
            OnLoggedIn();
    };
    c->OnError = [this](TFTPComponent*, int32_t code, const std::string& desc) {
        if (OnError)
            OnError(code, desc);
    };
    c->OnFolderReply = [this](TFTPComponent*, const std::string& f, uint8_t t, bool r) {
        if (OnFolderReply)
            OnFolderReply(f, t, r);
    };
    c->OnLog = [this](TFTPComponent*, const std::string& m, engine::TLogType t) {
        if (OnLog)
            OnLog(m, t);
    };
    // The listing is moved on to the handler; without one, it is destroyed when this lambda ends.
    c->OnProcessList = [this](TFTPComponent*, const std::string& f, std::unique_ptr<engine::TRemoteListing> l) {
        if (OnProcessList)
            OnProcessList(f, std::move(l));
    };
    c->OnProgress = [this](TFTPComponent*, uint8_t s, bool show, int64_t pos) {
        if (OnProgress)
            OnProgress(s, show, pos);
    };
    c->OnRenameSuccessful = [this](TFTPComponent*, const std::string& o, const std::string& n) {
        if (OnRenameSuccessful)
            OnRenameSuccessful(o, n);
    };
}

int TFTPHostConnection::ServerType() const
{
    // 0 when there is no component.
    return FComponent ? FComponent->ServerType.load() : 0;
}
void TFTPHostConnection::SetServerType(int Value)
{
    // The value is cut to uint8_t: 300 is stored as 44.
    if (FComponent)
        FComponent->ServerType = static_cast<uint8_t>(Value);
}
bool TFTPHostConnection::CanResume() const
{
    return FComponent && FComponent->CanResume;
}
bool TFTPHostConnection::LoggedIn() const
{
    return FComponent && FComponent->LoggedIn;
}
bool TFTPHostConnection::Connected() const
{
    return FComponent && FComponent->Connected();
}
bool TFTPHostConnection::Busy() const
{
    return FComponent && FComponent->Busy();
}

void TFTPHostConnection::BeginLogIn()
{
    // The old listener's commands are silenced on the component before it is replaced, so an
    // earlier log-in's completions reach no one. On the first log-in there is nothing to silence.
    if (FLogIn)
        FComponent->SilenceCommandsOf(FLogIn);
    FLogIn = std::make_shared<engine::TCommandListener>();
}

void TFTPHostConnection::Login()
{
    if (!FComponent)
        return;
    BeginLogIn();
    // Login sends Record as it stands. FirewallLogin first stores Firewall in Record, so later
    // Login calls carry it too.
    FComponent->SetLoginRecord(Record);
    // The scope ties the log-in command's completion to the new FLogIn.
    engine::TCommandScope scope(*FComponent, FLogIn);
    FComponent->Login();
}

void TFTPHostConnection::FirewallLogin(const TFirewallLogin& Firewall)
{
    if (!FComponent)
        return;
    BeginLogIn();
    Record.Firewall = Firewall;
    FComponent->SetLoginRecord(Record);
    engine::TCommandScope scope(*FComponent, FLogIn);
    FComponent->FirewallLogin();
}

void TFTPHostConnection::Logout()
{
    if (FComponent)
        FComponent->Logout();
}
void TFTPHostConnection::GetCurrentFolder()
{
    if (FComponent)
        FComponent->GetCurrentFolder();
}
void TFTPHostConnection::SetCurrentFolder(const std::string& Folder)
{
    if (FComponent)
        FComponent->SetCurrentFolder(Folder);
}
void TFTPHostConnection::List(const std::string& Folder, const std::string& Mask)
{
    if (!FComponent)
        return;
    // Only the command's end is heard here; what it reports on the way goes to the
    // handlers as before.
    auto listener = std::make_shared<engine::TCommandListener>();
    // FListings' copy keeps the listener alive. The iterator lets the completion remove exactly
    // its own entry.
    const auto it = FListings.insert(FListings.end(), listener);
    listener->CommandCompleted = [this, it, Folder](TFTPComponent*, engine::TFTPCommand, bool Success, bool) {
        const std::shared_ptr<engine::TCommandListener> keep = *it; // this call runs inside it
        FListings.erase(it);
        // OnListEnded gets the folder that was asked and whether the listing succeeded; the last
        // flag is not used.
        if (OnListEnded)
            OnListEnded(Folder, Success);
    };
    // The component is handed the listener for this List alone; FListings holds the owning copy
    // until completion.
    engine::TCommandScope scope(*FComponent, std::move(listener));
    FComponent->List(Folder, Mask);
}
void TFTPHostConnection::Abort()
{
    if (FComponent)
        FComponent->Abort();
}
void TFTPHostConnection::Rename(const std::string& OldName, const std::string& NewName, const std::string& Folder)
{
    if (FComponent)
        FComponent->Rename(OldName, NewName, Folder);
}
void TFTPHostConnection::ChangeAttributes(const std::string& Name, uint16_t Attr)
{
    if (FComponent)
        FComponent->ChangeAttributes(Name, Attr);
}
void TFTPHostConnection::Delete(const std::string& Name)
{
    if (FComponent)
        FComponent->Delete(Name);
}
void TFTPHostConnection::CreateFolder(const std::string& Name, const std::string& Folder)
{
    if (FComponent)
        FComponent->CreateFolder(Name, Folder);
}
void TFTPHostConnection::CreateFolderFor(const std::string& Name, const std::string& Folder,
                                         std::shared_ptr<engine::TCommandListener> Listener)
{
    if (!FComponent) {
        // Without a component, the listener still hears a failed CreateFolder completion, with a
        // null component, instead of never hearing anything.
        if (Listener && Listener->CommandCompleted)
            Listener->CommandCompleted(nullptr, engine::TFTPCommand::CreateFolder, false, false);
        return;
    }
    engine::TCommandScope scope(*FComponent, std::move(Listener));
    FComponent->CreateFolder(Name, Folder);
}
void TFTPHostConnection::RemoveFolder(const std::string& Name, const std::string& Folder)
{
    if (FComponent)
        FComponent->RemoveFolder(Name, Folder);
}
void TFTPHostConnection::Download(const std::string& RemoteFolder, const std::string& RemoteFile,
                                  const std::string& LocalFile, uint8_t TransferType, int64_t Size,
                                  std::shared_ptr<engine::TCommandListener> Listener)
{
    if (!FComponent)
        return;
    engine::TCommandScope scope(*FComponent, std::move(Listener));
    FComponent->Download(RemoteFolder, RemoteFile, LocalFile, TransferType, Size);
}

bool TFTPHostConnection::Passive() const
{
    // Reports passive when there is no component.
    return !FComponent || FComponent->Passive.load();
}

void TFTPHostConnection::SetPassive(bool Value)
{
    if (FComponent)
        FComponent->Passive = Value;
}

engine::TFTPComponent* TFTPHostConnection::Component()
{
    // A raw pointer that the wrapper still owns. It is valid only while the wrapper lives, or
    // until deleteLater runs after the wrapper is destroyed.
    return FComponent;
}

} // namespace ui
