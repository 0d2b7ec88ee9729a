#include "ui/views/HostView.h"

#include "engine/files/DebugLog.h"
#include "engine/files/FTPUtils.h"
#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferQueue.h"
#include "platform/dialogs/MessageDialogs.h"
#include "ui/model/CachedRename.h"
#include "ui/model/ItemUrl.h"
#include "ui/model/MaskFilters.h"
#include "ui/model/PaneState.h"
#include "ui/model/PaneStatusText.h"
#include "ui/model/RemoteListModel.h"
#include "ui/session/FTPHostConnection.h"
#include "ui/views/HeaderColumnWidths.h"
#include "ui/views/HostDropHandler.h"
#include "ui/views/HostEditing.h"
#include "ui/views/HostListView.h"
#include "ui/views/PaneStatusBar.h"
#include "ui/views/WaitCursor.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QLayout>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace ui {

std::vector<THostView*> HostViews;

THostView::THostView(QWidget* Owner, std::unique_ptr<THostConnection> Connection)
    : TCustomView(Owner),
      FIdleReport(IdleReportMs, [this] { ReportState(usIdle); }),
      FArrivals(ArrivalsBatchMs, [this](std::vector<int> Rows, bool Changed) { ShowArrivedRows(Rows, Changed); }),
      FShare(*this, *this),
      FDrop(std::make_unique<THostDropHandler>(*this)),
      FEditing(std::make_unique<THostEditing>(*this))
{
    WriteDebugLog("Creating Host View...");
    setObjectName(QStringLiteral("HostView"));
    HostViews.push_back(this);
    ProcessMessages = [] { QCoreApplication::processEvents(); };
    CreateListView(Owner);
    FConnection = Connection ? std::move(Connection) : std::make_unique<TFTPHostConnection>(this);
    SetSiteName("Disconnected");
    BindConnection();
}

THostView::~THostView()
{
    // Action downloads still running end quietly: nothing more reaches the pane.
    if (FActionJob)
        FActionJob->Abandon();
    if (FAutoTransferTimer)
        delete FAutoTransferTimer;
    ClearCache();
    FShare.ReleaseQueue();
    // The connection lets go of its component here (deleted later), before the
    // Qt children of the pane go.
    FConnection.reset();
    HostViews.erase(std::remove(HostViews.begin(), HostViews.end(), this), HostViews.end());
    WriteDebugLog("Destroyed Host View");
}

void THostView::CreateListView(QWidget* Parent)
{
    auto* list = new THostListView(Parent);
    list->setObjectName(QStringLiteral("ListView"));
    list->setVisible(false); // the main window shows it
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    list->setEnabled(false); // until the log-in
    list->setSortingEnabled(false);
    list->header()->setSectionsClickable(true);
    list->header()->setStretchLastSection(false);
    FModel = new TRemoteListModel(this);
    FModel->OnEdited = [this](int Row, const QString& NewName) { ListViewEdited(Row, NewName.toStdString()); };
    FModel->ShowSizeInBytes = [this] { return Options().ShowSizeInBytes; };
    // Rows set anew come from the listing, which holds the arrivals already.
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] { FArrivals.Drop(); });
    list->setModel(FModel);
    SetListColumnWidths(*list->header(), *list);
    list->header()->setSectionResizeMode(QHeaderView::Interactive);
    connect(list->header(), &QHeaderView::sectionClicked, this, [this](int c) { ColumnClick(c); });
    list->OnEditing = [this](int) { return Connected(); };
    FDrop->HookList(*list);
    if (Parent && Parent->layout())
        Parent->layout()->addWidget(list);
    AttachListView(list);
    if (Parent && Parent->layout())
        Parent->layout()->addWidget(FStatusBar);
}

THostListView* THostView::HostList() const
{
    return static_cast<THostListView*>(FListView.data());
}

bool THostView::IsEditing() const
{
    return FListView && HostList()->Editing();
}

