#pragma once
// The pane that shows one remote host. It owns its connection, keeps a cache of
// the folders it has listed (a listed folder is shown again without asking the
// server), works out the server's path style, keeps the connection's log, and
// reports its state to the main window through OnUpdateState.
#include "engine/transfer/TransferLinks.h"
#include "platform/config/UserRegistry.h"
#include "ui/dnd/DragDropInfo.h"
#include "ui/model/ArrivalBatch.h"
#include "ui/model/FolderCache.h"
#include "ui/model/Pace.h"
#include "ui/model/RemotePathStyle.h"
#include "ui/session/HostConnection.h"
#include "ui/session/PaneQueue.h"
#include "ui/transfer/ActionDownloadJob.h"
#include "ui/transfer/TransferJob.h"
#include "ui/views/CustomView.h"
#include "ui/views/HostConnectionShare.h"
#include "ui/views/HostFolderTree.h"
#include "ui/views/HostLogIn.h"

#include "controls/widgets/ImageListEx.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTimer;


namespace ui {

class TRemoteListModel;
class THostView;
class THostDropHandler;
class THostEditing;

using TLogEvent = std::function<void(THostView* Sender, const std::string& Message, engine::TLogType Type)>;

// What the pane asks of the window around it. Every member may be left empty.
struct THostViewHooks {
    // Appends the connection's log to the log file (when that option is on).
    std::function<void(const std::string& SiteName, const TBoundedLog<engine::TLogType>& Log)> AppendLogToFile;
    // Status panel 0 of the main window.
    std::function<void(const std::string& Text)> ShowStatus;
    // The transfer progress window learns that a queue finished.
    std::function<void(TPaneQueue* Queue)> ListFinished;
    // The queue got work: the progress window opens when the Show Transfer Window
    // setting says so.
    std::function<void()> ShowTransferWindow;
    // A log-in the user started ended without logging in (refused, unknown host,
    // wrong password, ...): Reason is the server's last error reply or the error
    // the connection met, empty when there was none. Not for a log-in the user
    // stopped. The pane may be about to go: the hook keeps what it needs.
    std::function<void(const std::string& Host, const std::string& Reason)> LogInFailed;
    // Something a download was asked for is left out: a folder it could not (or
    // would not) enter, or the first folder that the files to select were to
    // come from. Name: its path on the server; Reason: the server's reply or why.
    std::function<void(const std::string& Name, const std::string& Reason)> DownloadLeftOut;
};

// Every host pane, in creation order.
extern std::vector<THostView*> HostViews;

class THostView : public TCustomView, private IConnectionSharePane {
    Q_OBJECT
public:
    // Without a connection the pane makes its own over the engine's component.
    explicit THostView(QWidget* Owner, std::unique_ptr<THostConnection> Connection = nullptr);
    ~THostView() override;

    // Published state.
    bool Animating = false;
    bool BuildingList = false; // clearing it ends a running fill
    TLogEvent OnLog;
    THostViewHooks Hooks;
    bool UseFirewall = false; // the site uses the firewall settings
    // Makes the pane's transfer queue on first use; when empty, a queue of the
    // engine's list of queues is made (ui/session/PaneTransferQueue.h).
    std::function<TPaneQueue*(THostView& Pane)> NewQueue;
    // Processes pending events during long operations; tests replace it.
    std::function<void()> ProcessMessages;

    bool Connected() const;
    const TBoundedLog<engine::TLogType>& LogEntries() const { return FLog; }
    const std::string& SiteName() const { return FSiteName; }
    void SetSiteName(const std::string& Value);
    THostConnection& Connection() const { return *FConnection; }
    TRemoteListModel& Model() const { return *FModel; }
    class THostListView* HostList() const;
    bool IsEditing() const override;
    const TRemotePathStyle& PathStyle() const { return FStyle; }
    const TFolderCache& FolderCache() const { return FFolderCache; }
    const TFolderCache& KnownFolders() const { return FKnownFolders; }
    bool Busy() const { return FBusy; }
    // A log-in is under way (with its connection attempts) and has not ended yet.
    bool LoggingIn() const { return FLogIn.Pending(); }
    const std::string& FailedFolder() const { return FFailedFolder; }
    int SortColumn() const { return FSortColumn; }

