#include "ui/app/MainWindow.h"

#include "ui/app/CommandLineConnection.h"
#include "ui/app/ProgramIcon.h"

#include "controls/widgets/Animate.h"
#include "controls/widgets/TreeCombo.h"
#include "engine/files/DebugLog.h"
#include "engine/transfer/TransferItem.h"
#include "engine/transfer/TransferQueue.h"
#include "platform/config/AppPaths.h"
#include "platform/dialogs/MessageDialogs.h"
#include "platform/sound/SoundPlayer.h"
#include "platform/config/UnreadFiles.h"
#include "platform/config/UserRegistry.h"
#include "ui/app/HostSide.h"
#include "ui/model/CommandLineRun.h"
#include "ui/transfer/FileTimes.h"
#include "ui/transfer/TransferOptions.h"
#include "ui/views/TransferPrompts.h"
#include "ui/model/CommandLineSwitches.h"
#include "ui/app/HostTabBar.h"
#include "ui/app/LocalSide.h"
#include "ui/app/MainWindowRules.h"
#include "ui/app/SideHelpers.h"
#include "ui/app/WindowPlacement.h"
#include "ui/commands/CommandActions.h"
#include "ui/commands/ConnectionCommands.h"
#include "ui/commands/PaneCommands.h"
#include "ui/commands/UrlCommands.h"
#include "ui/dialogs/URLDialog.h"
#include "ui/dialogs/MaskDialog.h"
#include "ui/dialogs/OptionsDialog.h"
#include "ui/dialogs/PasswordDialog.h"
#include "ui/dialogs/SiteReconnect.h"
#include "ui/model/SiteList.h"
#include "ui/dialogs/About.h"
#include "ui/services/LogFileAppend.h"
#include "ui/services/MainServiceRules.h"
#include "ui/services/ViewerLauncher.h"
#include "ui/session/Connections.h"
#include "ui/session/PaneTransferQueue.h"
#include "ui/transfer/TransferItemBuilder.h"
#include "ui/views/HostView.h"
#include "ui/views/LocalView.h"
#include "ui/transferwindows/TransferLogList.h"
#include "ui/transferwindows/TransferProgressWindow.h"
#include "ui/transferwindows/TransferWindowsLink.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QDateTime>
#include <QFileInfo>
#include <QDockWidget>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace ui {

namespace {

// Holds the window's status line without a layout: a new text repaints the line and
// lays out neither the status bar nor the window around it. It is one line of text
// tall, as wide as the bar lets it be.
class TStatusLineHolder final : public QWidget {
public:
    explicit TStatusLineHolder(QWidget* Parent) : QWidget(Parent) {}
    QLabel* Line = nullptr;
    QSize sizeHint() const override
    {
        if (!Line)
            return QSize();
        const QMargins m = Line->contentsMargins();
        return QSize(0, Line->fontMetrics().height() + 2 * Line->margin() + m.top() + m.bottom());
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (Line)
            Line->setGeometry(rect());
    }
};

const char* const Title = "Wendrow";
const char* const MainKey = "Windows\\Main";

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The mask dialog's view of a pane. The pane may go while the dialog is open (its
// tab closed when the server went away): then the mask is given to nobody.
class TPaneMask final : public TMaskPane {
public:
    explicit TPaneMask(TCustomView& Pane) : FPane(&Pane), FLocal(!qobject_cast<THostView*>(&Pane)) {}
    bool IsLocal() const override { return FLocal; }
    QString GetMask() const override { return FPane ? Q(FPane->GetMask()) : QString(); }
    void SetMask(const QString& Mask) override
    {
        if (FPane)
            FPane->SetMask(Mask.toStdString());
    }

private:
    QPointer<TCustomView> FPane;
    bool FLocal;
};

// What the URL dialog asks of the window: no browser of its own here (web pages
// open in the desktop's browser), HTTP downloads into the default queue.
class TUrlDialogHost final : public TURLDialogHost {
public:
    explicit TUrlDialogHost(TfrmMain& Window) : FWindow(Window) {}
    bool HasBrowser() const override { return false; }
    bool BrowserBusy() const override { return false; }
    void StopBrowser() override {}
    void NavigateBrowser(const QString& Url) override { QDesktopServices::openUrl(QUrl(Url)); }
    QString CurrentLocalFolder() const override
    {
        return FWindow.CurrentLocalView() ? Q(FWindow.CurrentLocalView()->GetFolder()) : QDir::currentPath();
    }
    bool QueueHttpDownload(const THttpDownload& Download) override
    {
        std::unique_ptr<engine::TTransferItem> item = BuildHttpTransferItem(
            Download.URL.toStdString(), Download.DestFolder.toStdString(), Download.DestName.toStdString());
        return item && engine::DefaultQueue()->Add(item) >= 0;
    }
    void ShowTransferWindow() override { FWindow.ShowTransferWindow(); }
    void HideMainWindow() override { FWindow.hide(); }

private:
    TfrmMain& FWindow;
};

} // namespace

std::function<QString(QWidget* Parent, const QString& Start)> TfrmMain::ChooseDestinationFolder =
    [](QWidget* Parent, const QString& Start) {
        return platform::ChooseExistingFolder(Parent, QStringLiteral("Select Destination Folder"), Start);
    };

