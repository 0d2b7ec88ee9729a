#pragma once
// TfrmMain: the program's one main window, its frame, docks and wiring. The local
// side (TLocalSide, folders in tabs on the left) and the host side (THostSide,
// remote hosts in tabs on the right) are classes of their own, each pointed at its
// current pane; the Download and Upload buttons sit between them, the transfer
// manager docks above or below (its Log page holds the log of the current host
// tab), and the progress window shows on demand. The window owns the settings
// record and the recent sites, handles the host panes' states (sounds, tabs that
// go, the end of a run), and closes the connections and saves the layout when it
// closes. Its commands are the rows of ui/commands' table (TCommandActions); the
// rules it follows live in MainWindowRules and WindowPlacement.
#include "engine/core/FTPEvents.h"
#include "engine/core/LoginRecord.h"
#include "engine/transfer/TransferLinks.h"
#include "ui/commands/CommandTable.h"
#include "ui/model/CommandLineSwitches.h"
#include "ui/model/Options.h"
#include "ui/model/SiteRecentList.h"
#include "ui/services/MaskMenu.h"
#include "ui/app/UnattendedRun.h"
#include "ui/transferwindows/TransferWindowsHost.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QPointer>

#include <filesystem>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <map>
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
} // namespace controls
namespace platform {
class UserRegistry;
}

namespace ui {

class TCommandActions;
class TCustomView;
class THostSide;
class TLocalSide;
class TToolTipBlocker;
class TfrmTransferMngr;
class TTransferWindowsLink;
class THostConnection;
class THostView;
struct TBegunConnection;
struct TSiteConnection;

// The file the Viewer previews: a host file with what fetching it needs, or a
// local file's path.
struct TPreviewTarget {
    bool OnHost = false;
    engine::TLoginRecord Login;
    std::string Folder, Name;
    std::int64_t Size = 0;
    bool Passive = true;
    std::string LocalPath;
};

// What the window is started with.
struct TMainWindowStart {
    std::filesystem::path SettingsFile; // "/i" or the default
    std::filesystem::path SitesFile;    // "/n" or the default
    std::vector<std::string> Arguments; // the command line, without the program
    bool AutomationMode = false;        // a chooser for an automation client: no layout read or written
    // The settings, read already from SettingsFile (ReadOptions); none: the window reads them.
    std::shared_ptr<const TOptions> Options;
    // The command line's connection, begun before the window (BeginCommandLineConnection);
    // the host pane that acts on the command line takes it over.
    std::shared_ptr<TBegunConnection> BegunConnection;
};

class TfrmMain : public QMainWindow, private IUnattendedRunWindow {
    Q_OBJECT
public:
    explicit TfrmMain(TMainWindowStart Start, QWidget* Parent = nullptr);
    ~TfrmMain() override;

    // The settings record; its lists stay until the window is destroyed.
    TOptions& Settings() { return FOptions; }
    TRecentSites& RecentSites() { return FRecentSites; }
    // The command line's run: its "-x" watch, its report, its files to send.
    TUnattendedRun& UnattendedRun() const { return *FRun; }
    // "-x": the window closes once the command line's work is over.
    bool ExitWhenDone() const { return FRun->ExitWhenDone(); }
    void SetExitWhenDone(bool On) { FRun->SetExitWhenDone(On); }
    // After a "-x" run that ended with its work done and the window closed: its
    // connections log out, and this returns once all have. Does nothing otherwise.
    void LogOutAfterRun() { FRun->LogOutAfterClose(); }

    // The commands of the menus, the toolbar, the panes' buttons and the pop-ups.
    TCommandActions& Commands() const { return *FCommands; }
    // The two sides, each pointed at its current pane.
    TLocalSide& LocalSide() const { return *FLocal; }
    THostSide& HostSide() const { return *FHost; }
    TCustomView* CurrentLocalView() const;
    QAbstractItemView* CurrentLocalList() const;
    THostView* CurrentHostView() const;
    QAbstractItemView* CurrentHostList() const;

    // A new host tab, made current; its pane is CurrentHostView().
    bool NewHostView();
    // Connects the current host pane (a new tab when it is in use) to a site.
    // FilesToSelect: masks (";" between them) selected and downloaded after the first listing.
    // Begun: a connection that began logging in with SiteLogin(Site) before the
    // window (see BeginCommandLineConnection); the pane takes it over.
    void ConnectToSite(const TSiteConnection& Site, bool AddToRecent, const std::string& FilesToSelect = "",
                       std::unique_ptr<THostConnection> Begun = nullptr);
    // Reconnect: the recent site of the slot.
    void mnuLastConnect(int Slot);
    // The window's caption: SiteName + " - Wendrow".
    void SetCaption(const std::string& SiteName);

    // Pane notifications.
    void HostViewLog(THostView* Sender, const std::string& Text, engine::TLogType LogType);
    void HostViewUpdateState(TCustomView* Sender, int State, int NumSelected);
    // The current host pane's commands brought up to date with its selection.
    void RefreshHostCommands();

