#pragma once
// TfrmMain: the program's one main window. Local folders in tabs on the left,
// remote hosts in tabs on the right, the Download and Upload buttons between
// them, the transfer manager docked above or below (its Log page holds the log of
// the current host tab), and the progress window on demand. It owns the settings record, the
// recent sites and every pane, answers the panes' notifications, enables the
// commands by the panes' state, and closes the connections and saves the layout
// when it closes. The rules it follows live in MainWindowRules and WindowPlacement;
// the commands it shares with other roads live in ui/commands.
#include "engine/core/FTPEvents.h"
#include "engine/transfer/TransferLinks.h"
#include "ui/Options.h"
#include "ui/app/CommandLineRun.h"
#include "ui/commands/CommandTable.h"
#include "ui/model/SiteRecentList.h"
#include "ui/services/MaskMenu.h"
#include "ui/transferwindows/TransferWindowsHost.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>

#include <filesystem>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

class QAbstractItemView;
class QAction;
class QComboBox;
class QDockWidget;
class QKeyEvent;
class QMouseEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QListWidget;
class QMenu;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;

namespace controls {
class TAnimate;
class TTreeCombo;
}
namespace platform {
class UserRegistry;
}

namespace ui {

class TCommandActions;
class TCustomView;
class TLocalSide;
class TToolTipBlocker;
class TfrmTransferMngr;
class TTransferWindowsLink;
class THostView;
struct TSiteConnection;

// The file the Viewer previews: a host file with what fetching it needs, or a
// local file's path.
struct TPreviewTarget {
    bool OnHost = false;
    std::string Host, UserName, Password, Account, Folder, Name;
    int Port = 21;
    std::int64_t Size = 0;
    bool Passive = true;
    std::string LocalPath;
};

// What the window is started with.
struct TMainWindowStart {
    std::filesystem::path SettingsFile;  // "/i" or the default
    std::filesystem::path SitesFile;     // "/n" or the default
    std::vector<std::string> Arguments;  // the command line, without the program
    bool AutomationMode = false;         // a chooser for an automation client: no layout read or written
};

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(TMainWindowStart Start, QWidget* Parent = nullptr);
    ~TfrmMain() override;

    // The settings record; its lists stay until the window is destroyed.
    TOptions FOptions;
    const std::filesystem::path FSettingsFile;
    const std::filesystem::path FSitesFile;
    const bool AutomationMode;
    bool FActivated = false;
    bool FSecondPassStarted = false;  // the command line's second pass has been posted
    bool FExitWhenDone = false;
    TRecentSites FRecentSites;

    // In automation mode a close request cancels the chooser instead; the client hears of it here.
    std::function<void()> OnAutomationCancel;

    // Current panes.
    THostView* FCurrentHostView = nullptr;
    QAbstractItemView* FCurrentHostList = nullptr;
    // The local side: its tabs, buttons and menus, pointed at the current local pane.
    TLocalSide& LocalSide() const { return *FLocal; }
    TCustomView* CurrentLocalView() const;
    QAbstractItemView* CurrentLocalList() const;

    // Tabs and panes.
    bool NewHostView();
    THostView* HostViewOfTab(int Index) const;
    void pgctrlHostChange();
    void btnHostCloseClick();

    // Pane notifications.
    void HostViewLog(THostView* Sender, const std::string& Text, engine::TLogType LogType);
    void HostViewUpdateState(TCustomView* Sender, int State, int NumSelected);
    // The current host pane's commands brought up to date with its selection.
    void RefreshHostCommands();
    // A double click on a file (folders open in the pane), by the double-click settings.
    void HostViewDoubleClick(TCustomView* Sender, int Item);