TfrmMain::TfrmMain(TMainWindowStart Start, QWidget* Parent)
    : QMainWindow(Parent),
      FSettingsFile(Start.SettingsFile),
      FSitesFile(Start.SitesFile),
      AutomationMode(Start.AutomationMode),
      FArguments(Start.Arguments),
      FBegunConnection(Start.BegunConnection)
{
    setObjectName(QStringLiteral("frmMain"));
    FRun = new TUnattendedRun(*this, this);
    // Readers name the frame by its caption, which says where the current host tab is.
    QApplication::setApplicationName(QStringLiteral("ostrand"));
    QApplication::setWindowIcon(ProgramIcon(ProgramFolder()));

    WriteDebugLog("Data folder: " + ProgramFolder().toStdString());
    WriteDebugLog("Settings file: " + FSettingsFile.string());
    if (Start.Options)
        FOptions = *Start.Options;
    else
        ReadOptions(FOptions, FSettingsFile, TOptionsStart{AutomationMode, Start.Arguments});

    CreateActions();
    CreateSides();
    if (!AutomationMode)
        CreateMenus();
    CreateToolBar();
    pnlMain = new QSplitter(Qt::Horizontal, this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->setChildrenCollapsible(false);
    pnlMain->addWidget(FLocal->Create());
    pnlMain->addWidget(CreateCenterBar());
    pnlMain->addWidget(FHost->Create());
    // Neither side gets narrower than its tool bar.
    for (QWidget* side : {FLocal->Panel(), FHost->Panel()})
        if (QWidget* tools = side->findChild<QWidget*>(side == FLocal->Panel() ? QStringLiteral("pnlLocalTools")
                                                                               : QStringLiteral("pnlHostTools")))
            side->setMinimumWidth(tools->sizeHint().width());
    pnlMain->setStretchFactor(0, 1);
    pnlMain->setStretchFactor(2, 1);
    setCentralWidget(pnlMain);
    CreateTransferWindows();
    FHost->CreatePopupMenu();
    statusBar()->setObjectName(QStringLiteral("barStatus"));
    auto* statusLine = new TStatusLineHolder(statusBar());
    barStatusPanel0 = new QLabel(statusLine);
    statusLine->Line = barStatusPanel0;
    barStatusPanel0->setObjectName(QStringLiteral("barStatusPanel0"));
    // Readers hear what the line shows (its text is its name); the description says what it is.
    barStatusPanel0->setTextFormat(Qt::PlainText);
    barStatusPanel0->setAccessibleDescription(QStringLiteral("Status"));
    statusBar()->addWidget(statusLine, 1);

    FLocal->NewView();
    NewHostView();

    if (!AutomationMode) {
        platform::UserRegistry registry;
        FRecentSites.Load(registry);
        const TToolbarMetrics metrics = ToolbarMetrics(logicalDpiY());
        Command(TCommandId::LargeToolbar)->setChecked(ReadToolbarHeight(registry, metrics) >= metrics.LargeHeight);
        FLocal->SetAllViewStyles(ReadViewStyle(registry, "LocalViewStyle"));
        FHost->SetAllViewStyles(ReadViewStyle(registry, "HostViewStyle"));
        if (mnuLastConnectMenu)
            mnuLastConnectMenu->menuAction()->setEnabled(FRecentSites.Any());
    }
    CreateViewControls();
    SetCaption("Disconnected");
    ApplyToolbarLayout(Command(TCommandId::LargeToolbar)->isChecked());
    ApplyPlacement();

    InstallKeys();

    if (AutomationMode) {
        CreateChooserPanel();
        btnMaximizeHostClick();
        pnlToolBar->hide();
        dockManager->hide();
        FHost->NewButton()->hide();
        FHost->CloseButton()->hide();
        // A chooser has no menus, and its status line stands out.
        menuBar()->hide();
        QFont bold = statusBar()->font();
        bold.setBold(true);
        statusBar()->setFont(bold);
    }

    // Settings files that were not read are told in the log list too.
    platform::SetUnreadFileSink([this](const std::string& Line) {
        WriteDebugLog(Line);
        HostViewLog(nullptr, Line, engine::TLogType::Error);
    });
}

TfrmMain::~TfrmMain()
{
    // A command-line connection never taken over closes with its thread.
    FBegunConnection.reset();
    platform::SetUnreadFileSink({});
    // Panes go first, then the queues that remain, then the link and the
    // manager. What the transfer windows report meanwhile no longer reaches
    // this window (no box, no state handling while it is being taken apart).
    qApp->removeEventFilter(this);
    FTransferHost = TTransferWindowsHost{};
    FHost->RemoveAllTabs();
    FLocal->RemoveAllTabs();
    engine::FreeDefaultQueue();
    engine::SetTransferWindows(nullptr);
    FLink.reset();
    // The manager holds the callbacks record, which goes with this window's members.
    lbLog = nullptr;
    FManager = nullptr;
    delete dockManager;
    dockManager = nullptr;
}

// ---------------------------------------------------------------- building

QAction* TfrmMain::Command(TCommandId Id) const
{
    return FCommands->Action(Id);
}

THostView* TfrmMain::CurrentHostView() const
{
    return FHost->CurrentView();
}

QAbstractItemView* TfrmMain::CurrentHostList() const
{
    return FHost->CurrentList();
}

void TfrmMain::CreateSides()
{
    TLocalSide::TLinks localLinks;
    localLinks.CurrentHost = [this] { return CurrentHostView(); };
    localLinks.LogError = [this](const std::string& Line) {
        if (CurrentHostView())
            CurrentHostView()->AddLog(Line, engine::TLogType::Error);
        else
            HostViewLog(nullptr, Line, engine::TLogType::Error);
    };
    localLinks.SelectionChanged = [this] { FollowSelectionInViewer(); };
    localLinks.NewMaskMenu = [this] { return NewMaskMenu(true); };
    FLocal = new TLocalSide(*this, FOptions, *FCommands, std::move(localLinks));
    THostSide::TLinks hostLinks;
    hostLinks.CurrentLocal = [this] { return CurrentLocalView(); };
    hostLinks.PaneMade = [this](THostView& Pane) {
        InstallHostNotifications(Pane);
        lbLog->clear();
    };
    hostLinks.PaneShown = [this](THostView& Pane) {
        // The log list shows this pane's kept lines.
        lbLog->setUpdatesEnabled(false);
        lbLog->clear();
        for (int i = 0; i < Pane.LogEntries().Count(); ++i)
            HostViewLog(&Pane, Pane.LogEntries().Strings(i), Pane.LogEntries().Type(i));
        lbLog->setUpdatesEnabled(true);
    };
    hostLinks.UpdateState = [this](THostView* Pane, int State, int NumSelected) {
        HostViewUpdateState(Pane, State, NumSelected);
    };
    hostLinks.TabClosing = [this](THostView& Pane) {
        if (Pane.LogEntries().Count() > 0) {
            std::vector<std::string> lines;
            for (int i = 0; i < Pane.LogEntries().Count(); ++i)
                lines.push_back(Pane.LogEntries().Strings(i));
            AppendLogToFile(FOptions, Pane.SiteName(), lines, QDateTime::currentDateTime(), EndingReporter());
        }
        EndQueueOfClosingTab(Pane);
    };
    hostLinks.SetCaption = [this](const std::string& SiteName) { SetCaption(SiteName); };
    hostLinks.SelectionChanged = [this] { FollowSelectionInViewer(); };
    hostLinks.NewMaskMenu = [this] { return NewMaskMenu(false); };
    hostLinks.ChooserAccept = [this] {
        if (!btnOpen)
            return false;
        btnOpen->click();
        return true;
    };
    FHost = new THostSide(*this, FOptions, *FCommands, std::move(hostLinks));
}

void TfrmMain::SetAutomationCallbacks(std::function<void()> Accept, std::function<void()> Cancel)
{
    OnAutomationAccept = std::move(Accept);
    OnAutomationCancel = std::move(Cancel);
}

TCustomView* TfrmMain::CurrentLocalView() const
{
    return FLocal->CurrentView();
}

QAbstractItemView* TfrmMain::CurrentLocalList() const
{
    return FLocal->CurrentList();
}

void TfrmMain::CreateActions()
{
    using C = TCommandId;
    FCommands = new TCommandActions(this);
    TCommandActions& commands = *FCommands;
    // A check item: choosing it switches the progress window on or off.
    commands[C::ShowTransferInfo]->setChecked(true);
    commands.Bind(C::ShowTransferInfo, [this] {
        FLink->EnsureProgressWindow();
        mnuShowTransferInfoClick();
    });
    commands.Bind(C::DisconnectTransfer, [this] { mnuDisconnectTransferClick(); });
    connect(commands[C::LargeToolbar], &QAction::toggled, this, [this](bool Large) { ApplyToolbarLayout(Large); });
    commands.Bind(C::Connect, [this] { btnConnectClick(); });
    commands.Bind(C::ConnectURL, [this] { btnConnectURLClick(); });
    commands.Bind(C::Stop, [this] { btnStopClick(); });
    commands.Bind(C::Disconnect, [this] { btnDisconnectClick(); });
    commands.Bind(C::MaximizeHost, [this] { btnMaximizeHostClick(); });
    commands.Bind(C::Options, [this] { mnuOptionsClick(); });
    commands.Bind(C::Exit, [this] { close(); });
    commands.Bind(C::StartDownload, [this] { btnDownloadClick(); });
    commands.Bind(C::StartUpload, [this] { btnUploadClick(); });
    commands.Bind(C::CompareFolders, [this] { mnuCompareFoldersClick(); });
    commands.Bind(C::SelectAll, [this] {
        if (TCustomView* pane = FocusedPane())
            pane->SelectAll();
    });
    commands.Bind(C::InvertSelect, [this] {
        if (TCustomView* pane = FocusedPane())
            pane->InvertSelection();
    });
    commands.Bind(C::About, [this] { ShowAboutBox(this, ProgramFolder()); });
    QAction* debug = commands[C::DebugMode];
    debug->setChecked(DebugMode.load());
    commands.Bind(C::DebugMode, [debug] { debug->setChecked(ToggleDebugMode()); });
    CreateHelpItems();

    commands.Bind(C::LocalMask, [this] { btnMaskClick(true); });
    commands.Bind(C::HostMask, [this] { btnMaskClick(false); });
    commands.Bind(C::HostNew, [this] { btnHostNewClick(); });
}

void TfrmMain::CreateMenus()
{
    using C = TCommandId;
    auto addAll = [this](QMenu* Menu, std::initializer_list<C> Items) { FCommands->AddToMenu(Menu, Items); };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    addAll(file, {C::Connect, C::ConnectURL});
    mnuLastConnectMenu = file->addMenu(QStringLiteral("&Reconnect"));
    mnuLastConnectMenu->setObjectName(QStringLiteral("mnuLastConnect"));
    auto* reconnect = new TReconnectMenu(mnuLastConnectMenu, mnuLastConnectMenu->menuAction(), this);
    reconnect->OnChosen = [this](int slot) { mnuLastConnect(slot); };
    connect(mnuLastConnectMenu, &QMenu::aboutToShow, reconnect, [this, reconnect] { reconnect->Update(FRecentSites); });
    addAll(file, {C::Disconnect, C::Stop, C::DisconnectTransfer});
    file->addSeparator();
    addAll(file, {C::Exit});

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    addAll(edit, {C::CompareFolders});
    edit->addSeparator();
    addAll(edit, {C::SelectAll, C::InvertSelect});
    edit->addSeparator();
    addAll(edit, {C::StartDownload, C::StartUpload});

    QMenu* local = menuBar()->addMenu(QStringLiteral("&Local"));
    local->setObjectName(QStringLiteral("mnuLocal"));
    addAll(local,
           {C::LocalEditNotePad, C::LocalRefresh, C::LocalNewFolder, C::LocalRename, C::LocalDelete, C::LocalMask});
    local->addSeparator();
    addAll(local, {C::LocalCut, C::LocalCopy, C::LocalPaste});
    local->addSeparator();
    addAll(local, {C::LocalProperties});

    QMenu* host = menuBar()->addMenu(QStringLiteral("&Host"));
    host->setObjectName(QStringLiteral("mnuHost"));
    addAll(host, {C::HostEditNotePad, C::HostRefresh, C::HostNewFolder, C::HostRename, C::HostDelete, C::HostMask});
    host->addSeparator();
    addAll(host, {C::HostCut, C::HostCopy, C::HostPaste});
    host->addSeparator();
    addAll(host, {C::HostProperties});

    QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("mnuView"));
    addAll(options, {C::MaximizeHost, C::ShowTransferManager, C::ShowTransferInfo, C::LargeToolbar});
    options->addSeparator();
    addAll(options, {C::Options});

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    addAll(help, {C::HelpContents, C::HelpPointer});
    help->addSeparator();
    addAll(help, {C::DebugMode});
    help->addSeparator();
    addAll(help, {C::About});
}