    // Logs in with Login (its UseFirewall becomes the pane's; the firewall is the
    // settings'), then opens Folder and selects FilesToSelect.
    void Connect(const engine::TLoginRecord& Login, const std::string& Folder, const std::string& FilesToSelect);
    // The same for a log-in given field by field, with the pane's UseFirewall.
    void Connect(const std::string& Host, int Port, const std::string& User, const std::string& Password,
                 const std::string& Account, const std::string& Folder, const std::string& FilesToSelect);
    // The same for a connection that began logging in with ConnectRecord(Login, ...)
    // before the pane was made (TFTPHostConnection::BeginHeld): the pane takes it
    // over instead of logging in, and hears what it has reported so far, in order,
    // as if it came now; when it asked for Folder already, its replies are the
    // pane's first folder change. Only for a pane whose own connection is unused.
    void ConnectBegun(std::unique_ptr<THostConnection> Begun, const engine::TLoginRecord& Login,
                      const std::string& Folder, const std::string& FilesToSelect);
    // The folder a pane connecting to Folder asks for first (its "CWD"; none when empty).
    static std::string FirstFolder(const std::string& Folder);
    // The record a pane logs in with for Login: the firewall is the settings'.
    static engine::TLoginRecord ConnectRecord(const engine::TLoginRecord& Login, const TOptions& Options);
    void Disconnect();
    void Stop();

    // Pane operations.
    std::string GetMask() const override;
    void SetMask(const std::string& Value) override;
    bool CopyFrom(TCustomView* Source) override;
    bool OpenItem(TPaneItem Item) override;
    std::string GetItemName(TPaneItem Item) const override;
    std::string GetItemPath(TPaneItem Item) const override;
    bool IsFolder(TPaneItem Item) const override;
    bool IsLink(TPaneItem Item) const override;
    int64_t GetItemSize(TPaneItem Item) const override;
    // In the cached listing of the item's folder (true when that folder has none).
    bool StillListed(const TPaneItemId& Id) const override;
    double GetItemDate(TPaneItem Item) const override;
    bool ChangeFolder(const std::string& Path) override;
    bool ChangeFolderAndWait(const std::string& Path) override;
    bool UpLevel() override;
    bool CreateFolder(const std::string& Path, bool EditName) override;
    // Makes the folder; Done hears once whether the server made it, when its command
    // ends, as long as the caller holds what is returned.
    [[nodiscard]] std::shared_ptr<void> CreateFolderHeard(const std::string& Path, std::function<void(bool Made)> Done);
    bool DeleteSelected(bool Confirm) override;
    bool ShowProperties() override;
    bool Refresh() override;
    bool RenameItem(const std::string& OldName, const std::string& NewName) override;
    void CutToClipboard() override;
    void CopyToClipboard() override;
    void PasteFromClipboard() override;
    void FileAdded(engine::TTransferItem* Sender, const std::string& Folder, const std::string& Name, int32_t Attr,
                   int64_t Size, double Date) override;

    void ReloadFolder(const std::string& Path);
    void UncacheFolder(const std::string& Path);
    void ClearCache();
    std::string RemoteFolderPath(const std::string& Folder) const;
    std::string RemoteFilePath(const std::string& Folder, const std::string& Name) const;
    void AddLog(const std::string& Message, engine::TLogType Type);
    // The newest error line of the pane's log (a server's refusal, say); empty when none.
    std::string LastErrorLine() const;
    // The names the listing of the shown folder gave and left out (no command could carry them).
    std::vector<std::string> ShownListingLeftOutNames() const;
    void SortItems();
    void ColumnClick(int Column);
    // A caption edited in place: the server is asked to rename the item.
    void ListViewEdited(TPaneItem Item, const std::string& NewName);
    // Sends the connection to ServerFolder for the commands that follow it (a
    // recursive delete's): its reply is no folder change of the pane.
    void SetConnectionFolderAside(const std::string& ServerFolder);
    // The same permission bits for every selected row, then the folder is listed again.
    void ChangeAttributes(uint16_t Bits);
    void ChangeAttributes(const TPaneSelection& Items, uint16_t Bits);

    // The list's drag-and-drop hooks (ui/views/HostDropHandler.h).
    void OLEDropSource(TDropSourceInfo& DSI);
    void OLEDropped(const QString& Folder, TDropEffect Effect);
    const std::string& DropFolder() const;
    const std::vector<std::string>& DropList() const;

    // The list's column widths in the per-user registry ("HostCol0".."HostCol3").
    void LoadColumnWidths(const platform::UserRegistry& Registry);
    void SaveColumnWidths(platform::UserRegistry& Registry) const;