void THostView::BindConnection()
{
    THostConnection& c = *FConnection;
    c.OnAbort = [this] { FTPAbort(); };
    c.OnCantLogIn = [this] { FTPCantLogIn(); };
    c.OnConnect = [this] { FTPConnect(); };
    c.OnDisconnect = [this] { FTPDisconnect(); };
    c.OnError = [this](int32_t code, const std::string& desc) { FTPError(code, desc); };
    c.OnFolderReply = [this](const std::string& f, uint8_t t, bool r) { FTPFolderReply(f, t, r); };
    c.OnLog = [this](const std::string& m, engine::TLogType t) { AddLog(m, t); };
    c.OnLoggedIn = [this] { FTPLoggedIn(); };
    c.OnProcessList = [this](const std::string& f, std::unique_ptr<TRemoteListing> l) {
        FTPProcessList(f, std::move(l));
    };
    c.OnListEnded = [this](const std::string& f, bool listed) { FTPListEnded(f, listed); };
    c.OnProgress = [this](uint8_t s, bool show, int64_t p) { FTPProgress(s, show, p); };
    c.OnRenameSuccessful = [this](const std::string& o, const std::string& n) { FTPRenameSuccessful(o, n); };
}

void THostView::ReportState(int State, int NumSelected)
{
    if (State == usBusy)
        FIdleReport.Cancel(); // an idle report still waiting is out of date
    if (OnUpdateState)
        OnUpdateState(this, State, NumSelected);
}

void THostView::Pump()
{
    auto pump = ProcessMessages; // the pane may be gone when it returns
    if (pump)
        pump();
}

bool THostView::Connected() const
{
    return FConnection->Connected();
}

// ---- connecting ------------------------------------------------------------

void THostView::Connect(const std::string& Host, int Port, const std::string& User, const std::string& Password,
                        const std::string& Account, const std::string& Folder, const std::string& FilesToSelect)
{
    engine::TLoginRecord login;
    login.Host = Host;
    login.Port = Port;
    login.UserName = User;
    login.Password = Password;
    login.Account = Account;
    login.UseFirewall = UseFirewall;
    Connect(login, Folder, FilesToSelect);
}

engine::TLoginRecord THostView::ConnectRecord(const engine::TLoginRecord& Login, const TOptions& Options)
{
    engine::TLoginRecord login = Login;
    login.Firewall = FirewallSettings(Options);
    return login;
}

std::string THostView::FirstFolder(const std::string& Folder)
{
    return IncludeSeperator(Folder, '/'); // every pane starts with '/' until the server says otherwise
}

void THostView::Connect(const engine::TLoginRecord& Login, const std::string& Folder, const std::string& FilesToSelect)
{
    StartConnect(Login, Folder, FilesToSelect, nullptr);
}

void THostView::ConnectBegun(std::unique_ptr<THostConnection> Begun, const engine::TLoginRecord& Login,
                             const std::string& Folder, const std::string& FilesToSelect)
{
    StartConnect(Login, Folder, FilesToSelect, std::move(Begun));
}

void THostView::StartConnect(const engine::TLoginRecord& Login, const std::string& Folder,
                             const std::string& FilesToSelect, std::unique_ptr<THostConnection> Begun)
{
    FStyle = TRemotePathStyle{};
    FSeperator = '/';
    FFolderCache.SetCaseSensitive(true);
    FKnownFolders.SetCaseSensitive(true);
    FLog.Clear();
    FFolder = FirstFolder(Folder);
    FTotalBytes = -1;
    FFilesToSelect.reset();
    if (!TrimBlanks(FilesToSelect).empty())
        FFilesToSelect = NameList(FilesToSelect);
    if (FConnection->Connected())
        FConnection->Logout();
    UseFirewall = Login.UseFirewall;
    const engine::TLoginRecord login = ConnectRecord(Login, Options());
    FLogIn.Begin(Begun ? Begun->FolderAskedAhead : std::nullopt);
    if (Begun) {
        // In place of the pane's own connection, which has done nothing yet; with
        // its passive flag. What the begun one reported comes once the pane has
        // returned to the event loop.
        Begun->SetPassive(FConnection->Passive());
        Begun->Record = login;
        FConnection = std::move(Begun);
        BindConnection();
        FConnection->AdoptBy(this);
    } else {
        FConnection->SetServerType(0);
        FConnection->LoginWith(login);
    }
    ReportState(usBusy);
}

void THostView::Disconnect()
{
    FLogIn.End();
    if (!FShare.CancelQueueOnConnection())
        return; // the pane went
    FConnection->Logout();
}