TCustomView* TfrmMain::FocusedPane() const
{
    if (CurrentLocalList() && CurrentLocalList()->hasFocus())
        return CurrentLocalView();
    if (CurrentHostList() && CurrentHostList()->hasFocus())
        return CurrentHostView();
    return nullptr;
}

std::optional<TPreviewTarget> TfrmMain::PreviewTarget() const
{
    auto singleFile = [](const TCustomView* Pane) -> std::optional<TPaneItem> {
        if (!Pane)
            return std::nullopt;
        const std::vector<TPaneItem> selected = Pane->SelectedItems();
        if (selected.size() != 1 || Pane->IsFolder(selected.front()))
            return std::nullopt;
        return selected.front();
    };
    const TCustomView* pane = FocusedPane();
    if (!pane)
        pane = singleFile(CurrentHostView()) ? static_cast<const TCustomView*>(CurrentHostView()) : CurrentLocalView();
    const std::optional<TPaneItem> item = singleFile(pane);
    if (!item)
        return std::nullopt;
    TPreviewTarget target;
    if (pane == CurrentHostView()) {
        THostConnection& connection = CurrentHostView()->Connection();
        if (!connection.Connected())
            return std::nullopt;
        target.OnHost = true;
        target.Login = connection.Record;
        target.Folder = CurrentHostView()->GetFolder();
        target.Name = CurrentHostView()->GetItemName(*item);
        target.Size = CurrentHostView()->GetItemSize(*item);
        target.Passive = connection.Component() ? connection.Passive() : FOptions.UsePASVMode;
        return target;
    }
    target.LocalPath = pane->GetItemPath(*item);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(target.LocalPath, ec))
        return std::nullopt;
    return target;
}