    // "Select Destination Folder" of Connect to URL and Send To: the folder chosen,
    // or empty when cancelled. Tests replace it.
    static std::function<QString(QWidget* Parent, const QString& Start)> ChooseDestinationFolder;
    // The folder of the help books, the about box's files and the activity clip:
    // the program's data folder (platform::DataDir()). Tests replace it.
    static std::function<QString()> ProgramFolder;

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
    // The selected file of the focused list (else the host list's, else the
    // local list's); none when no single file is selected there.
    std::optional<TPreviewTarget> PreviewTarget() const;
    // True while no queue reported a failed or cancelled item and none holds an
    // item that has not ended done (the exit code of a "/x" run).
    bool AllTransfersSucceeded() const;
    void ShowStatus(const std::string& Text);

    // View styles (0 large icons .. 3 details): the style of a side's current list,
    // and choosing one from a side's button menu (the button and the list take it).
    int CurrentViewStyle(bool Local) const;
    void SetViewStyle(bool Local, int Style);

    // The host-file chooser of automation mode (MainWindowChooser.cpp): its
    // fields, and what the client hears of Open (or a double-clicked file) and of Cancel.
    QLineEdit* ChooserFileName() const { return edFileName; }
    QComboBox* ChooserFileTypes() const { return cboFileTypes; }
    QPushButton* ChooserOpenButton() const { return btnOpen; }
    void SetAutomationCallbacks(std::function<void()> Accept, std::function<void()> Cancel);
    // The URL an automation client's Connect to URL fills into the dialog; empty otherwise.
    const QString& AutomationURL() const { return FAutomationURL; }
    void SetAutomationURL(const QString& URL) { FAutomationURL = URL; }

signals:
    // The end of every state handling of a host pane, and every line the log list takes.
    void hostStateReported(QObject* Sender, int State, int NumSelected);
    void logLineAdded(const QString& Line, int LogType);

protected:
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    // Paints the window at most once a screen frame (MainWindowViews.cpp).
    bool event(QEvent* Event) override;
    // The window sees every key and wheel turn of its controls before they do (MainWindowKeys.cpp).
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // ---- the frame: menus, toolbar, the sides, the docks and their wiring
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    QWidget* CreateCenterBar();
    void CreateSides();
    void CreateTransferWindows();
    // The view buttons' shared menu and the grip (MainWindowViews.cpp).
    void CreateViewControls();
    void PopViewStylePopup();
    // Large buttons show their captions under the icons; small ones only icons with tooltips.
    void ApplyToolbarLayout(bool Large);
    void BarMoveToolMouseMove(int Y);
    void ApplyPlacement();
    // The Help menu's items and the activity animation's clicks (MainWindowHelp.cpp).
    void CreateHelpItems();
    void mnuHelpContentsClick();
    void ActivityClick();
    QAction* Command(TCommandId Id) const;

    // ---- the commands that take both sides or the whole window
    void btnConnectClick();
    // Connect to URL: the dialog, and what it chose.
    void btnConnectURLClick();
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
    // The presets and recent masks under a mask button; choosing one sets that side's mask.
    QMenu* NewMaskMenu(bool Local);
    void mnuOptionsClick();
    QString AskPassword();
    // A connect road stopped for want of a password: the status line says why, and a
    // box too when no password prompt was shown.
    void TellNotConnected(const std::string& Why);
    // That text while the status line still shows it: a log-in since makes it untrue.
    QString FNotConnectedShown;
    // The pane whose list has the keyboard focus, the local one first.
    TCustomView* FocusedPane() const;

    // ---- the host panes' reports
    void InstallHostNotifications(THostView& Pane);
    // HostViewUpdateState with the sound of SoundState instead of State's own.
    void ApplyHostState(TCustomView* Sender, int State, int NumSelected, int SoundState);
    void RefreshHostCommands(THostView& Pane, int NumSelected);
    void PlayStateSound(int State);
    // A host pane's log-in failed: the user is told why in a message.
    void LogInFailed(const std::string& Host, const std::string& Reason);

    // ---- the queues of closed host tabs (MainWindowLeftQueues.cpp)
    // A host tab is closing: its queue's transfers end, and the queue is watched
    // until it frees itself.
    void EndQueueOfClosingTab(THostView& Pane);
    // A queue is about to be freed: when a closed tab left it, the user is told
    // what it left unfinished.
    void LeftQueueGoing(engine::TTransferItems* Queue);
    // A message for the user: a box, or with nobody at the screen (a "-x" run, an
    // automation client's process) lines on standard error and in the logs.
    void TellUser(const std::string& Text);
    struct TLeftQueue {
        QPointer<engine::TTransferItems> Queue;
        std::string SiteName;
        std::vector<const engine::TTransferItem*> Items; // those waiting or running when the tab closed
    };
    std::vector<TLeftQueue> FLeftQueues;