void THostView::Stop()
{
    FLogIn.End();
    // Only a folder waiting for the connection is given up: the transfer on the
    // connection goes on (a second Stop stops it).
    if (FShare.DropFolderStillWaiting())
        return;
    FBusy = false;
    // Action downloads: none is started any more, and the running one counts as
    // failed now (an aborted download may never report its end).
    if (FActionJob)
        FActionJob->Stop(); // its own (aborted) end, later, reaches nobody
    if (BuildingList) {
        BuildingList = false;
        return;
    }
    if (!FShare.AbortQueueOnConnection())
        FConnection->Abort();
}

// ---- connection events -----------------------------------------------------

void THostView::FTPAbort()
{
    ++FFailures;
    ReportState(usAborted);
    emit StateChanged();
}

void THostView::FTPCantLogIn()
{
    QPointer<THostView> self(this);
    ReportLogInFailure();
    if (!self)
        return;
    ReportState(usCantLogin);
    emit StateChanged();
}

void THostView::ReportLogInFailure()
{
    const std::optional<std::string> reason = FLogIn.TakeFailure();
    if (reason && Hooks.LogInFailed)
        Hooks.LogInFailed(FConnection->Host, *reason);
}

void THostView::FTPConnect()
{
    ReportState(usTcpConnected);
    emit StateChanged();
}

void THostView::FTPError(int32_t Code, const std::string& Desc)
{
    ++FFailures;
    QPointer<THostView> self(this);
    ReportState(usIdle);
    if (!self)
        return;
    ReportState(usError);
    if (!self)
        return;
    AddLog(Desc, engine::TLogType::Error);
    // No rows come for a listing stopped at a limit: the pane says why.
    if (Code == engine::ListingStoppedError)
        FStatusBar->SetPanelText(3, QString::fromStdString(Desc));
    emit StateChanged();
}

void THostView::FTPLoggedIn()
{
    FDisconnectPutOff = false;
    FLogIn.End();
    QPointer<THostView> self(this);
    ReportState(usLoggedIn);
    if (!self)
        return;
    ClearRows();
    FListView->setEnabled(true);
    FBusy = true;
    FRequestedFolder = FFolder;
    FFirstFolderPending = !FFolder.empty();
    if (!FLogIn.AnswersFirstFolder(FFolder)) {
        if (!FFolder.empty())
            FConnection->SetCurrentFolder(FFolder);
        else
            FConnection->GetCurrentFolder();
    }
    emit StateChanged();
}

void THostView::FTPDisconnect()
{
    FLogIn.ForgetAskedAhead(); // it needed the log-in
    QPointer<THostView> alive(this);
    FShare.DropWaitingFolder();
    if (!alive)
        return;
    AddLog("Disconnected", engine::TLogType::Info);
    if (FShare.QueueHasWork() && FShare.Lease().ItemsRunOnIt()) {
        // The queue's next item may log in on the connection again: the pane keeps
        // what it shows until the queue lets the connection go.
        FDisconnectPutOff = true;
        FShare.PostDisconnectCheck();
        emit StateChanged(); // a walk waiting for the connection goes on (and fails)
        return;
    }
    ShowDisconnected();
}

void THostView::DisconnectOnceQueueLetsGo()
{
    if (!FDisconnectPutOff || FConnection->LoggedIn() || FShare.QueueRunsOnConnection())
        return;
    ShowDisconnected();
}

void THostView::ShowDisconnected()
{
    FDisconnectPutOff = false;
    QPointer<THostView> self(this);
    // A log-in that met an error ends here: the reason goes before the log is
    // cleared and the tab may close. (The end of the connection a new log-in
    // replaces comes here too, without an error: that is no failure.)
    if (FLogIn.MetError())
        ReportLogInFailure();
    if (!self)
        return;
    if (Hooks.AppendLogToFile)
        Hooks.AppendLogToFile(FSiteName, FLog);
    if (!self)
        return;
    FBusy = false;
    FListView->setEnabled(false);
    FLog.Clear();
    ClearCache();
    ClearRows();
    for (int i = 1; i <= 3; ++i)
        FStatusBar->SetPanelText(i, QString());
    SetSiteName("Disconnected");
    ClearTree();
    FShare.ReleaseQueue();
    try {
        ReportState(usDisconnected);
    } catch (...) {
    }
    if (self)
        emit StateChanged();
}