void TfrmMain::CreateToolBar()
{
    using C = TCommandId;
    pnlToolBar = addToolBar(QStringLiteral("Toolbar"));
    pnlToolBar->setObjectName(QStringLiteral("pnlToolBar"));
    pnlToolBar->setMovable(false);
    for (C item : {C::Connect, C::Stop, C::Disconnect, C::ConnectURL, C::Count, C::MaximizeHost, C::ShowTransferManager,
                   C::Options}) {
        if (item == C::Count) {
            pnlToolBar->addSeparator();
            continue;
        }
        QAction* action = Command(item);
        pnlToolBar->addAction(action);
        QWidget* button = pnlToolBar->widgetForAction(action);
        button->setObjectName(QLatin1String(CommandRow(item).Button));
        button->setAccessibleName(action->toolTip());
    }

    auto* spacer = new QWidget(pnlToolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    pnlToolBar->addWidget(spacer);
    aviActivity = new controls::TAnimate(pnlToolBar);
    aviActivity->setObjectName(QStringLiteral("aviActivity"));
    aviActivity->setAccessibleName(QStringLiteral("Activity"));
    try {
        aviActivity->SetFileName(QDir(ProgramFolder()).filePath(QStringLiteral("Activity.ftp")));
        aviActivity->SetStartFrame(10);
        aviActivity->SetOpen(true);
    } catch (...) {
        // No clip: the animation stays empty.
    }
    aviActivity->setFixedSize(aviActivity->Open() ? aviActivity->sizeHint() : QSize(48, 32));
    pnlToolBar->addWidget(aviActivity);
    aviActivity->OnClick = aviActivity->OnDblClick = [this](QObject*) { ActivityClick(); };
}

QWidget* TfrmMain::CreateCenterBar()
{
    pnlCenter = new QWidget(this);
    pnlCenter->setObjectName(QStringLiteral("pnlCenter"));
    auto* layout = new QVBoxLayout(pnlCenter);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->addStretch(1);
    for (TCommandId item : {TCommandId::StartDownload, TCommandId::StartUpload}) {
        QToolButton* arrow = FCommands->NewButton(item, pnlCenter);
        arrow->setAutoRaise(false);
        arrow->setIconSize(QSize(24, 24));
    }
    layout->addStretch(1);
    pnlCenter->setFixedWidth(pnlCenter->sizeHint().width());
    return pnlCenter;
}

void TfrmMain::ApplyPlacement()
{
    if (AutomationMode) {
        resize(600, 400);
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        return;
    }
    const QRect screen =
        QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
    platform::UserRegistry registry;
    const TWindowPlacement placement = ReadWindowPlacement(registry, screen.width(), screen.height());
    setGeometry(placement.Left, placement.Top, placement.Width, placement.Height);
    if (placement.State == TWindowState::Maximised)
        setWindowState(Qt::WindowMaximized);
    else if (placement.State == TWindowState::Minimised)
        setWindowState(Qt::WindowMinimized);
}

// ---------------------------------------------------------------- tabs

bool TfrmMain::NewHostView()
{
    return FHost->NewView();
}

void TfrmMain::InstallHostNotifications(THostView& Pane)
{
    QPointer<TfrmMain> self(this);
    Pane.OnLog = [self](THostView* Sender, const std::string& Text, engine::TLogType Type) {
        if (self)
            self->HostViewLog(Sender, Text, Type);
    };
    Pane.OnUpdateState = [self](TCustomView* Sender, int State, int NumSelected) {
        if (self)
            self->HostViewUpdateState(Sender, State, NumSelected);
    };
    Pane.Hooks.AppendLogToFile = [self](const std::string& SiteName, const TBoundedLog<engine::TLogType>& Log) {
        // A log without lines adds no block to the file.
        if (!self || Log.Count() == 0)
            return;
        std::vector<std::string> lines;
        for (int i = 0; i < Log.Count(); ++i)
            lines.push_back(Log.Strings(i));
        AppendLogToFile(self->FOptions, SiteName, lines, QDateTime::currentDateTime(), self->EndingReporter());
    };
    Pane.Hooks.ShowStatus = [self](const std::string& Text) {
        if (self)
            self->ShowStatus(Text);
    };
    Pane.Hooks.ShowTransferWindow = [self] {
        if (self)
            self->ShowTransferWindow();
    };
    Pane.Hooks.LogInFailed = [self](const std::string& Host, const std::string& Reason) {
        if (self)
            self->LogInFailed(Host, Reason);
    };
    Pane.Hooks.DownloadLeftOut = [self](const std::string& Name, const std::string& Reason) {
        if (self && self->ExitWhenDone())
            self->FRun->NoteFailure(Name, Reason);
    };
}

// ---------------------------------------------------------------- notifications

void TfrmMain::HostViewLog(THostView* Sender, const std::string& Text, engine::TLogType LogType)
{
    if ((Sender && Sender != CurrentHostView()) || Text.empty())
        return;
    if (AutomationMode && Text != "\r\n")
        ShowStatus(Text);
    // One line (most are) goes as it is; each is made a QString once.
    const auto add = [this, LogType](const std::string& Line) {
        const QString line = Q(Line);
        AppendManagerLog(line, LogType);
        FRun->LogLineAdded(line, int(LogType));
        emit logLineAdded(line, int(LogType));
    };
    if (Text.find_first_of("\r\n") == std::string::npos)
        add(Text);
    else
        for (const std::string& line : SplitLogText(Text))
            add(line);
    if (LogType == engine::TLogType::Error && CurrentHostView())
        RefreshHostCommands();
}

void TfrmMain::PlayStateSound(int State)
{
    const std::string key = StateSoundKey(State);
    if (key.empty())
        return;
    for (int i = 0; i < SoundEventCount; ++i)
        if (key == SoundKeys[i] && i < int(FOptions.Sounds.size()) && !FOptions.Sounds[i].empty())
            platform::PlaySoundFile(FOptions.Sounds[i]);
}

void TfrmMain::RefreshHostCommands(THostView& Pane, int NumSelected)
{
    FHost->RefreshCommands(Pane, NumSelected);
    try {
        if (aviActivity->Active())
            aviActivity->SetActive(false);
    } catch (...) {
    }
}

void TfrmMain::RefreshHostCommands()
{
    HostViewUpdateState(CurrentHostView(), usRefresh, SelectedCount(CurrentHostList()));
}

void TfrmMain::HostViewUpdateState(TCustomView* Sender, int State, int NumSelected)
{
    ApplyHostState(Sender, State, NumSelected, State);
}

void TfrmMain::ApplyHostState(TCustomView* Sender, int State, int NumSelected, int SoundState)
{
    auto* pane = qobject_cast<THostView*>(Sender);
    // A pane whose tab was closed reports nothing any more.
    if (pane && FHost->Tabs()->indexOf(pane->Owner()) < 0)
        return;
    PlayStateSound(SoundState);
    switch (State) {
    case usBusy:
        if (pane)
            pane->Animating = true;
        break;
    case usIdle:
        if (pane)
            pane->Animating = false;
        break;
    case usLoggedIn:
        if (!FNotConnectedShown.isEmpty() && barStatusPanel0->text() == FNotConnectedShown)
            ShowStatus(std::string());
        FNotConnectedShown.clear();
        FHost->UpdateTreeEnabled();
        FHost->TreeCombo()->setEnabled(true);
        break;
    case usDisconnected:
        if (pane)
            pane->Animating = false;
        FHost->UpdateTreeEnabled();
        if (pane == CurrentHostView()) {
            SetCaption("Disconnected");
            FHost->CloseTab();
        } else if (pane) {
            FHost->RemoveTab(FHost->Tabs()->indexOf(pane->Owner()));
        }
        break;
    case usFileDone:
        FRun->HostStateReported(Sender, State);
        emit hostStateReported(Sender, State, NumSelected);
        return;
    case usAllTransfersDone:
        // Nobody is at the screen of a "-x" run to close the notice: its end says it.
        if (FOptions.NotifyTransfers && !ExitWhenDone())
            platform::MessageDlg("Transfers Completed", platform::TMsgDlgType::mtInformation, platform::mbOK, Title);
        // "/x": the window closes as a "Yes" to the quit question would, once
        // the report is back in the event loop. A pane's walk may still go on (its
        // queue ran dry between two of its listings): the run's watch closes the
        // window once the walk and what it queued are done.
        if (ExitWhenDone())
            QTimer::singleShot(0, this, [this] {
                if (std::none_of(HostViews.begin(), HostViews.end(), [](THostView* v) { return v->Building(); }))
                    CloseWithoutQuestion();
            });
        break;
    default:
        break;
    }
    if (CurrentHostView() && (Sender == CurrentHostView() || !Sender))
        RefreshHostCommands(*CurrentHostView(), NumSelected);
    FRun->HostStateReported(Sender, State);
    emit hostStateReported(Sender, State, NumSelected);
}

void TfrmMain::LogInFailed(const std::string& Host, const std::string& Reason)
{
    // An unattended run has no one to answer a box: its report names the host and why.
    FRun->NoteLogInFailure(Host, Reason);
    // A client's chooser reports to its client.
    if (AutomationMode || ExitWhenDone())
        return;
    // Told once the pane's notification is over (its tab may close meanwhile).
    const std::string text = LogInFailureMessage(Host, Reason);
    QTimer::singleShot(0, this,
                       [text] { platform::MessageDlg(text, platform::TMsgDlgType::mtError, platform::mbOK, Title); });
}

void TfrmMain::ReportTransferState(int State, bool Failed)
{
    const int sound = !Failed ? State : State == usFileDone ? usError : usRefresh;
    ApplyHostState(CurrentHostView(), State, SelectedCount(CurrentHostList()), sound);
}

// ---------------------------------------------------------------- commands

QString TfrmMain::AskPassword()
{
    return AskSessionPassword(this);
}

void TfrmMain::SetCaption(const std::string& SiteName)
{
    FCaption = SiteName + " - " + Title;
    ShowTitle();
}

void TfrmMain::ConnectToSite(const TSiteConnection& Site, bool AddToRecent, const std::string& FilesToSelect,
                             std::unique_ptr<THostConnection> Begun)
{
    if (!CurrentHostView() || CurrentHostView()->Connected() || CurrentHostView()->Connection().Busy())
        NewHostView();
    THostView* pane = CurrentHostView();
    pane->SetSiteName(Site.SiteName.empty() ? Site.Host : Site.SiteName);
    SetCaption(pane->SiteName());
    // Cleared first, so the lines about local folders that are not there stay.
    lbLog->clear();
    if (!Site.LocalFolders[0].empty())
        FLocal->OpenFolder(Site.LocalFolders[0], true);
    for (int i = 1; i < 3; ++i)
        if (!Site.LocalFolders[i].empty())
            FLocal->OpenFolder(Site.LocalFolders[i], false);
    pane->UseFirewall = Site.UseFirewall;
    if (Begun)
        pane->ConnectBegun(std::move(Begun), SiteLogin(Site), Site.HostFolder, FilesToSelect);
    else
        pane->Connect(Site.Host, Site.Port, Site.User, Site.Password, Site.Account, Site.HostFolder, FilesToSelect);
    if (AddToRecent) {
        FRecentSites.AddRecentSite(pane->SiteName());
        if (mnuLastConnectMenu)
            mnuLastConnectMenu->menuAction()->setEnabled(true);
    }
}

void TfrmMain::btnConnectClick()
{
    const TSiteChoice choice = ChooseSiteToConnect(FOptions, FSitesFile, this, [this] { return AskPassword(); });
    if (!choice.ManagerAccepted)
        return;
    if (!choice.Site) {
        // The password stayed empty: a pane in use still gets its new tab.
        if (CurrentHostView() && (CurrentHostView()->Connected() || CurrentHostView()->Connection().Busy()))
            NewHostView();
        TellNotConnected(choice.WhyNot);
        return;
    }
    ConnectToSite(*choice.Site, true);
}

void TfrmMain::btnConnectURLClick()
{
    TUrlDialogHost host(*this);
    QPointer<TfrmURL> dialog = new TfrmURL(FOptions, host, AutomationMode, FAutomationURL, this);
    const int result = platform::ExecDialog(*dialog);
    if (!dialog)
        return;
    const std::unique_ptr<TfrmURL> owned(dialog.data());
    if (result != platform::mrOk) {
        if (AutomationMode && OnAutomationCancel)
            OnAutomationCancel();
        return;
    }
    if (dialog->Outcome() != TURLOutcome::FtpConnect)
        return; // the dialog opened the page or queued the HTTP download itself
    const TURLModel& url = dialog->Model();
    QString destination = CurrentLocalView() ? Q(CurrentLocalView()->GetFolder()) : QDir::currentPath();
    if (UrlQueuesDownloads(url)) {
        if (ChooseDestinationFolder) {
            const QString chosen = ChooseDestinationFolder(this, destination);
            if (!chosen.isEmpty())
                destination = chosen;
        }
        bool queued = false;
        for (std::unique_ptr<engine::TTransferItem>& item : PlanUrlDownloads(url, destination.toStdString()))
            queued |= engine::DefaultQueue()->Add(item) >= 0;
        if (queued)
            ShowTransferWindow();
        return;
    }
    if (!CurrentHostView() || CurrentHostView()->Connected() || CurrentHostView()->Connection().Busy())
        NewHostView();
    THostView* pane = CurrentHostView();
    const std::string hostName = url.Host().toStdString();
    pane->SetSiteName(hostName);
    SetCaption(hostName);
    std::string whyNot;
    const std::optional<std::string> password = ConnectPassword(
        url.Password().toStdString(), FOptions, [this] { return AskPassword(); }, &whyNot);
    if (!password) {
        TellNotConnected(whyNot);
        return;
    }
    lbLog->clear();
    pane->Connect(hostName, url.Port(), url.UserName().toStdString(), *password, "", url.Folder().toStdString(),
                  url.FileName().toStdString());
}

QMenu* TfrmMain::NewMaskMenu(bool Local)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(Local ? QStringLiteral("PopMaskLocal") : QStringLiteral("PopMaskHost"));
    connect(menu, &QMenu::aboutToShow, this, [this, menu, Local] {
        menu->clear();
        auto apply = [this, Local](const QString& Mask) {
            if (TCustomView* pane = Local ? CurrentLocalView() : static_cast<TCustomView*>(CurrentHostView()))
                pane->SetMask(Mask.toStdString());
        };
        for (const QString& caption : MaskPresetCaptions())
            menu->addAction(caption, this, [apply, caption] { apply(MaskFromMenuCaption(caption)); });
        if (FRecentMasks.SeparatorVisible())
            menu->addSeparator();
        for (int i = 0; i < FRecentMasks.Count(); ++i) {
            const QString mask = FRecentMasks.Mask(i);
            menu->addAction(FRecentMasks.Caption(i), this, [apply, mask] { apply(mask); });
        }
    });
    return menu;
}