    // Commands.
    void btnConnectClick();
    void btnConnectURLClick();
    // The URL an automation client's Connect to URL fills into the dialog; empty otherwise.
    QString AutomationURL;
    // "Select Destination Folder" of Connect to URL: the folder chosen, or empty
    // when cancelled. Tests replace it.
    static std::function<QString(QWidget* Parent, const QString& Start)> ChooseDestinationFolder;
    void btnDisconnectClick();
    void btnStopClick();
    void btnDownloadClick();
    void btnUploadClick();
    void btnHostNewClick();
    void btnMaximizeHostClick();
    void mnuCompareFoldersClick();
    // File Mask of a side's current pane: the mask dialog, and the mask it showed
    // joins the recent masks of the side buttons' menus.
    void btnMaskClick(bool Local);
    void mnuOptionsClick();
    void mnuLastConnect(int Slot);
    // Connects the current host pane (a new tab when it is in use) to a site.
    // FilesToSelect: masks (";" between them) selected and downloaded after the first listing.
    void ConnectToSite(const TSiteConnection& Site, bool AddToRecent, const std::string& FilesToSelect = "");
    // The window's caption: SiteName + " - Wendrow".
    void SetCaption(const std::string& SiteName);

    // The host list's pop-up menu and the host commands it shares with the
    // buttons and the Host menu (MainWindowHostMenu.cpp).
    void popHostPopup();
    void popHostOpenClick();
    void popHostViewClick();
    void popHostDownloadNowClick();
    void popHostSendToAnyHostFolderClick();
    void popHostSendToAnyLocalFolderClick();
    void popHostSendToClipboardAsNameClick();
    void popHostLinkPointsToFileClick();
    void btnHostEditClick();
    void btnHostRenameClick();
    void btnHostDeleteClick();
    void btnHostNewFolderClick();
    // "Open Folder": the typed path, when it differs from the pane's folder.
    void btnHostChDirClick();
    // A host pane's action download ended: open or view what arrived.
    void HostViewTransferred(THostView* Sender, const std::vector<std::string>& FileNames, int Reason);
    QMenu* HostPopupMenu() const { return popHost; }

    // Closing: the quit question when connections are active.
    int ActiveConnectionCount() const;
    // Closes as a "Yes" to the quit question would (signals, end of the session).
    void CloseWithoutQuestion();
    // What the log list shows, for the transfer manager and tests.
    QListWidget* LogList() const { return lbLog; }

    // The transfer windows: the manager docked in this window, the progress
    // window made on first need, and the link the queues talk to.
    TfrmTransferMngr* TransferManager() const { return FManager; }
    QDockWidget* TransferManagerDock() const { return dockManager; }
    TTransferWindowsLink& TransferLink() const { return *FLink; }
    // The windows' callbacks; an automation client adds its events here.
    TTransferWindowsHost& TransferHost() { return FTransferHost; }
    void ShowTransferWindow();
    // Shows the progress window (while there is work or it is pinned, and the
    // queues run by themselves) or hides it, by the Show Transfer Window check.
    void mnuShowTransferInfoClick();
    void mnuDisconnectTransferClick();
    // The selected file of the focused list (else the host list's, else the
    // local list's); none when no single file is selected there.
    std::optional<TPreviewTarget> PreviewTarget() const;
    // True while no queue reported a failed or cancelled item and none holds an
    // item that has not ended done (the exit code of a "/x" run).
    bool AllTransfersSucceeded() const;
    // "/x": something the run was asked to do and could not (a named file it
    // could not read, say); it counts as a failed transfer and is reported at the end.
    void NoteRunFailure(const std::string& Name, const std::string& Reason);
    // "/x": the lines for standard error at the end of the run (none when all went well).
    std::vector<std::string> RunReport() const;

    // What the queues are given: the transfer settings and new connections.
    engine::TTransferOptions Options() const;
    engine::TFTPComponent* NewConnection();
    void SetApplicationTitle(const std::string& Title);
    void ShowStatus(const std::string& Text);
    void ShowMessage(const std::string& Text);