void THostView::FTPFolderReply(const std::string& Folder, uint8_t ReplyType, bool Result)
{
    if ((ReplyType == frCWD || ReplyType == frPWD) && FLogIn.TakeStrayReply())
        return;
    QPointer<THostView> self(this);
    if (ReplyType == frRMD && Result) {
        UncacheFolder(Folder);
    } else if (ReplyType == frCWD && FBusy) {
        const bool pwdAsked = FLogIn.TakePWDAskedAhead();
        if (!Result && std::exchange(FFirstFolderPending, false) && FFilesToSelect) {
            // The files to select were to come from this folder: none is taken
            // from the folder the server starts in instead.
            FFilesToSelect.reset();
            const std::string reply = LastErrorLine();
            std::string folder = FRequestedFolder;
            if (folder.size() > 1 && folder.back() == FSeperator)
                folder.pop_back();
            ReportLeftOutOfDownload(FShare, folder, reply.empty() ? "the folder cannot be opened" : reply,
                                    "Nothing is selected: ");
            if (!self)
                return;
        }
        FFirstFolderPending = false;
        if (!Result && FFolderCache.HasListing(FFolder)) {
            // Kept in pane form, the form ChangeFolderAndWait compares with.
            FFailedFolder = FRequestedFolder;
            FBusy = false;
            if (pwdAsked)
                FLogIn.ExpectStrayReply();
            ChangeFolder(FFolder);
        } else {
            FFailedFolder.clear();
            if (!pwdAsked)
                FConnection->GetCurrentFolder();
        }
    } else if (ReplyType == frPWD && FBusy) {
        FLogIn.TakePWDAskedAhead();
        FBusy = false;
        const std::string folder = ApplyFolderReply(FStyle, FConnection->ServerType(), Folder);
        FSeperator = FStyle.Seperator;
        FFolderCache.SetCaseSensitive(FStyle.CaseSensitive());
        FKnownFolders.SetCaseSensitive(FStyle.CaseSensitive());
        if (WalkListing()) {
            // The rows shown stay those of the pane's folder until the listing comes.
            FWalkFolder = IncludeSeperator(folder, FSeperator);
            FFolderCache.AddKnown(FWalkFolder);
            ChangeFolder(FWalkFolder);
        } else {
            SetFolder(folder);
            if (!self)
                return;
            FFolderCache.AddKnown(FFolder);
            ChangeFolder(FFolder);
        }
    }
    if (self)
        emit StateChanged();
}

void THostView::FTPProcessList(const std::string& Folder, std::unique_ptr<TRemoteListing> List)
{
    QPointer<THostView> self(this);
    FFolderCache.SetListing(Folder, std::shared_ptr<TRemoteListing>(std::move(List)));
    if (Folder == FFolder || (!FWalkFolder.empty() && Folder == FWalkFolder))
        ChangeFolder(Folder);
    if (self)
        emit StateChanged();
}

void THostView::FTPListEnded(const std::string& Folder, bool Listed)
{
    if (Listed)
        return;
    // No listing comes for this folder (a refusal, a failed or stopped data
    // connection, a time-out): whoever waits for it stops waiting.
    ++FFailures;
    QPointer<THostView> self(this);
    if (FFilesToSelect && Folder == FFolder) {
        // The files to select were to come from this listing: none is.
        FFilesToSelect.reset();
        const std::string reply = LastErrorLine();
        ReportLeftOutOfDownload(FShare, Folder, reply.empty() ? "the folder cannot be listed" : reply,
                                "Nothing is selected: ");
        if (!self)
            return;
    }
    emit StateChanged();
}

void THostView::FTPProgress(uint8_t State, bool, int64_t Position)
{
    // The byte count changes with every block and every small file: the panel
    // shows it a few times a second.
    if (State == 0 || State == 1) {
        FStatusBar->SetPanelTextSoon(3, QString::fromStdString(TransferPanelText(State == 0 ? 0 : Position)));
    } else if (State == 2) {
        QPointer<THostView> self(this);
        ReportIdle();
        if (!self)
            return;
        // The next step of the action downloads goes here.
        FStatusBar->SetPanelTextSoon(3, QString());
        emit StateChanged();
    } else {
        FStatusBar->SetPanelTextSoon(3, QString());
    }
}

void THostView::ReportIdle()
{
    if (FIdleReport.Due())
        ReportState(usIdle);
}