void TfrmMain::btnMaskClick(bool Local)
{
    TCustomView* pane = Local ? CurrentLocalView() : static_cast<TCustomView*>(CurrentHostView());
    if (!pane)
        return;
    TPaneMask view(*pane);
    QPointer<TfrmMask> dialog = new TfrmMask(view, this);
    platform::ExecDialog(*dialog);
    if (!dialog)
        return;
    // Whatever the answer, the mask the dialog showed is remembered.
    FRecentMasks.Record(dialog->cmboMask->currentText().trimmed());
    delete dialog;
}

void TfrmMain::mnuCompareFoldersClick()
{
    // The two panes are taken before the options dialog (while it is open a tab may
    // change or close); their rows when it closes with OK, as the lists are then.
    QPointer<TCustomView> local(CurrentLocalView());
    QPointer<THostView> host(CurrentHostView());
    if (!local || !host)
        return;
    TPaneSelection localRows;
    TPaneSelection hostRows;
    const std::optional<TCompareResult> marks = RunCompareFolders(
        [&]() -> std::optional<TCompareLists> {
            if (!local || !host)
                return std::nullopt;
            localRows = AllItemsOf(*local);
            hostRows = AllItemsOf(*host);
            return TCompareLists{CompareRowsOf(localRows), CompareRowsOf(hostRows)};
        },
        this);
    if (!marks)
        return;
    local->SelectOnly(MarkedItems(localRows, marks->Local));
    host->SelectOnly(MarkedItems(hostRows, marks->Host));
    if (local == CurrentLocalView())
        FLocal->RefreshCommands();
    RefreshHostCommands();
}