    // Item addresses: with the password for the pane's own use, without it for
    // everything handed to other programs.
    std::string GetItemURL(TPaneItem Item) const;
    std::string GetItemURLWithoutPassword(TPaneItem Item) const;

    // The folder tree of the shared drop-down (ui/views/HostFolderTree.h).
    controls::TTreeCombo* TreeCombo() const { return FTree.Combo(); }
    void SetTreeCombo(controls::TTreeCombo* Combo);
    void UpdateTree();
    void TreeComboChange();
    void ClearTree() { FTree.Clear(); }

    // The transfer queue (made on first use through NewQueue).
    TPaneQueue* GetTransferItems() { return FShare.GetTransferItems(); }
    // The engine's queue behind the pane's; null while it has none.
    engine::TTransferItems* EngineQueue() const { return FShare.EngineQueue(); }
    // The pane's tab is closing: nothing of its queue runs afterwards. What waits is
    // cancelled and the running item cut (the part of a file it wrote stays); the
    // queue frees itself once that item has ended, after the pane has gone.
    void EndQueueForClose() { FShare.EndQueueForClose(); }

    // Transfers: CopyFrom uploads Source's selection into the shown folder,
    // TransferTo downloads the selection into Dest's folder; folders are walked.
    // Each starts a transfer job (ui/transfer/TransferJob.h).
    // In automation mode an upload sends the files of the source's folder only.
    bool AutomationMode = false;
    bool TransferTo(TCustomView* Dest) override;
    // The same downloads into a local folder that no pane shows (no pane is told
    // of the files that arrive).
    bool TransferToFolder(const std::string& Folder);
    // The same for items taken before a question (a folder chooser) was open.
    bool TransferToFolder(const std::string& Folder, const TPaneSelection& Selection);
    // A download's folder walk enters no folder deeper than this below the shown one.
    static constexpr int MaxWalkDepth = TTransferJob::MaxWalkDepth;

    // Action downloads (Download Now into LocalView's folder; Open and View into the
    // private folder), fetched one after another on the pane's own connection by a
    // job the pane holds (ui/transfer/ActionDownloadJob.h).
    // OnTransferred gets the files that arrived; false when nothing was started.
    bool DownloadSelected(TCustomView* LocalView, TTransferReason Reason);
    std::function<void(THostView* Sender, const std::vector<std::string>& FileNames, TTransferReason Reason)>
        OnTransferred;
    bool ActionDownloading() const { return FShare.ActionDownloading(); }
    // The pane's queue runs (or waits to run) its items on the pane's connection.
    bool TransfersOnViewConnection() const { return FShare.Lease().QueueOnIt(); }
    // A transfer has the pane's connection (the queue's items, the pane's own
    // downloads, or a batch being built): a command the pane sends now waits behind it.
    bool ConnectionTransferring() const { return TransfersOnViewConnection() || ActionDownloading() || Building(); }
    // The lease on the pane's connection, held by the pane's queue.
    engine::TConnectionLease& Lease() { return FShare.Lease(); }
    // A batch of transfers is being built.
    bool Building() const { return FShare.Lease().Building(); }
    // The files selected after the first listing are to be transferred once control
    // is back in the event loop (a folder among them is walked then).
    bool AutoTransferPending() const { return FAutoTransferTimer && FAutoTransferTimer->isActive(); }
    // A folder the user opened waits for the queue to let the connection go (it
    // opens then, and the queue goes on once it is shown).
    bool FolderWaiting() const { return FShare.FolderWaiting(); }
    // A download's walk has the connection to list a folder (the list keeps its rows meanwhile).
    bool WalkListing() const { return FShare.Lease().Asked(engine::TLeaseUse::WalkListing); }

signals:
    // Something the pane waits on may have changed (a reply, a listing, a disconnect).
    void StateChanged();

private:
    // What its share of the connection does to the pane (HostViewParts.cpp).
    void AwaitFolder(const std::string& Path) override;
    void EndFolderWait(bool Opening) override;
    void EndWalkListing() override;
    unsigned Failures() const override { return FFailures; }
    void ReportPaneState(int State, int NumSelected) override { ReportState(State, NumSelected); }
    std::optional<bool> FolderOutcome(const std::string& Path, unsigned FailuresBefore) const override
    {
        return WaitOutcome(Path, FailuresBefore);
    }
    void PumpEvents() override { Pump(); }