void THostView::AddLog(const std::string& Message, engine::TLogType Type)
{
    if (Type == engine::TLogType::Error)
        FLogIn.NoteError(Message);
    FLog.Add(Message, Type);
    if (OnLog)
        OnLog(this, Message, Type);
}

std::string THostView::LastErrorLine() const
{
    for (int i = FLog.Count() - 1; i >= 0; --i)
        if (FLog.Type(i) == engine::TLogType::Error)
            return FLog.Strings(i);
    return {};
}

std::vector<std::string> THostView::ShownListingLeftOutNames() const
{
    const std::shared_ptr<TRemoteListing>& listing = FModel->Listing();
    return listing ? listing->LeftOutNames : std::vector<std::string>();
}

// ---- folders ---------------------------------------------------------------

std::string THostView::RemoteFolderPath(const std::string& Folder) const
{
    return ui::RemoteFolderPath(FStyle, FConnection->ServerType(), Folder);
}

std::string THostView::RemoteFilePath(const std::string& Folder, const std::string& Name) const
{
    return ui::RemoteFilePath(FStyle, FConnection->ServerType(), Folder, Name);
}

void THostView::ClearRows()
{
    FModel->Clear();
    FSelectedBytes = 0;
    FTotalBytes = -1;
}

bool THostView::ChangeFolder(const std::string& PathIn)
{
    if (!FConnection->Connected() || FBusy) {
        UpdateTree();
        return false;
    }
    const std::string Path = IncludeSeperator(PathIn, FSeperator);
    if (!FFolderCache.Contains(Path)) {
        if (FShare.QueueHoldsConnection())
            return FShare.OpenWhenConnectionFree(Path);
        QPointer<THostView> self(this);
        // A download's walk lists its folders one after another while its items
        // run: the pane is building a batch, not waiting on the user's behalf. It
        // does not go busy for each folder (the busy panel would take the list's
        // place and give it back once a folder), and the list keeps its rows until
        // the folder's own replace them.
        if (!WalkListing()) {
            ClearRows();
            ReportState(usBusy);
            if (!self)
                return false;
        }
        FBusy = true;
        FRequestedFolder = Path;
        FConnection->SetCurrentFolder(RemoteFolderPath(Path));
        return true;
    }
    std::shared_ptr<TRemoteListing> listing = FFolderCache.Listing(Path);
    if (!listing) {
        if (FShare.QueueHoldsConnection())
            return FShare.OpenWhenConnectionFree(Path);
        FConnection->List(Path, Options().ListHidden ? "-latr" : "");
        UpdateTree();
        return true;
    }
    QPointer<THostView> self(this);
    FillFromCache(Path, listing);
    if (!self)
        return true;
    AutoSelect();
    if (!self)
        return true;
    UpdateTree();
    return true;
}

void THostView::CancelFill()
{
    if (BuildingList) {
        BuildingList = false;
        ++FFillGeneration;
    }
}

void THostView::FillFromCache(const std::string& Path, std::shared_ptr<TRemoteListing> Listing)
{
    QPointer<THostView> self(this);
    const unsigned generation = ++FFillGeneration;
    if (Path == FWalkFolder)
        FWalkFolder.clear();
    DoUpdates = false;
    FFolder = Path;
    FTotalBytes = 0;
    FSelectedBytes = 0;
    TWaitCursor cursor(Listing->Count() > 200);
    // The list is not painted while it fills: it shows the rows it had until the new
    // rows are in (a walk's folder after folder, a refresh), never an empty list.
    struct TPaintBracket {
        QPointer<QWidget> List;
        explicit TPaintBracket(QWidget* L) : List(L)
        {
            if (List)
                List->setUpdatesEnabled(false);
        }
        ~TPaintBracket() { End(); }
        void End()
        {
            if (List)
                List->setUpdatesEnabled(true);
            List = nullptr;
        }
    } bracket(FListView);
    FModel->Clear();
    BuildingList = true;
    FStatusBar->SetPanelText(1, QStringLiteral("%1 Entries").arg(Listing->Count()));
    const bool hideDots = Options().HideDotFiles;
    const std::vector<std::string>* masks = FMaskList ? &*FMaskList : nullptr;
    std::vector<int> rows;
    rows.reserve(Listing->Count());
    // Last entry first, with a pause for other events every 200 entries.
    for (int i = Listing->Count() - 1; i >= 0; --i) {
        const std::string& name = Listing->Strings(i);
        engine::TRemoteEntry* entry = Listing->Objects(i);
        if (entry && !(hideDots && !name.empty() && name[0] == '.')) {
            if ((entry->Attr & engine::RemoteAttrFolder) || MatchesMaskList(name, masks)) {
                ResolveLinkKind(name, *entry);
                rows.push_back(i);
                FTotalBytes += entry->Size;
                if (entry->Attr & engine::RemoteAttrFolder) {
                    const std::string caption = (entry->Attr & engine::RemoteAttrLink) ? LinkName(name) : name;
                    FKnownFolders.AddKnown(Path + caption + FSeperator);
                }
            }
        }
        if (i % 200 == 0) {
            Pump();
            if (!self)
                return; // the pane was closed meanwhile
            if (generation != FFillGeneration)
                return; // another fill (of another folder) ran meanwhile and shows its rows
            if (!BuildingList)
                break;
        }
    }
    BuildingList = false;
    FModel->SetRows(Listing, std::move(rows));
    SortItems();
    bracket.End();
    ReportState(usIdle);
    if (!self)
        return;
    DoUpdates = true;
    UpdateStatus();
}