void TfrmMain::mnuLastConnect(int Slot)
{
    const std::string name = FRecentSites.Slot(Slot);
    const TSiteList sites(FSitesFile);
    std::string whyNot;
    if (std::optional<TSiteConnection> site = PrepareRecentConnection(
            sites, name, FOptions, [this] { return AskPassword(); }, &whyNot))
        ConnectToSite(*site, true);
    else if (!whyNot.empty())
        TellNotConnected(whyNot);
}

void TfrmMain::TellNotConnected(const std::string& Why)
{
    if (Why.empty())
        return;
    ShowStatus(Why);
    FNotConnectedShown = Q(Why);
    // Nobody was asked for a password: without a word the command would seem to do nothing.
    if (!FOptions.PromptForPass)
        platform::MessageDlg(Why, platform::TMsgDlgType::mtInformation, platform::mbOK);
}

void TfrmMain::btnDisconnectClick()
{
    // The question is about this tab's pane: the answer goes to it, or to nobody when
    // it went meanwhile, whichever tab is current by then.
    QPointer<THostView> pane(CurrentHostView());
    if (!pane)
        return;
    if (FOptions.PromptDisconnects && pane->Connected()
        && platform::MessageDlg("Are you sure you want to disconnect?", platform::TMsgDlgType::mtConfirmation,
                                platform::mbYesNo)
               != platform::mrYes)
        return;
    if (pane)
        pane->Disconnect();
}

void TfrmMain::btnStopClick()
{
    if (CurrentHostView())
        CurrentHostView()->Stop();
}

void TfrmMain::btnDownloadClick()
{
    if (CurrentHostView() && CurrentLocalView())
        CurrentHostView()->TransferTo(CurrentLocalView());
}

void TfrmMain::btnUploadClick()
{
    if (CurrentHostView() && CurrentLocalView())
        CurrentLocalView()->TransferTo(CurrentHostView());
}

void TfrmMain::btnHostNewClick()
{
    THostView* old = CurrentHostView();
    if (!old || !old->Connected()) {
        NewHostView();
        btnConnectClick();
        return;
    }
    const engine::TLoginRecord login = old->Connection().Record;
    const std::string folder = old->GetFolder(), site = old->SiteName();
    NewHostView();
    CurrentHostView()->SetSiteName(site);
    SetCaption(site);
    lbLog->clear();
    CurrentHostView()->Connect(login, folder, "");
}

void TfrmMain::btnMaximizeHostClick()
{
    const bool maximised = !FLocal->Panel()->isHidden() || AutomationMode;
    FLocal->Panel()->setVisible(!maximised);
    pnlCenter->setVisible(!maximised);
    Command(TCommandId::MaximizeHost)->setChecked(maximised);
}

void TfrmMain::mnuOptionsClick()
{
    // What the dialog asks of the window: the progress window's pin button, and the
    // host tabs whose listings a changed listing option makes stale.
    class TWindowHost : public TOptionsDialogHost {
    public:
        explicit TWindowHost(TfrmMain& Window) : FWindow(Window) {}
        std::optional<bool> TransferWindowPinned() const override
        {
            const TfrmTransfer* progress = FWindow.FLink ? FWindow.FLink->ProgressWindow() : nullptr;
            return progress ? std::optional<bool>(progress->Pinned()) : std::nullopt;
        }
        int ConnectedHostPanes() const override
        {
            int count = 0;
            for (int i = 0; i < FWindow.FHost->Tabs()->count(); ++i)
                if (const THostView* pane = FWindow.FHost->ViewOfTab(i); pane && pane->Connected())
                    ++count;
            return count;
        }
        void RefreshAllHostListings() override
        {
            // A refresh may run events: each pane is looked at again before its turn.
            std::vector<QPointer<THostView>> panes;
            for (int i = 0; i < FWindow.FHost->Tabs()->count(); ++i)
                panes.emplace_back(FWindow.FHost->ViewOfTab(i));
            for (const QPointer<THostView>& pane : panes) {
                if (!pane || !pane->Connected())
                    continue;
                pane->ClearCache();
                if (pane)
                    pane->Refresh();
            }
        }

    private:
        TfrmMain& FWindow;
    };
    TWindowHost host(*this);
    TfrmOptions dialog(FOptions, FSettingsFile, &host, this);
    if (platform::ExecDialog(dialog) != platform::mrOk)
        return;
    // Sizes in bytes or kilobytes: the lists paint again with the new setting.
    for (int i = 0; i < FHost->Tabs()->count(); ++i)
        if (THostView* pane = FHost->ViewOfTab(i); pane && pane->ListView())
            pane->ListView()->viewport()->update();
    for (int i = 0; i < FLocal->Tabs()->count(); ++i)
        if (TCustomView* pane = FLocal->ViewOfTab(i); pane && pane->ListView())
            pane->ListView()->viewport()->update();
}