    // ---- the transfer windows (MainWindowTransfers.cpp)
    void TransfersDone(engine::TTransferItems* Queue);
    // A finished queue's report: looked at again while the queue still runs an item and none waits.
    void WmTransfersDone(QPointer<engine::TTransferItems> Queue);
    // A state of the transfer windows, handled as the current host pane's. Failed:
    // a failed item sounds as an error, and a run with a failure ends without the
    // sound of a finished run.
    void ReportTransferState(int State, bool Failed = false);
    // Shows the progress window (while there is work or it is pinned, and the
    // queues run by themselves) or hides it, by the Show Transfer Window check.
    void mnuShowTransferInfoClick();
    void mnuDisconnectTransferClick();
    // Hands the Viewer what PreviewTarget finds; true when that is another file.
    bool SetPreviewSelection();
    // A list's selection changed: while the Viewer page shows, it previews the new
    // file (once the selection has settled, on the next turn of the loop).
    void FollowSelectionInViewer();
    void AppendManagerLog(const QString& Line, engine::TLogType Type);
    void HideProgressWindow();
    void SaveManagerLayout(platform::UserRegistry& Registry);
    // What the queues are given: the transfer settings and new connections.
    engine::TTransferOptions Options() const;
    engine::TFTPComponent* NewConnection();
    void ShowMessage(const std::string& Text);
    // The caption shows the title the queues set while it is not the product's
    // name alone (MainWindowTitle.cpp).
    void SetApplicationTitle(const std::string& Title);
    void ShowTitle();

    // ---- start and end
    void FormActivate();
    // The command line's host, transfers and "/x", once the window is first shown or activated.
    void RunSecondPass();
    void StartSecondPass();
    // The posted event that runs the second pass.
    static QEvent::Type SecondPassEvent();
    bool FormCloseQuery();
    void FormClose();
    // While the window closes without a question (a signal, the end of the session,
    // the end of a "-x" run), where a failure to write a file goes instead of a box;
    // empty otherwise.
    std::function<void(const std::string& Text)> EndingReporter();
    // Where a line goes that no box may show: standard error, the diagnostic log and the log list.
    std::function<void(const std::string& Text)> UnattendedReporter();
    void SaveLayout(platform::UserRegistry& Registry);
    // What the command line's run asks of the window.
    THostView* CurrentHostPane() const override { return CurrentHostView(); }
    const TOptions& RunSettings() const override { return FOptions; }
    QWidget* QuestionParent() override { return this; }
    void ShowRunTransfers() override { ShowTransferWindow(); }
    void CloseAtRunEnd() override { CloseWithoutQuestion(); }

    // ---- keys and pointer (MainWindowKeys.cpp)
    void InstallKeys();
    // Takes away the shortcuts that exist only while their menu is open.
    void ClearMenuShortcuts();
    bool FormKeyDown(QKeyEvent* Event);
    bool FormMouseWheel(QWidget* Target);
    bool btnMaskMouseDown(QWidget* Target, QMouseEvent* Event);

    // ---- the chooser of automation mode (MainWindowChooser.cpp)
    void CreateChooserPanel();
    void edFileNameEnter();
    void WmUpdateMask();

    TOptions FOptions;
    const std::filesystem::path FSettingsFile;
    const std::filesystem::path FSitesFile;
    const bool AutomationMode;
    const std::vector<std::string> FArguments;
    // Until the command line is acted on (or the window goes).
    std::shared_ptr<TBegunConnection> FBegunConnection;
    bool FActivated = false;
    bool FSecondPassStarted = false; // the command line's second pass has been posted
    TRecentSites FRecentSites;
    TRecentMasks FRecentMasks;
    TCommandActions* FCommands = nullptr;
    TLocalSide* FLocal = nullptr;
    THostSide* FHost = nullptr;
    QMenu* mnuLastConnectMenu = nullptr;
    QToolBar* pnlToolBar = nullptr;
    controls::TAnimate* aviActivity = nullptr;
    QSplitter* pnlMain = nullptr;
    QWidget* pnlCenter = nullptr;
    QListWidget* lbLog = nullptr;
    QLabel* barStatusPanel0 = nullptr;
    QMenu* PopViewStyle = nullptr;
    bool FViewMenuLocal = false; // the button that pops PopViewStyle belongs to the local side
    QWidget* BarMoveTool = nullptr;
    TToolTipBlocker* FToolbarTips = nullptr; // quiet while the toolbar is large
    bool FClosingWithoutQuestion = false;
    bool FLayoutSaved = false;
    bool FViewerFollowPosted = false;
    TTransferWindowsHost FTransferHost;
    TfrmTransferMngr* FManager = nullptr;
    QDockWidget* dockManager = nullptr;
    std::unique_ptr<TTransferWindowsLink> FLink;
    std::string FCaption;
    std::string FApplicationTitle = "Wendrow";
    std::optional<std::string> FShownTitle; // the window title set last
    // The window's last paint, and the timer that brings a paint asked for sooner.
    QElapsedTimer FLastPaint;
    QTimer* FPaintPace = nullptr;
    TUnattendedRun* FRun = nullptr;
    std::function<void()> OnAutomationAccept, OnAutomationCancel;
    QString FAutomationURL;
    QWidget* pnlOLEManager = nullptr;
    QLineEdit* edFileName = nullptr;
    QComboBox* cboFileTypes = nullptr;
    QPushButton* btnOpen = nullptr;
};

} // namespace ui