void THostView::AutoSelect()
{
    if (!FFilesToSelect)
        return;
    const std::vector<std::string> names = std::move(*FFilesToSelect);
    FFilesToSelect.reset();
    std::vector<std::string> masks;
    for (const std::string& name : names)
        masks.push_back(AsciiLowerCase(name));
    bool anyFolder = false;
    std::vector<TPaneItem> matches;
    for (int r = 0; r < FModel->Count(); ++r)
        if (MatchesMaskList(FModel->Caption(r), &masks)) {
            matches.push_back(r);
            anyFolder = anyFolder || IsFolder(r);
        }
    QPointer<THostView> self(this);
    // A pattern may match nothing; a name without "*" or "?" that matches no row
    // names a file that is not there.
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].find_first_of("*?") != std::string::npos)
            continue;
        const std::vector<std::string> one{masks[i]};
        const bool listed = std::any_of(matches.begin(), matches.end(),
                                        [&](TPaneItem r) { return MatchesMaskList(FModel->Caption(r), &one); });
        if (!listed) {
            ReportLeftOutOfDownload(FShare, FFolder + names[i], "it is not listed in " + FFolder, "Not selected: ");
            if (!self)
                return;
        }
    }
    // A name the listing could not carry that a name or pattern matches is left out.
    std::vector<std::string> leftOut = ShownListingLeftOutNames();
    std::erase_if(leftOut, [&masks](const std::string& Name) { return !MatchesMaskList(Name, &masks); });
    TellNamesLeftOutOfListing(FShare, FFolder, leftOut);
    if (matches.empty())
        return;
    SelectItems(matches);
    if (!self)
        return;
    if (anyFolder) {
        // A folder's walk runs nested loops and may ask questions: it starts once
        // control is back in the event loop, with the selection painted, not from
        // inside the fill. It waits for nothing else.
        delete FAutoTransferTimer;
        FAutoTransferTimer = new QTimer(this);
        FAutoTransferTimer->setSingleShot(true);
        connect(FAutoTransferTimer, &QTimer::timeout, this, [this] {
            FAutoTransferTimer->deleteLater();
            AutoTransfer();
        });
        FAutoTransferTimer->start(0);
    } else {
        AutoTransfer();
    }
}

void THostView::AutoTransfer()
{
    TCustomView* partner = nullptr;
    if (OnTransfer)
        OnTransfer(this, partner);
    if (partner)
        TransferTo(partner);
}

std::optional<bool> THostView::WaitOutcome(const std::string& Path, unsigned FailuresBefore) const
{
    if (FFolderCache.HasListing(Path) && !BuildingList)
        return true;
    if (!FConnection->Connected())
        return false;
    if (!FBusy && FFailedFolder == Path)
        return false;
    // The listing (or the command before it) failed: no listing will come.
    if (!FBusy && FFailures != FailuresBefore)
        return false;
    // Settled on another folder that is shown: the change cannot lead to Path any more.
    if (!FBusy && FWalkFolder.empty() && !BuildingList && FFolder != Path && FFolderCache.HasListing(FFolder)
        && !FFolderCache.Contains(Path))
        return false;
    return std::nullopt;
}