// ---------------------------------------------------------------- start and end

void TfrmMain::showEvent(QShowEvent* Event)
{
    QMainWindow::showEvent(Event);
    if (!Event->spontaneous() && !FLocal->Panel()->isHidden())
        pnlMain->setSizes({(width() - pnlCenter->width()) / 2, pnlCenter->width(), (width() - pnlCenter->width()) / 2});
    // Without a window manager (a virtual X server, a kiosk) or with focus-stealing
    // prevention the window may never be activated: being shown is enough.
    if (!Event->spontaneous())
        StartSecondPass();
}

void TfrmMain::changeEvent(QEvent* Event)
{
    QMainWindow::changeEvent(Event);
    if (Event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfrmMain::FormActivate()
{
    // A window left beyond the right or bottom edge of its screen comes back to the middle.
    if (QScreen* screen = this->screen(); screen && !isMaximized()) {
        const QRect area = screen->availableGeometry();
        if (x() > area.right() || y() > area.bottom())
            move(area.center() - rect().center());
    }
    FActivated = true;
    StartSecondPass();
    if (CurrentHostView())
        RefreshHostCommands();
}

void TfrmMain::StartSecondPass()
{
    if (AutomationMode || FSecondPassStarted)
        return;
    FSecondPassStarted = true;
    // The window's first showing (or activation, whichever comes first) acts on
    // the command line: connect to the host it names, else open the site manager
    // when the settings ask for it. Posted, so the window finishes showing and the
    // event loop runs before a dialog opens; ahead of what the showing queued (the
    // layouts, the first local folder's listing), so a connection starts before
    // that work instead of after it: the log-in's wait on the server covers it.
    QCoreApplication::postEvent(this, new QEvent(SecondPassEvent()), Qt::HighEventPriority);
}

QEvent::Type TfrmMain::SecondPassEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void TfrmMain::RunSecondPass()
{
    // Whatever this pass does, a connection begun for it and not taken over below
    // closes at its end.
    const std::shared_ptr<TBegunConnection> begun = std::move(FBegunConnection);
    const TSecondPass pass = ReadCommandLine(FArguments);
    FRun->SetExitWhenDone(pass.ExitWhenDone);
    if (pass.ShowPin) {
        FLink->EnsureProgressWindow();
        if (TfrmTransfer* progress = FLink->ProgressWindow())
            progress->ShowPinButton();
    }
    // A value of "-c" that names no server is said as such, not read as another
    // host or port; nothing else of the command line is done.
    if (!pass.HostProblem.empty()) {
        const std::string why = "Cannot connect: " + pass.HostProblem + ".";
        ShowStatus(why);
        platform::MessageDlg(why, platform::TMsgDlgType::mtError, platform::mbOK);
        return;
    }
    if (pass.Host.empty()) {
        if (FOptions.ShowManager)
            btnConnectClick();
        return;
    }
    const std::string password =
        ConnectPassword(CommandLinePassword(pass, FOptions), FOptions, [this] { return AskPassword(); }).value_or("");

    // Named files go to the general queue; names with wildcards are selected by
    // the pane after its first listing instead.
    const std::string localFolder =
        pass.LocalFolder ? *pass.LocalFolder
                         : (CurrentLocalView() ? CurrentLocalView()->GetFolder() : QDir::currentPath().toStdString());
    engine::TLoginRecord login;
    login.Host = pass.Host;
    login.Port = pass.Port;
    login.UserName = pass.UserName;
    login.Password = password;
    login.Account = pass.Account;
    bool downloadsQueued = false, anyQueued = false;
    auto add = [&anyQueued](std::unique_ptr<engine::TTransferItem> Item) {
        anyQueued |= engine::DefaultQueue()->Add(Item) >= 0;
    };
    // Every name given either transfers or is a failure of the run with its reason.
    std::vector<TRunFailure> leftOut;
    std::vector<std::string> select = pass.Receive;
    const bool selectAfterListing = HasWildcards(pass.Receive);
    if (selectAfterListing) {
        leftOut = TakeNamesWithFolders(select);
    } else {
        select.clear();
        // Size and date are not known before the transfer: no date is set on the
        // file rather than a made-up one.
        const std::vector<TPlannedDownload> downloads = PlanDownloads(pass, localFolder, &leftOut);
        TPaneSelection files;
        for (const TPlannedDownload& d : downloads)
            files.push_back(FileIdentity(d.SourceFolder, d.SourceName));
        TTransferBatch batch;
        batch.Login = login;
        batch.Direction = engine::tdDownload;
        if (!downloads.empty())
            batch.DestFolder = downloads.front().DestFolder;
        // A file of the name that is there already is decided on as a pane's download
        // would be, asking where the settings say so. The server's size is not known
        // yet: it is replaced or kept, never resumed.
        TPaneTransferPrompts prompts(this);
        TTransferDecider decider(DecisionOptionsFrom(FOptions), prompts);
        const TItemPlanner plan = [&decider, &batch](const TPaneItemId& Id) {
            const QFileInfo existing(QString::fromStdString(batch.DestFolder + Id.Name));
            if (!existing.isFile())
                return TItemPlan::Queued(batch.DestFolder, Id.Name);
            const TTransferDecision decision =
                decider.Decide({Id.Name, 0, 0, existing.size(),
                                DateTimeFromUnix(existing.lastModified().toSecsSinceEpoch()), Id.Folder + Id.Name},
                               false);
            return decision.Skip ? TItemPlan::Skipped() : TItemPlan::Queued(batch.DestFolder, Id.Name);
        };
        BuildTransferItems(files, batch, plan, add);
        downloadsQueued = !files.empty();
    }
    // A named file that cannot be read is a failed transfer of the run.
    std::vector<TPlannedUpload> uploads = PlanUploads(pass, localFolder, &leftOut);
    for (const TRunFailure& f : leftOut)
        FRun->NoteFailure(f.Name, f.Reason);
    if (anyQueued) {
        ShowTransferWindow();
        engine::DefaultQueue()->ProcessNext();
    }
    if (downloadsQueued && uploads.empty())
        return;
    const TSiteConnection site = CommandLineSite(pass, password);
    // Names with wildcards are selected once the pane has listed the folder; the
    // files to send go once it has listed the folder they go to.
    std::string filesToSelect;
    for (const std::string& name : select)
        filesToSelect += (filesToSelect.empty() ? "" : ";") + name;
    // The connection begun before the window logs in as the pane would: the pane
    // takes it over. (One begun otherwise closes.)
    std::unique_ptr<THostConnection> taken;
    if (begun && begun->Connection && SameLogIn(begun->Login, SiteLogin(site))
        && begun->Connection->Passive() == FOptions.UsePASVMode)
        taken = std::move(begun->Connection);
    ConnectToSite(site, false, filesToSelect, std::move(taken));
    FRun->PaneStarted(CurrentHostView(), std::move(uploads), login);
}

int TfrmMain::ActiveConnectionCount() const
{
    return CountActiveConnections();
}

bool TfrmMain::FormCloseQuery()
{
    if (AutomationMode)
        return false;
    const int active = ActiveConnectionCount();
    // Transfers end with the window: what waits is cancelled before any connection
    // is cut, so an aborted item's end starts nothing more. The idle connections of
    // a finished "-x" run log out after the window has closed (LogOutAfterRun).
    if (active == 0 || FRun->LogsOutAfterClose()) {
        CancelAllTransfers();
        return true;
    }
    if (!FClosingWithoutQuestion) {
        // The question names what quitting ends: the queued transfers and the file under way.
        const engine::TTransferItemsList& queues = engine::TransferQueues();
        const int unfinished = queues.CountInState(engine::isPending) + queues.CountInState(engine::isBusy);
        std::string partial;
        for (int i = 0; i < queues.GetCount() && partial.empty(); ++i) {
            engine::TTransferItem* running = queues.GetItem(i)->FirstInState(engine::isBusy);
            if (running && !running->IsFolder)
                partial = running->DestFolder + running->GetDestName(); // here, or on the server
        }
        if (platform::MessageDlg(QuitQuestion(active, unfinished, partial), platform::TMsgDlgType::mtConfirmation,
                                 platform::mbYesNo)
            != platform::mrYes)
            return false;
    }
    AbortAllConnections([] { QCoreApplication::processEvents(); }, [] { CancelAllTransfers(); });
    return true;
}

void TfrmMain::FormClose()
{
    if (FLayoutSaved)
        return;
    FLayoutSaved = true;
    HideProgressWindow();
    // The log list's last lines, kept for its next batch, are shown before the window goes.
    FlushLogList(lbLog);
    // A file that was not read at start was told about then, and is left as it is.
    // Written, not applied again: the connections closing now log out without
    // "QUIT" whatever the option says, also those whose thread has not yet taken
    // its log-out.
    if (!platform::WasNotedUnread(FSettingsFile))
        SaveOptions(FOptions, FSettingsFile, EndingReporter(), false); // reports a failure itself
    if (CurrentHostView())
        CurrentHostView()->SetTreeCombo(nullptr);
    if (AutomationMode)
        return;
    platform::UserRegistry registry;
    SaveLayout(registry);
    if (!registry.Flush() && !platform::WasNotedUnread(platform::UserRegistry::DefaultStoreFile())) {
        const std::string text =
            "Unable to write to " + platform::UserRegistry::DefaultStoreFile().string() + ": " + registry.LastError();
        if (const auto report = EndingReporter())
            report(text);
        else
            platform::ShowErrorMessage(text);
    }
}

std::function<void(const std::string&)> TfrmMain::EndingReporter()
{
    if (!FClosingWithoutQuestion)
        return {};
    // Nobody may be there to answer a box.
    return UnattendedReporter();
}

std::function<void(const std::string&)> TfrmMain::UnattendedReporter()
{
    QPointer<TfrmMain> self(this);
    return [self](const std::string& Text) {
        // A name from a server or a file may hold control characters: the terminal sees "?".
        std::string line = Text;
        for (char& c : line)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                c = '?';
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str());
        WriteDebugLog(Text);
        if (self)
            self->HostViewLog(nullptr, Text, engine::TLogType::Error);
    };
}

void TfrmMain::SaveLayout(platform::UserRegistry& Registry)
{
    FRecentSites.Save(Registry);
    TWindowPlacement placement;
    placement.State = isMaximized()   ? TWindowState::Maximised
                      : isMinimized() ? TWindowState::Minimised
                                      : TWindowState::Normal;
    const QRect normal = placement.State == TWindowState::Normal ? geometry() : normalGeometry();
    placement.Left = normal.x();
    placement.Top = normal.y();
    placement.Width = normal.width();
    placement.Height = normal.height();
    WriteWindowPlacement(Registry, placement);
    const TToolbarMetrics metrics = ToolbarMetrics(logicalDpiY());
    Registry.WriteInteger("Options", "ToolBarMin",
                          Command(TCommandId::LargeToolbar)->isChecked() ? metrics.LargeHeight : metrics.SmallHeight);
    Registry.WriteInteger(MainKey, "LocalViewStyle", CurrentViewStyle(true));
    Registry.WriteInteger(MainKey, "HostViewStyle", CurrentViewStyle(false));
    FLocal->SaveColumnWidths(Registry);
    if (CurrentHostView())
        CurrentHostView()->SaveColumnWidths(Registry);
    SaveManagerLayout(Registry);
}

void TfrmMain::closeEvent(QCloseEvent* Event)
{
    if (AutomationMode) {
        // The chooser is cancelled, never closed: the client ends the process.
        Event->ignore();
        hide();
        if (OnAutomationCancel)
            OnAutomationCancel();
        return;
    }
    if (!FormCloseQuery()) {
        Event->ignore();
        return;
    }
    FormClose();
    Event->accept();
}

void TfrmMain::CloseWithoutQuestion()
{
    FClosingWithoutQuestion = true;
    close();
}

// ---------------------------------------------------------------- queues' windows

engine::TTransferOptions TfrmMain::Options() const
{
    engine::TTransferOptions o;
    o.TransferMode = FOptions.TransferMode;
    o.FileTypes = FOptions.FileTypes;
    o.UsePASVMode = FOptions.UsePASVMode;
    o.FirewallEnabled = FOptions.FirewallEnabled;
    o.FirewallType = FOptions.FirewallType;
    o.FirewallHost = FOptions.FirewallHost;
    o.FirewallPort = FOptions.FirewallPort;
    o.FirewallUser = FOptions.FirewallUser;
    o.FirewallPassword = FOptions.FirewallPassword;
    return o;
}

engine::TFTPComponent* TfrmMain::NewConnection()
{
    return NewTransferConnection();
}

void TfrmMain::ShowStatus(const std::string& Text)
{
    barStatusPanel0->setText(Q(Text));
}

void TfrmMain::ShowMessage(const std::string& Text)
{
    platform::MessageDlg(Text, platform::TMsgDlgType::mtInformation, platform::mbOK, Title);
}

} // namespace ui