    // View styles (0 large icons .. 3 details), their menus and the toolbar grip
    // (MainWindowViews.cpp). The style of a side's current list:
    int CurrentViewStyle(bool Local) const;
    // A view button's click: the button's position advances and its side's list takes it.
    void btnViewClick(bool Local);
    // Choosing Style from the button menu of a side: the button and the list take it.
    void SetViewStyle(bool Local, int Style);
    // Help Contents opens the main help book's contents page; a click on the
    // activity animation opens the program's home page (MainWindowHelp.cpp).
    void mnuHelpContentsClick();
    void ActivityClick();
    // The folder of the help books, the about box's files and the activity clip:
    // the program's data folder (platform::DataDir()). Tests replace it.
    static std::function<QString()> ProgramFolder;

signals:
    // The end of every state handling of a host pane, and every line the log list takes.
    void hostStateReported(QObject* Sender, int State, int NumSelected);
    void logLineAdded(const QString& Line, int LogType);

protected:
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    QWidget* CreateCenterBar();
    QWidget* CreateHostSide();
    void CreateTransferWindows();
    void TransfersDone(engine::TTransferItems* Queue);
    // A state of the transfer windows, handled as the current host pane's. Failed:
    // a failed item sounds as an error, and a run with a failure ends without the
    // sound of a finished run.
    void ReportTransferState(int State, bool Failed = false);
    // HostViewUpdateState with the sound of SoundState instead of State's own.
    void ApplyHostState(TCustomView* Sender, int State, int NumSelected, int SoundState);
    // Hands the Viewer what PreviewTarget finds; true when that is another file.
    bool SetPreviewSelection();
    // A list's selection changed: while the Viewer page shows, it previews the new
    // file (once the selection has settled, on the next turn of the loop).
    void FollowSelectionInViewer();
    // A host pane's log-in failed: the user is told why in a message.
    void LogInFailed(const std::string& Host, const std::string& Reason);
    void AppendManagerLog(const std::string& Line, engine::TLogType Type);
    void HideProgressWindow();
    void SaveManagerLayout(platform::UserRegistry& Registry);
    void ApplyPlacement();
    // The pane whose list has the keyboard focus, the local one first.
    TCustomView* FocusedPane() const;
    // Large buttons show their captions under the icons; small ones only icons with tooltips.
    void ApplyToolbarLayout(bool Large);
    // The view buttons and menus, the local list's own menu and the grip.
    void CreateViewControls();
    // A new host tab's list: the host side's current style.
    void PrepareNewHostList(THostView* Pane);
    void PopViewStylePopup();
    void BarMoveToolMouseMove(int Y);
    void FormActivate();
    // The command line's host, transfers and "/x", once the window is first shown or activated.
    void RunSecondPass();
    void StartSecondPass();
    bool FormCloseQuery();
    void FormClose();
    // While the window closes without a question (a signal, the end of the session,
    // the end of a "-x" run), where a failure to write a file goes instead of a box;
    // empty otherwise.
    std::function<void(const std::string& Text)> EndingReporter();
    void SaveLayout(platform::UserRegistry& Registry);
    void InstallHostNotifications(THostView& Pane);
    void DetachHostPane(THostView& Pane);
    void RemoveHostTab(int Index);
    void MoveBusyPanel();
    // The host list that had the keyboard focus when the busy panel took its place.
    QPointer<QAbstractItemView> FListFocusBeforeBusy;
    void RefreshHostCommands(THostView& Pane, int NumSelected);
    void UpdateTreeEnabled();
    // The presets and recent masks under a mask button; choosing one sets that side's mask.
    QMenu* NewMaskMenu(bool Local);
    void CreateHostMenu();
    void InstallHostMenuNotifications(THostView& Pane);
    // Finds a pop-up item by its object name.
    QAction* HostPopupItem(const char* Name) const;
    void PlayStateSound(int State);
    QString AskPassword();
    // A connect road stopped for want of a password: the status line says why, and a
    // box too when no password prompt was shown.
    void TellNotConnected(const std::string& Why);