bool THostView::ChangeFolderAndWait(const std::string& PathIn)
{
    QPointer<THostView> self(this);
    const std::string Path = IncludeSeperator(PathIn, FSeperator);
    const unsigned failures = FFailures;
    FFailedFolder.clear();
    if (!ChangeFolder(Path)) {
        if (!self)
            return false;
        // Refused: done unless the folder is already shown.
        return FFolderCache.HasListing(Path) && FFolder == Path;
    }
    if (!self)
        return false;
    if (auto outcome = WaitOutcome(Path, failures))
        return *outcome;
    QEventLoop loop;
    bool result = false;
    connect(this, &THostView::StateChanged, &loop, [&] {
        if (auto outcome = WaitOutcome(Path, failures)) {
            result = *outcome;
            loop.quit();
        }
    });
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    if (!self)
        return false;
    return result;
}

bool THostView::UpLevel()
{
    StripLastFolder(FFolder);
    return ChangeFolder(FFolder);
}

bool THostView::Refresh()
{
    ReloadFolder(FFolder);
    return true;
}

void THostView::ReloadFolder(const std::string& Path)
{
    UncacheFolder(Path);
    ChangeFolder(Path);
}

bool THostView::OpenItem(TPaneItem Item)
{
    if (Item < 0 || !IsFolder(Item))
        return false;
    return ChangeFolder(GetItemPath(Item) + FSeperator);
}

void THostView::UncacheFolder(const std::string& PathIn)
{
    const std::string Path = IncludeSeperator(PathIn, FSeperator);
    FFolderCache.Remove(Path);
    if (FKnownFolders.Remove(Path))
        UpdateTree();
}

void THostView::ClearCache()
{
    FFolderCache.Clear();
    FKnownFolders.Clear();
    if (FListView && FListView->isVisible())
        ClearTree();
}

// ---- mask and rows ---------------------------------------------------------

std::string THostView::GetMask() const
{
    if (!FMaskList || FMaskList->empty())
        return "*.*";
    std::string s;
    for (const auto& m : *FMaskList)
        s += (s.empty() ? "" : ";") + m;
    return s;
}

void THostView::SetMask(const std::string& Value)
{
    TCustomView::SetMask(Value);
    if (Value == GetMask())
        return;
    FMaskList.reset();
    if (AsciiLowerCase(TrimBlanks(Value)) != "*.*")
        FMaskList = HostMaskList(Value);
    ChangeFolder(FFolder);
}

std::string THostView::GetItemName(TPaneItem Item) const
{
    if (Item < 0 || Item >= FModel->Count())
        return {};
    return FModel->Caption(Item);
}

std::string THostView::GetItemPath(TPaneItem Item) const
{
    if (Item < 0 || Item >= FModel->Count())
        return {};
    return RemoteFilePath(FFolder, GetItemName(Item));
}

bool THostView::IsFolder(TPaneItem Item) const
{
    return Item >= 0 && Item < FModel->Count() && (FModel->Entry(Item)->Attr & engine::RemoteAttrFolder);
}

bool THostView::IsLink(TPaneItem Item) const
{
    return Item >= 0 && Item < FModel->Count() && (FModel->Entry(Item)->Attr & engine::RemoteAttrLink);
}

bool THostView::StillListed(const TPaneItemId& Id) const
{
    if (FindItem(Id) >= 0)
        return true;
    const std::shared_ptr<TRemoteListing> listing = FFolderCache.Listing(Id.Folder);
    return !listing || ListingShowsCaption(*listing, Id.Name, Id.IsFolder, FFolderCache.CaseSensitive());
}

int64_t THostView::GetItemSize(TPaneItem Item) const
{
    return Item >= 0 && Item < FModel->Count() ? FModel->Entry(Item)->Size : 0;
}

double THostView::GetItemDate(TPaneItem Item) const
{
    return Item >= 0 && Item < FModel->Count() ? FModel->Entry(Item)->Date : 0;
}

void THostView::SortItems()
{
    const bool redraw = DoUpdates && FListView;
    if (redraw)
        FListView->setUpdatesEnabled(false);
    FModel->Sort(FSortColumn);
    if (redraw)
        FListView->setUpdatesEnabled(true);
}

