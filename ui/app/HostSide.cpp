/*
 * Builds the host half of the main window (tool bar, folder tree combo, tab control of host panes,
 * busy panel) and the host list's pop-up menu. Handlers bound in the constructor and in
 * CreatePopupMenu act on FCurrentView, the pane of the current tab, which TabChanged keeps in step
 * with FCurrentList and the shared tree combo. Create has to run before NewView, RemoveTab and the
 * view-style calls, and CreatePopupMenu before any pop-up opens, as they use the widgets those two
 * make. Whatever lies outside the host side, such as the local pane, the caption and the command
 * states, goes through the FLinks callbacks.
 */
#include "ui/app/HostSide.h"

#include "controls/widgets/Animate.h"
#include "controls/widgets/TreeCombo.h"
#include "engine/files/FTPUtils.h"
#include "platform/config/UserRegistry.h"
#include "platform/dialogs/InputQuery.h"
#include "platform/dialogs/MessageDialogs.h"
#include "ui/model/Options.h"
#include "ui/app/HostMenuRules.h"
#include "ui/app/HostTabBar.h"
#include "ui/app/MainWindow.h"
#include "ui/app/MainWindowRules.h"
#include "ui/app/SideHelpers.h"
#include "ui/app/ViewStyleRules.h"
#include "ui/commands/CommandActions.h"
#include "ui/model/PaneState.h"
#include "ui/model/RemoteListModel.h"
#include "ui/services/MainServiceRules.h"
#include "ui/services/ViewerLauncher.h"
#include "ui/transfer/OpenGuard.h"
#include "ui/transfer/TransferPlanning.h"
#include "ui/views/HostListView.h"
#include "ui/views/HostView.h"
#include "ui/views/ShellItemMenu.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMenu>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Null when there is no local pane; RefreshCommands calls it only after checking that one exists.
QAbstractItemView* LocalListOf(TCustomView* Pane)
{
    return Pane ? Pane->ListView() : nullptr;
}

} // namespace

// Parented to the window, so it is deleted with it; the commands are bound here, before Create
// builds any widget.
THostSide::THostSide(QWidget& Window, TOptions& Options, TCommandActions& Commands, TLinks Links)
    : QObject(&Window),
      FWindow(Window),
      FOptions(Options),
      FCommands(Commands),
      FLinks(std::move(Links))
{
    BindCommands();
}

// Handlers run against whatever pane is current when they fire, and those that reach a pane do
// nothing while there is none.
void THostSide::BindCommands()
{
    using C = TCommandId;
    FCommands.Bind(C::HostRefresh, [this] {
        if (FCurrentView)
            FCurrentView->Refresh();
    });
    FCommands.Bind(C::HostProperties, [this] {
        if (FCurrentView)
            FCurrentView->ShowProperties();
    });
    FCommands.Bind(C::HostEditNotePad, [this] { EditWith(); });
    FCommands.Bind(C::HostRename, [this] { Rename(); });
    FCommands.Bind(C::HostDelete, [this] { Delete(); });
    FCommands.Bind(C::HostNewFolder, [this] { NewFolder(); });
    FCommands.Bind(C::HostChDir, [this] { ChangeFolder(); });
    FCommands.Bind(C::HostUp, [this] {
        if (FCurrentView)
            FCurrentView->UpLevel();
    });
    FCommands.Bind(C::HostClose, [this] { CloseTab(); });
    FCommands.Bind(C::HostViewStyle, [this] { StepViewStyle(); });
    // The Host menu's clipboard items run their pop-up twins.
    for (auto [item, twin] : {std::pair{C::HostCut, C::PopHostCut}, std::pair{C::HostCopy, C::PopHostCopy},
                              std::pair{C::HostPaste, C::PopHostPaste}})
        FCommands.Bind(item, [this, twin = twin] { FCommands[twin]->trigger(); });
}

// Unlike RemoveTab, pages are deleted at once rather than on the next turn of the loop, and the
// loop also stops when the tab control was never made. The current pointers are cleared afterwards
// so they never point at a deleted pane.
void THostSide::RemoveAllTabs()
{
    while (pgctrlHost && pgctrlHost->count() > 0) {
        QWidget* page = pgctrlHost->widget(0);
        pgctrlHost->removeTab(0);
        delete page;
    }
    FCurrentView = nullptr;
    FCurrentList = nullptr;
}

// ---------------------------------------------------------------- view styles

int THostSide::ViewStyle() const
{
    return ListViewStyle(FCurrentList, FViewStyle);
}

void THostSide::StepViewStyle()
{
    // Only the current list changes; the lists of other tabs keep their style until
    // SetAllViewStyles reaches them.
    FViewStyle = NextViewStyle(FViewStyle);
    ApplyViewStyle(FCurrentList, FViewStyle);
}

void THostSide::SetViewStyle(int Style)
{
    FViewStyle = Style;
    ApplyViewStyle(FCurrentList, Style);
}