    void CreateListView(QWidget* Parent);
    void BindConnection();
    // Connect, with the begun connection to take over, or null to log in.
    void StartConnect(const engine::TLoginRecord& Login, const std::string& Folder, const std::string& FilesToSelect,
                      std::unique_ptr<THostConnection> Begun);
    void ReportState(int State, int NumSelected = 0);
    void FillFromCache(const std::string& Path, std::shared_ptr<TRemoteListing> Listing);
    void AutoSelect();
    void AutoTransfer();
    void ClearRows();
    // Ends a fill that is pausing further up the stack; its rows would index a
    // listing that changed.
    void CancelFill();
    void Pump();
    std::optional<bool> WaitOutcome(const std::string& Path, unsigned FailuresBefore) const;
    // Transfer jobs run for the pane's share of its connection (HostTransferJobs.cpp).
    bool TransferInto(TCustomView* Dest, const std::string& Folder, const TPaneSelection& Selection);

    void FTPAbort();
    void FTPCantLogIn();
    void FTPConnect();
    void FTPDisconnect();
    // The pane shows itself disconnected: the log written out, rows, tree and queue let go.
    void ShowDisconnected();
    // A disconnect put off while the queue's items ran on the connection ends once
    // nothing of the queue runs there and nobody logged in on it again.
    void DisconnectOnceQueueLetsGo() override;
    void FTPError(int32_t Code, const std::string& Desc);
    void FTPFolderReply(const std::string& Folder, uint8_t ReplyType, bool Result);
    void FTPLoggedIn();
    void FTPProcessList(const std::string& Folder, std::unique_ptr<TRemoteListing> List);
    void FTPListEnded(const std::string& Folder, bool Listed);
    void FTPProgress(uint8_t State, bool ShowProgress, int64_t Position);
    // The end of every transfer on the connection makes the pane idle: told at once
    // when it was not told for IdleReportMs, else once when that time is up, so a
    // run of small files refreshes the window's commands a few times a second.
    void ReportIdle();
    static constexpr int IdleReportMs = 250;
    TPace FIdleReport;
    void FTPRenameSuccessful(const std::string& OldName, const std::string& NewName);
    // Files a transfer adds to the shown folder join the list together (ui/model/ArrivalBatch.h).
    static constexpr int ArrivalsBatchMs = 250;
    TArrivalBatch FArrivals;
    void ShowArrivedRows(const std::vector<int>& Rows, bool Changed);

    std::unique_ptr<THostConnection> FConnection;
    TRemoteListModel* FModel = nullptr;
    TFolderCache FFolderCache;
    TFolderCache FKnownFolders; // folders of the tree, without listings
    TBoundedLog<engine::TLogType> FLog;
    TRemotePathStyle FStyle;
    bool FBusy = false;
    bool FDisconnectPutOff = false; // the connection went while the queue's items ran on it
    // Who uses the connection (the queue, a folder opened, a walk's listing, the
    // batch being built, the action downloads), and the pane's queue.
    THostConnectionShare FShare;
    // The folder a walk has entered (the server told its name) and waits the listing
    // of: until that listing replaces them, the list keeps the rows it shows and the
    // pane the folder they belong to.
    std::string FWalkFolder;
    // A log-in under way (from Connect until it logs in, fails or is stopped).
    THostLogIn FLogIn;
    void ReportLogInFailure();
    std::string FRequestedFolder; // pane form of the folder a CWD was sent for
    std::string FFailedFolder;    // pane form
    std::string FSiteName;
    int FSortColumn = 1;
    unsigned FFailures = 0;       // errors and aborts reported so far
    unsigned FFillGeneration = 0; // a fill that finds it changed after a pause gives way
    std::optional<std::vector<std::string>> FMaskList;
    std::optional<std::vector<std::string>> FFilesToSelect; // as given, for the first listing
    bool FFirstFolderPending = false; // the change to the folder asked for at log-in has not been answered
    QPointer<QTimer> FAutoTransferTimer;
    THostFolderTree FTree;
    // The parts the pane drives: drag and drop with the clipboard, and the commands
    // that change things on the server.
    std::unique_ptr<THostDropHandler> FDrop;
    std::unique_ptr<THostEditing> FEditing;
    std::shared_ptr<TActionDownloadJob> FActionJob; // the last one started
};

} // namespace ui