void THostView::ColumnClick(int Column)
{
    FSortColumn = Column + 1 == FSortColumn ? -FSortColumn : Column + 1;
    SortItems();
}

std::string THostView::GetItemURL(TPaneItem Item) const
{
    if (Item < 0 || Item >= FModel->Count())
        return {};
    const THostConnection& c = *FConnection;
    return ItemURL({c.Host, c.Port, c.UserName, c.Password, GetItemPath(Item)});
}

std::string THostView::GetItemURLWithoutPassword(TPaneItem Item) const
{
    if (Item < 0 || Item >= FModel->Count())
        return {};
    const THostConnection& c = *FConnection;
    return ItemURLWithoutPassword({c.Host, c.Port, c.UserName, {}, GetItemPath(Item)});
}

void THostView::LoadColumnWidths(const platform::UserRegistry& Registry)
{
    LoadHeaderColumnWidths(HostList()->header(), Registry, true);
}

void THostView::SaveColumnWidths(platform::UserRegistry& Registry) const
{
    SaveHeaderColumnWidths(HostList()->header(), Registry, true);
}

// ---- cache updates without a new listing -----------------------------------

void THostView::FileAdded(engine::TTransferItem* Sender, const std::string& FolderIn, const std::string& Name,
                          int32_t Attr, int64_t Size, double Date)
{
    if (Name.empty() || (Options().HideDotFiles && Name[0] == '.'))
        return;
    const std::string Folder = IncludeSeperator(FolderIn, FSeperator);
    std::shared_ptr<TRemoteListing> listing = FFolderCache.Listing(Folder);
    if (!listing)
        return;
    // A running fill indexes this listing or another one: it gives way, and the
    // folder is shown again once the entry is in.
    const bool refill = BuildingList;
    if (refill) {
        CancelFill();
        FModel->Clear();
    }
    const TArrivedEntry arrived = PutArrivedEntry(*listing, Name, Attr, Size, Date, FMaskList ? &*FMaskList : nullptr,
                                                  FFolderCache.CaseSensitive());
    if (refill) {
        ChangeFolder(FFolder);
        return;
    }
    if (FModel->Listing() != listing)
        return; // shown when the folder is shown next
    if (arrived.Folder)
        FKnownFolders.AddKnown(Folder + Name + FSeperator);
    if (arrived.At >= 0 && arrived.Showed != arrived.Shows) {
        // A row comes or goes: the folder is shown again.
        FModel->Clear();
        ChangeFolder(FFolder);
        return;
    }
    if (!arrived.Shows)
        return;
    if (arrived.At < 0)
        FArrivals.AddRow(listing->Count() - 1);
    else
        FArrivals.AddChange();
    // The last files of a run, and a file no queue sent, show as they come.
    FArrivals.Offer(!Sender || !Sender->Owner || Sender->Owner->GetStateCount(engine::isPending) == 0);
}

void THostView::ShowArrivedRows(const std::vector<int>& Rows, bool Changed)
{
    FModel->AddRows(Rows);
    if (Changed)
        FModel->RowsChanged();
    SortItems();
    FTotalBytes = -1;
    UpdateStatus();
}

void THostView::FTPRenameSuccessful(const std::string& OldName, const std::string& NewName)
{
    try {
        TCachedRename rename(FFolderCache, OldName, NewName, FSeperator);
        if (!rename.Found())
            return;
        const bool refill = BuildingList;
        if (refill) {
            CancelFill();
            FModel->Clear();
        }
        if (rename.TakeOut(FFolderCache, FKnownFolders))
            UpdateTree();
        if (!rename.PutIn())
            UncacheFolder(rename.NewFolder());
        if (rename.OldFolder() == FFolder || rename.NewFolder() == FFolder || rename.Changes(FModel->Listing())
            || refill) {
            // The shown rows index the changed listing: show it again from the cache.
            FModel->Clear();
            ChangeFolder(FFolder);
        }
    } catch (...) {
    }
}

// ---- file commands ---------------------------------------------------------
// New folders, renames, permissions and deletes: THostEditing (HostEditing.cpp).

bool THostView::ShowProperties()
{
    return FEditing->ShowProperties(Connected() && !Animating && !TransfersOnViewConnection() && !WalkListing()
                                    && !FConnection->Busy());
}

} // namespace ui