    // The commands' actions, which the menus, the toolbar, the panes' buttons and the pop-ups share.
    TCommandActions* FCommands = nullptr;
    QAction* Command(TCommandId Id) const;
    QMenu* mnuLastConnectMenu = nullptr;
    QMenu* popHost = nullptr;
    QToolBar* pnlToolBar = nullptr;
    controls::TAnimate* aviActivity = nullptr;
    QSplitter* pnlMain = nullptr;
    TLocalSide* FLocal = nullptr;
    QWidget* pnlCenter = nullptr;
    QWidget* pnlHost = nullptr;
    QTabWidget* pgctrlHost = nullptr;
    controls::TTreeCombo* cmboHostTree = nullptr;
    QWidget* pnlAVI = nullptr;
    controls::TAnimate* aviHost = nullptr;
    QToolButton *btnHostNew = nullptr, *btnHostClose = nullptr, *btnHostMask = nullptr, *btnHostView = nullptr;
    TRecentMasks FRecentMasks;
    QListWidget* lbLog = nullptr;
    QLabel* barStatusPanel0 = nullptr;
    const std::vector<std::string> FArguments;
    int FHostViewStyle = 0; // the host view button's position: 0 large icons .. 3 details
    QMenu* PopViewStyle = nullptr;
    bool FViewMenuLocal = false; // the button that pops PopViewStyle belongs to the local side
    QWidget* BarMoveTool = nullptr;
    TToolTipBlocker* FToolbarTips = nullptr; // quiet while the toolbar is large
    bool FClosingWithoutQuestion = false;
    bool FLayoutSaved = false;
    bool FTransferFailed = false;
    bool FViewerFollowPosted = false;
    TTransferWindowsHost FTransferHost;
    TfrmTransferMngr* FManager = nullptr;
    QDockWidget* dockManager = nullptr;
    std::unique_ptr<TTransferWindowsLink> FLink;

    // The Help menu's contents item and the activity animation's clicks.
    void CreateHelpItems();
    // The caption shows the title the queues set while it is not the product's
    // name alone (MainWindowTitle.cpp).
    void ShowTitle();
    std::string FCaption;
    std::string FApplicationTitle = "Wendrow";
    // "-x": once the command line's transfers and the pane it connected have
    // nothing left to do, the window closes (MainWindowExit.cpp).
    void StartExitWhenDoneWatch();
    void CheckExitWhenDone();
    QPointer<THostView> FCommandLinePane;
    bool FCommandLinePaneStarted = false, FCommandLineLoggedIn = false, FCommandLineFailed = false;
    QTimer* FExitWatch = nullptr;
    std::vector<TRunFailure> FRunFailures;
    std::string FRunLastError;  // the last error line the log list showed during the run
    std::int64_t FExitQuietSince = -1; // since when the run has looked over (steady clock, ms)

    // Keys, the wheel and the host list's cursor (MainWindowKeys.cpp). The
    // window sees every key and wheel turn of its controls before they do.
public:
    // Takes away the shortcuts that exist only while their menu is open.
    void ClearMenuShortcuts();
    // The current host list shows the busy cursor while its pane waits or transfers.
    void HostListMouseMove();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void InstallKeys();
    bool FormKeyDown(QKeyEvent* Event);
    bool FormMouseWheel(QWidget* Target);
    bool btnMaskMouseDown(QWidget* Target, QMouseEvent* Event);

    // The host-file chooser of automation mode (MainWindowChooser.cpp).
public:
    // Open pressed (or a file double-clicked) in the chooser; the client hears of it here.
    std::function<void()> OnAutomationAccept;
    QLineEdit* edFileName = nullptr;
    QComboBox* cboFileTypes = nullptr;
    QPushButton* btnOpen = nullptr;

private:
    void CreateChooserPanel();
    void edFileNameEnter();
    void WmUpdateMask();
    QWidget* pnlOLEManager = nullptr;

    // A finished queue's report (MainWindowTransfers.cpp): looked at again while
    // the queue still runs an item and none waits.
    void WmTransfersDone(QPointer<engine::TTransferItems> Queue);
};

} // namespace ui