// Unlike SetViewStyle, every tab's list takes the style; a page without a host pane is skipped.
void THostSide::SetAllViewStyles(int Style)
{
    FViewStyle = Style;
    for (int i = 0; i < pgctrlHost->count(); ++i)
        if (THostView* pane = ViewOfTab(i))
            ApplyViewStyle(pane->ListView(), Style);
}

// ---------------------------------------------------------------- the panel and its tabs

QWidget* THostSide::Create()
{
    using C = TCommandId;
    // The panel is laid out top to bottom: button bar, folder tree combo, then the tab control,
    // which takes all the stretch.
    pnlHost = new QWidget(&FWindow);
    pnlHost->setObjectName(QStringLiteral("pnlHost"));
    auto* layout = new QVBoxLayout(pnlHost);
    layout->setContentsMargins(0, 4, 4, 0);
    auto* bar = new QWidget(pnlHost);
    bar->setObjectName(QStringLiteral("pnlHostTools"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(1);
    // Every button is made, but only the mask, view-style, new and close buttons are kept in
    // fields; the mask one gets its drop-down below, which needs HostMask to stay in this list.
    for (C item : {C::HostUp, C::HostNew, C::HostClose, C::HostRefresh, C::HostNewFolder, C::HostRename, C::HostDelete,
                   C::HostEditNotePad, C::HostMask, C::HostChDir, C::HostViewStyle}) {
        QToolButton* button = FCommands.NewButton(item, bar, QStringLiteral("Remote"));
        if (item == C::HostMask)
            btnHostMask = button;
        else if (item == C::HostViewStyle)
            btnHostView = button;
        else if (item == C::HostNew)
            btnHostNew = button;
        else if (item == C::HostClose)
            btnHostClose = button;
    }
    barLayout->addStretch(1);
    layout->addWidget(bar);
    cmboHostTree = new controls::TTreeCombo(pnlHost);
    cmboHostTree->setObjectName(QStringLiteral("cmboHostTree"));
    cmboHostTree->setAccessibleName(QStringLiteral("Remote folder"));
    // Off until a pane logs in; UpdateTreeEnabled switches it by the panes' log-in state.
    cmboHostTree->setEnabled(false);
    // One combo serves every tab, so a change goes to whichever pane is current when it happens.
    cmboHostTree->OnChange = [this](QObject*) {
        if (FCurrentView)
            FCurrentView->TreeComboChange();
    };
    // The folder tree drops down as wide as the host tabs.
    cmboHostTree->OnDropDown = [this](QObject*) { cmboHostTree->SetDropDownWidth(pgctrlHost->width() - 8); };
    layout->addWidget(cmboHostTree);
    pgctrlHost = new THostTabs(pnlHost);
    pgctrlHost->setObjectName(QStringLiteral("pgctrlHost"));
    pgctrlHost->setAccessibleName(QStringLiteral("Remote hosts"));
    pgctrlHost->setDocumentMode(true);
    layout->addWidget(pgctrlHost, 1);

    // The busy panel moves into the current host tab and shows instead of the list.
    pnlAVI = new QWidget(&FWindow);
    pnlAVI->setObjectName(QStringLiteral("pnlAVI"));
    pnlAVI->setAccessibleName(QStringLiteral("Busy"));
    auto* aviLayout = new QVBoxLayout(pnlAVI);
    aviHost = new controls::TAnimate(pnlAVI);
    aviHost->setObjectName(QStringLiteral("aviHost"));
    // Its clip is decoded when the panel first shows (MoveBusyPanel), not at start.
    auto* busy = new QProgressBar(pnlAVI);
    // A range of 0 to 0 makes the bar show an endless busy indicator instead of a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setAccessibleName(QStringLiteral("Working"));
    aviLayout->addStretch(1);
    aviLayout->addWidget(aviHost, 0, Qt::AlignHCenter);
    aviLayout->addWidget(busy);
    aviLayout->addStretch(1);
    // Stays hidden, a child of the window, until MoveBusyPanel moves it into a page and shows it.
    pnlAVI->hide();

    // With MenuButtonPopup a click on the button still runs its command, and the arrow opens the
    // mask menu.
    btnHostMask->setPopupMode(QToolButton::MenuButtonPopup);
    btnHostMask->setMenu(FLinks.NewMaskMenu());
    // Each change of tab re-points the shared widgets through TabChanged; NewView and RemoveTab
    // block this signal and call TabChanged themselves.
    connect(pgctrlHost, &QTabWidget::currentChanged, this, [this] { TabChanged(); });
    return pnlHost;
}

// Adds a disconnected host pane in a new tab and makes it current; it always returns true.
bool THostSide::NewView()
{
    QWidget* page = NewTabPage("tbshtHost");
    auto* pane = new THostView(page);
    pane->SetOptions(&FOptions);
    // The passive flag is taken from the settings once, when the pane is made.
    pane->Connection().SetPassive(FOptions.UsePASVMode);
    // The old pane lets go of the shared tree combo now; TabChanged below hands it to the new one.
    if (FCurrentView)
        FCurrentView->SetTreeCombo(nullptr);
    FLinks.PaneMade(*pane);
    // The pane's handlers check a guarded pointer, so they do nothing once this object has been
    // destroyed.
    QPointer<THostSide> self(this);
    pane->OnPerformDoubleClick = [self](TCustomView* Sender, TPaneItem Item) {
        if (self)
            self->DoubleClick(Sender, Item);
    };
    // The destination is the local pane current when the transfer starts, or null when there is
    // none.
    pane->OnTransfer = [self](TCustomView*, TCustomView*& Destination) {
        if (self)
            Destination = self->FLinks.CurrentLocal();
    };
    pane->OnTransferred = [self](THostView* Sender, const std::vector<std::string>& FileNames, TTransferReason Reason) {
        if (self)
            self->Transferred(Sender, FileNames, static_cast<int>(Reason));
    };
    QPointer<THostView> shown(pane);
    // Only the current, still living pane opens the menu; a request from a background pane, or
    // from one whose list is gone, is dropped.
    connect(pane->ListView(), &QWidget::customContextMenuRequested, this, [this, shown](const QPoint& At) {
        if (!shown || shown != FCurrentView || !shown->ListView())
            return;
        // Item views report the position in viewport coordinates, so it is mapped from the
        // viewport rather than from the list.
        popHost->popup(shown->ListView()->viewport()->mapToGlobal(At));
    });
    // The pane is the receiver, so the connection goes with the pane; selection changes in
    // background tabs are ignored.
    connect(pane->ListView()->selectionModel(), &QItemSelectionModel::selectionChanged, pane, [this, pane] {
        if (pane != FCurrentView)
            return;
        FLinks.UpdateState(pane, usRefresh, SelectedCount(FCurrentList));
        FLinks.SelectionChanged();
    });
    pane->ListView()->setAccessibleName(QStringLiteral("Remote files"));
    pane->ListView()->setVisible(true);
    {
        // The new list takes the widths of the one shown until now.
        platform::UserRegistry registry;
        // Saving before loading is what carries the widths over; with no current pane the new list
        // only loads what the registry holds.
        if (FCurrentView)
            FCurrentView->SaveColumnWidths(registry);
        pane->LoadColumnWidths(registry);
    }
    ApplyViewStyle(pane->ListView(), ViewStyle());
    // The blocker lasts to the end of the method, so addTab and setCurrentIndex fire no TabChanged
    // before the site name is set; it runs once by hand below.
    const QSignalBlocker block(pgctrlHost);
    const int index = pgctrlHost->addTab(page, QStringLiteral("Disconnected"));
    pane->SetSiteName("Disconnected"); // numbers the captions of equal names
    pgctrlHost->setCurrentIndex(index);
    TabChanged();
    FLinks.SetCaption("Disconnected");
    FLinks.UpdateState(pane, usIdle, 0);
    return true;
}

THostView* THostSide::ViewOfTab(int Index) const
{
    QWidget* page = pgctrlHost->widget(Index);
    // The pane is a direct child of its page; an index out of range gives a null page and so a
    // null pane.
    return page ? page->findChild<THostView*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// Keeps FCurrentView, FCurrentList and the tree combo on the current tab's pane, then reports the
// switch through FLinks.
void THostSide::TabChanged()
{
    THostView* pane = ViewOfTab(pgctrlHost->currentIndex());
    // Returns early only when the same pane is current and already holds the combo; a current pane
    // that lost the combo gets it back.
    if (pane == FCurrentView && pane && pane->TreeCombo() == cmboHostTree)
        return;
    if (FCurrentView && FCurrentView != pane)
        FCurrentView->SetTreeCombo(nullptr);
    FCurrentView = pane;
    FCurrentList = pane ? pane->ListView() : nullptr;
    // With no tab both pointers stay null and nothing is reported.
    if (!pane)
        return;
    FLinks.SetCaption(pgctrlHost->tabText(pgctrlHost->currentIndex()).toStdString());
    pane->SetTreeCombo(cmboHostTree);
    FLinks.PaneShown(*pane);
    FLinks.UpdateState(pane, usRefresh, SelectedCount(FCurrentList));
}

void THostSide::RemoveTab(int Index)
{
    QWidget* page = pgctrlHost->widget(Index);
    THostView* pane = ViewOfTab(Index);
    // The busy panel goes back to the window first, or the page's deferred deletion would take it
    // along as a child.
    if (pnlAVI->parentWidget() == page) {
        pnlAVI->hide();
        pnlAVI->setParent(&FWindow);
    }
    const bool wasCurrent = pane == FCurrentView;
    {
        // Blocked so the tab control's own choice of a new current tab does not run TabChanged on
        // a half-removed pane.
        const QSignalBlocker block(pgctrlHost);
        pgctrlHost->removeTab(Index);
    }
    if (pane) {
        FLinks.TabClosing(*pane);
        pane->SetTreeCombo(nullptr);
        // The pane may be on the stack (its own notification, or a wait inside
        // it): the handlers stay, they ignore a pane without a tab, and the page
        // with its pane, connection and queue goes on the next turn of the loop.
        pane->DoUpdates = false;
    }
    if (wasCurrent) {
        FCurrentView = nullptr;
        FCurrentList = nullptr;
    }
    page->hide();
    page->deleteLater();
    UpdateTreeEnabled();
    // The tab before the closed current one takes over; a background tab that goes
    // leaves the current tab where it is (the tab control kept it current).
    if (wasCurrent)
        pgctrlHost->setCurrentIndex(std::min(std::max(0, Index - 1), pgctrlHost->count() - 1));
    // Example of the step above: closing current tab 2 of four makes index 1 current, and closing
    // current tab 0 gives max(0, -1) = 0, the tab that moved up. TabChanged then catches up once
    // either way.
    TabChanged();
}

void THostSide::CloseTab()
{
    // With fewer than two tabs nothing closes, so the last host tab is never closed from here.
    if (pgctrlHost->count() < 2)
        return;
    RemoveTab(pgctrlHost->currentIndex());
}

void THostSide::UpdateTreeEnabled()
{
    // Enabled while any host pane of a tab is logged in.
    bool any = false;
    for (int i = 0; i < pgctrlHost->count(); ++i)
        if (THostView* pane = ViewOfTab(i))
            any |= pane->Connection().LoggedIn();
    cmboHostTree->setEnabled(any);
}

// Moves the busy panel into the current pane's page and shows it in place of the list while the
// pane animates, or hides it again; the clip plays only while the panel shows.
void THostSide::MoveBusyPanel()
{
    if (!FCurrentView)
        return;
    // Owner is the page the pane was made in; the panel is moved only when the current tab is a
    // different page than last time.
    QWidget* page = FCurrentView->Owner();
    if (pnlAVI->parentWidget() != page) {
        pnlAVI->setParent(page);
        // The static_cast relies on the page's layout being a vertical box; index 0 with stretch 1
        // puts the panel on top, filling the page.
        static_cast<QVBoxLayout*>(page->layout())->insertWidget(0, pnlAVI, 1);
    }
    const bool animating = FCurrentView->Animating;
    // The busy panel stands in for the list while the pane waits: the keyboard
    // focus waits on the panel and goes back to the list, rather than on to the
    // next control when the list hides.
    if (animating) {
        // The clip is loaded when first needed; if loading throws, the panel still shows with the
        // progress bar alone.
        if (aviHost->CommonAVI() == controls::aviNone) {
            try {
                aviHost->SetCommonAVI(controls::aviCopyFiles);
            } catch (...) {
            }
        }
        pnlAVI->setVisible(true);
        if (FCurrentList && FCurrentList->isVisible()) {
            // The focus is noted only when the list held it, so it is given back only to where the
            // user left it.
            if (FCurrentList->hasFocus()) {
                FListFocusBeforeBusy = FCurrentList;
                pnlAVI->setFocus(Qt::OtherFocusReason);
            }
            FCurrentList->setVisible(false);
        }
    } else {
        if (FCurrentList) {
            FCurrentList->setVisible(true);
            QWidget* focus = QApplication::focusWidget();
            // Given back only while the focus is on or inside the panel, or nowhere; if the user
            // moved it meanwhile, it stays where it is.
            if (FListFocusBeforeBusy == FCurrentList && (!focus || focus == pnlAVI || pnlAVI->isAncestorOf(focus)))
                FCurrentList->setFocus(Qt::OtherFocusReason);
        }
        FListFocusBeforeBusy = nullptr;
        pnlAVI->setVisible(false);
    }
    // Playing needs Open to succeed; errors from the animation control are swallowed so the state
    // refresh carries on.
    try {
        if (animating && aviHost->Open())
            aviHost->SetActive(true);
        else if (aviHost->Active())
            aviHost->SetActive(false);
    } catch (...) {
    }
}

// Works out every host command's enabled state from one snapshot of the pane and hands it to the
// rule table through ApplyRules.
void THostSide::RefreshCommands(THostView& Pane, int NumSelected)
{
    // The busy panel and the list cursor are brought in line first, from the same pane flags.
    MoveBusyPanel();
    const bool connected = Pane.Connected();
    const bool animating = Pane.Animating;
    // Download Now, Open and View own the pane's connection until their batch ends:
    // what would need it is off meanwhile.
    const bool fetching = Pane.ActionDownloading();
    const bool busy = animating || Pane.TransfersOnViewConnection() || Pane.Busy() || fetching || Pane.WalkListing();
    ListMouseMove();
    THostRuleState state;
    state.Connected = connected;
    state.Animating = animating;
    state.Busy = busy;
    state.Fetching = fetching;
    state.LoggingIn = Pane.LoggingIn();
    state.NumSelected = NumSelected;
    // Longer than one character, e.g. "/pub/" but not "/".
    state.FolderAboveRoot = Pane.GetFolder().size() > 1;
    state.HostTabs = pgctrlHost->count();
    state.LocalPane = FLinks.CurrentLocal() != nullptr;
    // The local selection counts only when a local pane exists; otherwise it is 0.
    state.LocalSelected = state.LocalPane ? SelectedCount(LocalListOf(FLinks.CurrentLocal())) : 0;
    FCommands.ApplyRules([&state](TEnableRule Rule) { return HostRuleEnables(Rule, state); });
}

void THostSide::DoubleClick(TCustomView* Sender, int)
{
    // Double clicks from a background pane are ignored.
    if (Sender != FCurrentView || !FCurrentView)
        return;
    // ChooserAccept may be unset; when it is set and takes the file, the double-click setting is
    // not applied.
    if (FLinks.ChooserAccept && FLinks.ChooserAccept())
        return; // the chooser accepts the file
    // 0 shows Properties, 1 View, 2 queues a download, 3 Open; other values do nothing here, while
    // HostPopupDefault falls back to Properties for them.
    switch (FOptions.HostDblClk) {
    case 0:
        FCurrentView->ShowProperties();
        break;
    case 1:
        View();
        break;
    case 2:
        FCommands.Run(TCommandId::StartDownload);
        break;
    case 3:
        Open();
        break;
    default:
        break;
    }
}

// Shows the busy cursor over the current list while the pane works and drops it otherwise;
// RefreshCommands calls it on each refresh.
void THostSide::ListMouseMove()
{
    if (!FCurrentView || !FCurrentList)
        return;
    THostView& pane = *FCurrentView;
    // Set only when it changes: the state is refreshed far more often than it changes.
    const bool busy = pane.Animating || pane.TransfersOnViewConnection() || pane.Busy() || pane.WalkListing();
    // WA_SetCursor tells whether a cursor was set on the widget itself, so unsetCursor runs only
    // when one was.
    const bool shown = FCurrentList->testAttribute(Qt::WA_SetCursor);
    if (busy && (!shown || FCurrentList->cursor().shape() != Qt::BusyCursor))
        FCurrentList->setCursor(Qt::BusyCursor);
    else if (!busy && shown)
        FCurrentList->unsetCursor();
}

// Builds the host pop-up from the command actions, binds them, and has both the pop-up and the
// window's Host menu recompute their states in PopupShowing each time they open.
void THostSide::CreatePopupMenu()
{
    using C = TCommandId;
    TCommandActions& commands = FCommands;
    popHost = new QMenu(&FWindow);
    popHost->setObjectName(QStringLiteral("popHost"));
    commands.AddToMenu(popHost, {C::PopHostOpen, C::PopHostView, C::PopHostDownload, C::PopHostDownloadNow});
    popHost->addSeparator();
    commands.AddToMenu(popHost, {C::PopHostRename, C::PopHostDelete});
    // Sub-menus give their own action a name too, so PopupShowing can find and enable them by
    // name.
    QMenu* sendTo = popHost->addMenu(QStringLiteral("&Send To"));
    sendTo->setObjectName(QStringLiteral("popHostSendTo"));
    sendTo->menuAction()->setObjectName(QStringLiteral("popHostSendToItem"));
    commands.AddToMenu(
        sendTo, {C::PopHostSendToAnyHostFolder, C::PopHostSendToAnyLocalFolder, C::PopHostSendToClipboardAsName});
    popHost->addSeparator();
    commands.AddToMenu(popHost, {C::PopHostCut, C::PopHostCopy, C::PopHostPaste});
    popHost->addSeparator();
    QMenu* newMenu = popHost->addMenu(QStringLiteral("&New"));
    newMenu->setObjectName(QStringLiteral("popHostNew"));
    newMenu->menuAction()->setObjectName(QStringLiteral("popHostNewItem"));
    commands.AddToMenu(newMenu, {C::PopHostNewFolder});
    commands.AddToMenu(popHost, {C::PopHostLinkPointsToFile});
    popHost->addSeparator();
    commands.AddToMenu(popHost, {C::PopHostProperties});

    commands.Bind(C::PopHostOpen, [this] { Open(); });
    commands.Bind(C::PopHostView, [this] { View(); });
    // Runs the same command as the tool bar's Download, so it follows StartDownload's state.
    commands.Bind(C::PopHostDownload, [this] { FCommands.Run(C::StartDownload); });
    commands.Bind(C::PopHostDownloadNow, [this] { DownloadNow(); });
    commands.Bind(C::PopHostRename, [this] { Rename(); });
    commands.Bind(C::PopHostDelete, [this] { Delete(); });
    commands.Bind(C::PopHostSendToAnyHostFolder, [this] { SendToAnyHostFolder(); });
    commands.Bind(C::PopHostSendToAnyLocalFolder, [this] { SendToAnyLocalFolder(); });
    commands.Bind(C::PopHostSendToClipboardAsName, [this] { SendToClipboardAsName(); });
    commands.Bind(C::PopHostCut, [this] {
        if (FCurrentView)
            FCurrentView->CutToClipboard();
    });
    commands.Bind(C::PopHostCopy, [this] {
        if (FCurrentView)
            FCurrentView->CopyToClipboard();
    });
    commands.Bind(C::PopHostPaste, [this] {
        if (FCurrentView)
            FCurrentView->PasteFromClipboard();
    });
    commands.Bind(C::PopHostNewFolder, [this] { NewFolder(); });
    commands.Bind(C::PopHostLinkPointsToFile, [this] { LinkPointsToFile(); });
    commands.Bind(C::PopHostProperties, [this] {
        if (FCurrentView)
            FCurrentView->ShowProperties();
    });
    // No states are kept between showings: each opening recomputes them from the current pane.
    connect(popHost, &QMenu::aboutToShow, this, [this] { PopupShowing(); });

    // The Host menu's clipboard items take the states of their pop-up twins.
    QMenu* host = FWindow.findChild<QMenu*>(QStringLiteral("mnuHost"));
    if (!host)
        return;
    connect(host, &QMenu::aboutToShow, this, [this] {
        // PopupShowing runs first, so the twins' states are fresh before they are copied.
        PopupShowing();
        for (auto [item, twin] : {std::pair{C::HostCut, C::PopHostCut}, std::pair{C::HostCopy, C::PopHostCopy},
                                  std::pair{C::HostPaste, C::PopHostPaste}})
            FCommands.SetEnabled(item, FCommands[twin]->isEnabled());
    });
}

QAction* THostSide::PopupItem(const char* Name) const
{
    // Null before CreatePopupMenu, or when nothing under the menu has that object name.
    return popHost ? popHost->findChild<QAction*>(QLatin1String(Name)) : nullptr;
}

// Gathers the button states and the current pane's list and selection into a THostPopupState, lets
// EnableHostPopup decide, then sets each action by name.
void THostSide::PopupShowing()
{
    THostView* pane = FCurrentView;
    THostPopupState state;
    state.DeleteEnabled = FCommands.Action(TCommandId::HostDelete)->isEnabled();
    state.DownloadEnabled = FCommands.Action(TCommandId::StartDownload)->isEnabled();
    state.RenameEnabled = FCommands.Action(TCommandId::HostRename)->isEnabled();
    state.NewFolderEnabled = FCommands.Action(TCommandId::HostNewFolder)->isEnabled();
    // Without a current pane the list fields keep their defaults, so only Download, Rename,
    // Delete, the other-host-folder item and New can be on.
    if (pane && pane->ListView()) {
        THostListView* list = pane->HostList();
        const std::vector<TPaneItem> selected = pane->SelectedItems();
        const TPaneItem focused = pane->FocusedItem();
        state.ListEnabled = list->isEnabled();
        state.NumSelected = int(selected.size());
        state.FirstSelectedIsFolder = !selected.empty() && pane->IsFolder(selected.front());
        state.ConnectionBusy = pane->Connection().Busy();
        state.CanCut = DnDCanCut(list);
        state.CanCopy = DnDCanCopy(list);
        state.CanPaste = DnDCanPaste(list);
        state.FocusedIsLink = pane->IsLink(focused);
        state.FocusedIsFolder = pane->IsFolder(focused);
    }
    const THostPopupItems items = EnableHostPopup(state);
    // popHostNewItem and popHostNewFolder both take items.New, so the sub-menu and its one entry
    // switch together.
    const std::pair<const char*, bool> enables[] = {
        {"popHostOpen", items.Open},         {"popHostView", items.View},
        {"popHostDownload", items.Download}, {"popHostDownloadNow", items.DownloadNow},
        {"popHostRename", items.Rename},     {"popHostDelete", items.Delete},
        {"popHostSendToItem", items.SendTo}, {"popHostSendToAnyHostFolder", items.AnyHostFolder},
        {"popHostCut", items.Cut},           {"popHostCopy", items.Copy},
        {"popHostPaste", items.Paste},       {"popHostNewItem", items.New},
        {"popHostNewFolder", items.New},     {"popHostProperties", items.Properties},
    };
    // Every name here has to match an action under popHost, or PopupItem gives null.
    for (const auto& [name, on] : enables)
        PopupItem(name)->setEnabled(on);
    QAction* link = PopupItem("popHostLinkPointsToFile");
    // Shown only for a single selection whose focused item is a link; checked when that link is
    // not taken as a folder.
    link->setVisible(items.LinkVisible);
    link->setChecked(items.LinkChecked);

    // Properties unless the double-click setting names View, Download or Open; e.g. HostDblClk 2
    // makes Download the default, which matches what a double click runs.
    const char* defaultItem = "popHostProperties";
    switch (HostPopupDefault(FOptions.HostDblClk)) {
    case THostPopupDefault::View:
        defaultItem = "popHostView";
        break;
    case THostPopupDefault::Download:
        defaultItem = "popHostDownload";
        break;
    case THostPopupDefault::Open:
        defaultItem = "popHostOpen";
        break;
    case THostPopupDefault::Properties:
        break;
    }
    popHost->setDefaultAction(PopupItem(defaultItem));
}

// ---- fetching files to open or look at ------------------------------------

void THostSide::Open()
{
    // The local pane may be null here; the reason tells Transferred what to do once the files
    // arrive.
    if (FCurrentView)
        FCurrentView->DownloadSelected(FLinks.CurrentLocal(), TTransferReason::Open);
}

void THostSide::View()
{
    if (FCurrentView)
        FCurrentView->DownloadSelected(FLinks.CurrentLocal(), TTransferReason::View);
}

void THostSide::DownloadNow()
{
    // Download Now needs a local pane to fetch into, unlike Open and View.
    if (FCurrentView && FLinks.CurrentLocal())
        FCurrentView->DownloadSelected(FLinks.CurrentLocal(), TTransferReason::DownloadNow);
}

void THostSide::EditWith()
{
    // Asked before anything is fetched: without a viewer nothing could show the files.
    if (!FCurrentView || !RequireViewer(FOptions))
        return;
    FCurrentView->DownloadSelected(FLinks.CurrentLocal(), TTransferReason::Edit);
}

// Runs when a pane's fetch ends: refreshes the command states, then opens, views or edits the
// fetched files, except those fetched by Download Now.
void THostSide::Transferred(THostView*, const std::vector<std::string>& FileNames, int Reason)
{
    // Refreshed for the current pane, which need not be the one that fetched.
    if (FCurrentView)
        FLinks.UpdateState(FCurrentView, usRefresh, SelectedCount(FCurrentList));
    const auto reason = static_cast<TTransferReason>(Reason);
    // Download Now files stay where they landed and are not listed for removal at the end.
    if (reason == TTransferReason::DownloadNow || FileNames.empty())
        return;
    // Copies fetched to be opened or looked at go when the program ends.
    for (const std::string& file : FileNames)
        TempFiles().push_back(file);
    // A file from a server is data: programs, scripts and launchers are never
    // handed to anything that would run them.
    const auto refuse = [](const TOpenCheck& Check) {
        if (!Check.Allowed)
            platform::MessageDlg(Check.Message, platform::TMsgDlgType::mtWarning, platform::mbOK, "Wendrow");
    };
    // Open hands on only the first of the fetched files; a refusal is shown through refuse.
    if (reason == TTransferReason::Open) {
        refuse(OpenDownloadedFile(FileNames.front(), [this](const std::string& Path) {
            if (ShellOpenDefault(Path, &FWindow))
                return true;
            platform::MessageDlg("An error occurred while executing an external program.",
                                 platform::TMsgDlgType::mtError, platform::mbOK, "Wendrow");
            return true; // said already
        }));
        return;
    }
    QPointer<THostSide> self(this);
    // A copy, because the loop below reads it after message boxes whose event loops may have
    // destroyed this object.
    const TOptions options = FOptions;
    const auto view = [&options](const std::string& Path) {
        OpenInViewer(options, Q(Path)); // says itself when it fails
        return true;
    };
    for (const std::string& file : FileNames) {
        // A box's loop may take the window with it.
        if (!self)
            return;
        // "Edit with..." hands the file to the editor the user named, which shows it;
        // only the desktop's opener would run it.
        const bool editor = reason == TTransferReason::Edit && !PlanViewerLaunch(options, Q(file)).DesktopDefault
                            && !IsDesktopOpener(options.Viewer);
        // E.g. an Edit fetch with a named editor that is not the desktop opener goes straight to
        // that editor once the file's execute bits are cleared; View, and Edit through the
        // desktop, go through OpenDownloadedFile's check.
        if (editor) {
            ClearExecuteBits(file);
            view(file);
        } else {
            refuse(OpenDownloadedFile(file, view));
        }
    }
}

// ---- the commands of the tool bar's file buttons --------------------------

void THostSide::Rename()
{
    if (FCurrentView)
        FCurrentView->RenameSelected();
}

void THostSide::Delete()
{
    if (FCurrentView)
        FCurrentView->DeleteSelected(!(QApplication::keyboardModifiers() & Qt::ShiftModifier));
}

void THostSide::NewFolder()
{
    // A guarded pointer, because the input box runs an event loop in which the pane's tab may
    // close, so the pane is checked again after it.
    QPointer<THostView> pane(FCurrentView);
    if (!pane)
        return;
    QString name;
    if (!platform::InputQuery(&FWindow, QStringLiteral("Create New Folder"), QStringLiteral("New folder to create"),
                              name)
        || !pane || name.isEmpty())
        return;
    // A name with a line break is refused before anything reaches the server.
    if (HoldsLineBreak(name.toStdString())) {
        platform::MessageDlg(LineBreakRefused, platform::TMsgDlgType::mtError, platform::mbOK);
        return;
    }
    // The name is appended to the current folder as it is, e.g. "/pub/" and "docs" give
    // "/pub/docs".
    pane->CreateFolder(pane->GetFolder() + name.toStdString(), false);
}

// Asks for a path starting from the current one; cancelling, an unchanged or empty answer, or a
// closed pane ends it without a request.
void THostSide::ChangeFolder()
{
    QPointer<THostView> pane(FCurrentView);
    if (!pane)
        return;
    const QString current = Q(pane->GetFolder());
    QString folder = current;
    if (!platform::InputQuery(&FWindow, QStringLiteral("Open Folder"),
                              QStringLiteral("Enter the path of a folder you want to open"), folder)
        || !pane || folder == current || folder.isEmpty())
        return;
    if (HoldsLineBreak(folder.toStdString())) {
        platform::MessageDlg(LineBreakRefused, platform::TMsgDlgType::mtError, platform::mbOK);
        return;
    }
    pane->ChangeFolder(folder.toStdString());
}

// ---- Send To --------------------------------------------------------------

void THostSide::SendToAnyHostFolder()
{
    // Moves the selected items to another folder on the same server by renaming each one there.
    QPointer<THostView> pane(FCurrentView);
    if (!pane)
        return;
    // The items are taken before the question: the list may change while it is open.
    const TPaneSelection selection = pane->TakeSelection();
    const std::string folder = pane->GetFolder();
    QString answer = Q(folder);
    if (!platform::InputQuery(&FWindow, QStringLiteral("Move to Another Folder"), QStringLiteral("Destination folder"),
                              answer)
        || !pane)
        return;
    if (HoldsLineBreak(answer.toStdString())) {
        platform::MessageDlg(LineBreakRefused, platform::TMsgDlgType::mtError, platform::mbOK);
        return;
    }
    // A relative answer is taken from the folder the items were listed in.
    const std::optional<QString> destination = MoveDestination(Q(folder), answer, QLatin1Char(pane->Seperator()));
    // No destination means the answer gave nothing to move to, so nothing is renamed.
    if (!destination)
        return;
    const std::string target = destination->toStdString();
    bool moved = false;
    for (const TPaneItemId& item : selection) {
        // An item gone from the listing since the question is logged and skipped; the others still
        // move.
        if (!pane->StillListed(item)) {
            pane->AddLog("Skipped " + item.Folder + item.Name + ": it is no longer listed.", engine::TLogType::Error);
            continue;
        }
        // One rename per item: it keeps its name and only its folder changes to target.
        pane->Connection().Rename(pane->RemoteFilePath(item.Folder, item.Name), pane->RemoteFilePath(target, item.Name),
                                  pane->RemoteFolderPath(item.Folder));
        moved = true;
    }
    // Refreshed once after the loop, and only when at least one rename was sent.
    if (moved)
        pane->Refresh();
}

void THostSide::SendToAnyLocalFolder()
{
    QPointer<THostView> pane(FCurrentView);
    // ChooseDestinationFolder is a hook on TfrmMain; when it is unset the command does nothing.
    if (!pane || !TfrmMain::ChooseDestinationFolder)
        return;
    const TPaneSelection selection = pane->TakeSelection();
    // The chooser starts in the local pane's folder, or in the home folder when there is no local
    // pane.
    const QString start = FLinks.CurrentLocal() ? Q(FLinks.CurrentLocal()->GetFolder()) : QDir::homePath();
    const QString chosen = TfrmMain::ChooseDestinationFolder(&FWindow, start);
    if (!pane || chosen.isEmpty())
        return;
    // The downloads are queued like those into a local pane, into a folder no pane shows.
    pane->TransferToFolder(QDir::cleanPath(chosen).toStdString(), selection);
}

void THostSide::SendToClipboardAsName()
{
    if (!FCurrentView)
        return;
    QStringList paths;
    for (TPaneItem item : FCurrentView->SelectedItems())
        paths << Q(FCurrentView->GetItemPath(item));
    // With nothing selected the clipboard keeps what it held.
    if (!paths.isEmpty())
        QGuiApplication::clipboard()->setText(ClipboardNamesText(paths));
}

// ---- links ----------------------------------------------------------------

void THostSide::LinkPointsToFile()
{
    THostView* pane = FCurrentView;
    if (!pane)
        return;
    const std::vector<TPaneItem> selected = pane->SelectedItems();
    // A single selected item is used; otherwise the focused one.
    const TPaneItem item = selected.size() == 1 ? selected.front() : pane->FocusedItem();
    // A negative item means none; anything that is not a link is left as it is.
    engine::TRemoteEntry* entry = item >= 0 && pane->IsLink(item) ? pane->Model().Entry(item) : nullptr;
    if (!entry)
        return;
    // The kind is kept in the cached listing; showing the folder again lists the row with it.
    entry->Attr = static_cast<decltype(entry->Attr)>(ToggleLinkKind(entry->Attr));
    pane->ChangeFolder(pane->GetFolder());
}


} // namespace ui
