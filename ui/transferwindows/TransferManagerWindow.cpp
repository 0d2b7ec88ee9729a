/*
 * Builds the docked manager widget: a log page, a page with one tab per queue over a pending and a
 * transferred list, and a viewer page. Each queue tab stores its queue pointer as tab data, and
 * tcHostsChange hands the current tab's queue to Lists_, whose models feed both tree views.
 * Changes to the tabs made from code are wrapped in signal blockers, and tcHostsChange is then
 * called explicitly where the lists must follow. The viewer keeps the selection given by
 * SetPreviewSelection, and PreviewSelection routes it to the page. StopViewer ends any preview
 * when the dock side changes, when the widget hides and before the fetcher is deleted. Free
 * functions keep the placement and the column widths in the per-user registry.
 */
#include "ui/transferwindows/TransferManagerWindow.h"
#include "ui/transferwindows/QueueTabs.h"

#include "platform/config/AppPaths.h"
#include "platform/config/UserRegistry.h"
#include "ui/transfer/TransferWindowRules.h"
#include "ui/transferwindows/ViewerPage.h"
#include "ui/transferwindows/TransferIcons.h"
#include "ui/transferwindows/LogPopupMenu.h"
#include "ui/transferwindows/TransferLogList.h"

#include <QAction>
#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

using engine::TTransferItem;
using engine::TTransferItems;

namespace {

// Holds the three placement keys (LogHeight, LogDockedAtTop, LogVisible) that ReadManagerPlacement
// and WriteManagerPlacement share.
const char* const MainSection = "Windows\\Main";
const char* const WidthSection = "Windows\\Manager\\Column Widths";

// Common setup for both lists: whole-row, multi-row selection with no editing, and a context menu
// sent as a signal. It also sets starting widths, which LoadColumnWidths replaces with any
// positive saved width.
void SetUpList(QTreeView* View, QAbstractItemModel* Model, const char* Name)
{
    View->setObjectName(QString::fromLatin1(Name));
    View->setModel(Model);
    View->setRootIsDecorated(false);
    View->setUniformRowHeights(true);
    View->setAlternatingRowColors(true);
    View->setSelectionMode(QAbstractItemView::ExtendedSelection);
    View->setSelectionBehavior(QAbstractItemView::SelectRows);
    View->setEditTriggers(QAbstractItemView::NoEditTriggers);
    View->setContextMenuPolicy(Qt::CustomContextMenu);
    View->setIconSize(QSize(16, 16));
    View->header()->setStretchLastSection(true);
    View->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Only the first four columns get a width here; any later column keeps the view's default.
    const int widths[] = {180, 90, 200, 200};
    for (int i = 0; i < 4; ++i)
        View->setColumnWidth(i, widths[i]);
}

// Returns the fully selected rows in ascending order, one per row, or an empty vector when the
// view has no selection model yet.
std::vector<int> SelectedRowsOf(const QTreeView* View)
{
    std::vector<int> rows;
    if (!View->selectionModel())
        return rows;
    for (const QModelIndex& i : View->selectionModel()->selectedRows())
        rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Makes a checkable, auto-raised 16x16 icon button whose Hint serves as both its tooltip and its
// accessible name.
QToolButton* NewFlatButton(QWidget* Parent, const char* Name, const QIcon& Icon, const char* Hint)
{
    auto* b = new QToolButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setIcon(Icon);
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(true);
    b->setCheckable(true);
    b->setToolTip(QString::fromLatin1(Hint));
    b->setAccessibleName(QString::fromLatin1(Hint)); // an icon alone names nothing to a screen reader
    return b;
}

} // namespace

// The stored height is clamped, so a stored 500 with MaxHeight 300 reads as 300 and a negative
// value reads as 0. A negative MaxHeight is raised to 0 first, so the clamp's lower bound never
// exceeds its upper one, which std::clamp requires.
TManagerPlacement ReadManagerPlacement(const platform::UserRegistry& Registry, int DefaultHeight, int MaxHeight)
{
    TManagerPlacement p;
    p.LogHeight = std::clamp(Registry.ReadInteger(MainSection, "LogHeight", DefaultHeight), 0, std::max(MaxHeight, 0));
    p.DockedAtTop = Registry.ReadBool(MainSection, "LogDockedAtTop", true);
    p.Visible = Registry.ReadBool(MainSection, "LogVisible", true);
    return p;
}

// Writes the values exactly as given; the clamp happens only when they are read back.
void WriteManagerPlacement(platform::UserRegistry& Registry, const TManagerPlacement& Placement)
{
    Registry.WriteInteger(MainSection, "LogHeight", Placement.LogHeight);
    Registry.WriteBool(MainSection, "LogDockedAtTop", Placement.DockedAtTop);
    Registry.WriteBool(MainSection, "LogVisible", Placement.Visible);
}

// InternalMove with MoveAction limits drags to this list. The rows are moved by Lists_ in
// DropOnRow, not by the view.
TPendingListView::TPendingListView(TTransferLists& Lists, QWidget* Parent) : QTreeView(Parent), Lists_(Lists)
{
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDropIndicatorShown(true);
}

std::vector<int> TPendingListView::SelectedRows() const
{
    return SelectedRowsOf(this);
}

// A drop below the last row hits no index, so its row is -1 and nothing moves. The result is
// whatever Lists_.MoveRows reports for the sorted selection.
bool TPendingListView::DropOnRow(int Row)
{
    if (Row < 0)
        return false; // a drop without a target row does nothing
    return Lists_.MoveRows(SelectedRows(), Row);
}

// Drags from any other widget or application are refused on entry, so the cursor never offers a
// drop for them.
void TPendingListView::dragEnterEvent(QDragEnterEvent* Event)
{
    if (Event->source() == this)
        Event->acceptProposedAction();
    else
        Event->ignore();
}

// The base class draws the drop indicator and accepts the move; the source check afterwards
// withdraws that acceptance for outside drags.
void TPendingListView::dragMoveEvent(QDragMoveEvent* Event)
{
    QTreeView::dragMoveEvent(Event);
    if (Event->source() != this)
        Event->ignore();
}

void TPendingListView::dropEvent(QDropEvent* Event)
{
    if (Event->source() != this) {
        Event->ignore();
        return;
    }
    // The target row is the one under the drop point.
    DropOnRow(indexAt(Event->position().toPoint()).row());
    // The lists moved the rows themselves: nothing for the view to remove.
    Event->setDropAction(Qt::IgnoreAction);
    Event->accept();
}

// SetDockedAtTop runs after BuildLayout because it reshapes both tab widgets and moves tcHosts
// within tshManager's layout.
TfrmTransferMngr::TfrmTransferMngr(TTransferWindowsHost& Host, QWidget* Parent) : QWidget(Parent), Host_(Host)
{
    setObjectName(QStringLiteral("frmTransferMngr"));
    setWindowTitle(QStringLiteral("Manager"));
    BuildLayout();
    SetDockedAtTop(true);
}

TfrmTransferMngr::~TfrmTransferMngr()
{
    // Any fetch and page load end while the fetcher and the page both still exist.
    StopViewer();
    // The fetcher lets go of the viewer page in its destructor: it goes while the
    // page is still there (children go in the order they were made, pages first).
    delete Fetcher_;
    // StopViewer checks Fetcher_ for null, so any later call skips the deleted fetcher.
    Fetcher_ = nullptr;
}

// The three pages are made without a parent, and addTab at the end gives them to MainPageControl.
void TfrmTransferMngr::BuildLayout()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    MainPageControl = new QTabWidget(this);
    MainPageControl->setObjectName(QStringLiteral("MainPageControl"));
    MainPageControl->setAccessibleName(QStringLiteral("Transfer manager pages"));
    MainPageControl->setDocumentMode(true);
    outer->addWidget(MainPageControl);

    // Log.
    tshLog = new QWidget;
    tshLog->setObjectName(QStringLiteral("tshLog"));
    auto* logLayout = new QVBoxLayout(tshLog);
    logLayout->setContentsMargins(0, 0, 0, 0);
    lbLog = new TTransferLogList(tshLog);
    lbLog->setObjectName(QStringLiteral("lbLog"));
    lbLog->setAccessibleName(QStringLiteral("Log messages"));
    lbLog->setFrameShape(QFrame::NoFrame);
    logLayout->addWidget(lbLog);
    // The menu asks for the log file path when needed, and gets an empty string when the host
    // supplies no LogFile callback.
    new TLogPopupMenu(lbLog, [this] { return Host_.LogFile ? QString::fromStdString(Host_.LogFile()) : QString(); });

    // Transfer Manager.
    tshManager = new QWidget;
    tshManager->setObjectName(QStringLiteral("tshManager"));
    auto* managerLayout = new QVBoxLayout(tshManager);
    managerLayout->setContentsMargins(0, 0, 0, 0);
    managerLayout->setSpacing(0);
    tcHosts = new QTabBar(tshManager);
    tcHosts->setObjectName(QStringLiteral("tcHosts"));
    // A tab bar is named by its current tab: an empty one has neither a name nor
    // anything to choose, so the keyboard passes it by until a queue comes.
    tcHosts->setFocusPolicy(Qt::NoFocus);
    tcHosts->setDocumentMode(true);
    tcHosts->setExpanding(false);
    // Each change of the current tab runs tcHostsChange. That is why the code that adds or removes
    // tabs blocks this signal and calls tcHostsChange itself.
    connect(tcHosts, &QTabBar::currentChanged, this, [this] { tcHostsChange(); });

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* pnlManager = new QWidget(tshManager);
    pnlManager->setObjectName(QStringLiteral("pnlManager"));
    auto* buttons = new QVBoxLayout(pnlManager);
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->setSpacing(2);
    // The hints name the list each button shows.
    btnTransferred = NewFlatButton(pnlManager, "btnTransferred", TransferStateIcon(0), "Pending files");
    btnPending = NewFlatButton(pnlManager, "btnPending", TransferStateIcon(2), "Transferred files");
    btnPlayQueue = NewFlatButton(pnlManager, "btnPlayQueue", TransferStateIcon(1), "Auto transfer next file");
    // The group makes the two list buttons exclusive. btnPlayQueue stays outside the group, so its
    // check is independent, and it starts checked, which means automatic transfer is on.
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(btnTransferred);
    group->addButton(btnPending);
    btnTransferred->setChecked(true);
    btnPlayQueue->setChecked(true);
    buttons->addWidget(btnTransferred);
    buttons->addWidget(btnPending);
    buttons->addSpacing(8);
    buttons->addWidget(btnPlayQueue);
    buttons->addStretch(1);
    body->addWidget(pnlManager);

    lvTransferPending = new TPendingListView(Lists_, tshManager);
    // setModel must come before the selectionChanged connection below, since it gives the view the
    // selection model that connection uses.
    SetUpList(lvTransferPending, &Lists_.Pending, "lvTransferPending");
    lvTransferCompleted = new QTreeView(tshManager);
    SetUpList(lvTransferCompleted, &Lists_.Transferred, "lvTransferCompleted");
    // The transferred list starts hidden; ShowPendingList swaps which of the two views is visible.
    lvTransferCompleted->setVisible(false);
    lvTransferPending->setAccessibleName(QStringLiteral("Files waiting"));
    lvTransferCompleted->setAccessibleName(QStringLiteral("Files done"));
    body->addWidget(lvTransferPending, 1);
    body->addWidget(lvTransferCompleted, 1);
    managerLayout->addWidget(tcHosts);
    managerLayout->addLayout(body, 1);

    // Both clicks go through ShowPendingList, so the two buttons and the two views change
    // together.
    connect(btnTransferred, &QToolButton::clicked, this, [this] { ShowPendingList(true); });
    connect(btnPending, &QToolButton::clicked, this, [this] { ShowPendingList(false); });
    connect(btnPlayQueue, &QToolButton::clicked, this, &TfrmTransferMngr::btnPlayQueueClick);

    // The running item's row is never dragged: dragging is off while it is selected.
    connect(lvTransferPending->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { lvTransferPending->setDragEnabled(Lists_.CanDrag(lvTransferPending->SelectedRows())); });

    // The two lists share one menu; UpdatePopup enables its items for the list that asked just
    // before it pops up.
    mnupopTransfer = new QMenu(this);
    mnupopTransfer->setObjectName(QStringLiteral("mnupopTransfer"));
    CancelMnuItm = mnupopTransfer->addAction(QStringLiteral("&Cancel"), this, &TfrmTransferMngr::CancelSelected);
    CancelMnuItm->setObjectName(QStringLiteral("CancelMnuItm"));
    ResubmitMnuItm = mnupopTransfer->addAction(QStringLiteral("&Resubmit"), this, &TfrmTransferMngr::ResubmitSelected);
    ResubmitMnuItm->setObjectName(QStringLiteral("ResubmitMnuItm"));
    // Each view's connection captures whether it is the pending list. The click point comes in
    // viewport coordinates, which is why it is mapped through the viewport.
    for (QTreeView* view : {static_cast<QTreeView*>(lvTransferPending), lvTransferCompleted}) {
        const bool pending = view == lvTransferPending;
        connect(view, &QTreeView::customContextMenuRequested, this, [this, view, pending](const QPoint& At) {
            UpdatePopup(pending);
            mnupopTransfer->popup(view->viewport()->mapToGlobal(At));
        });
    }

    // Viewer.
    tshViewer = new QWidget;
    tshViewer->setObjectName(QStringLiteral("tshViewer"));
    auto* viewerLayout = new QVBoxLayout(tshViewer);
    viewerLayout->setContentsMargins(0, 0, 0, 0);
    Viewer_ = new TViewerPage(tshViewer);
    Viewer_->setFrameShape(QFrame::NoFrame);
    Viewer_->setAccessibleName(QStringLiteral("Viewer page"));
    Viewer_->SetWelcomePage(QString::fromStdString((platform::DataDir() / "welcome.html").string()));
    viewerLayout->addWidget(Viewer_);
    // Fetcher_ has this widget as parent but is deleted explicitly in the destructor, ahead of the
    // children.
    Fetcher_ = new TViewerFetcher(*Viewer_, this);
    // The page's download start and end drive the host's activity indicator, when the host
    // supplies one.
    Viewer_->OnDownloadBegin = [this] {
        if (Host_.SetActivity)
            Host_.SetActivity(true);
    };
    Viewer_->OnDownloadComplete = [this] {
        if (Host_.SetActivity)
            Host_.SetActivity(false);
    };

    // The tabs are Log (0), Transfer Manager (1) and Viewer (2). The currentChanged connection
    // comes after the first tab is added, so adding it does not run MainPageControlChange during
    // building.
    MainPageControl->addTab(tshLog, QStringLiteral("Log"));
    MainPageControl->addTab(tshManager, QStringLiteral("Transfer Manager"));
    MainPageControl->addTab(tshViewer, QStringLiteral("Viewer"));
    connect(MainPageControl, &QTabWidget::currentChanged, this, &TfrmTransferMngr::MainPageControlChange);
}

bool TfrmTransferMngr::AutoTransfer() const
{
    // Automatic transfer is simply the checked state of btnPlayQueue.
    return btnPlayQueue->isChecked();
}

TTransferItems* TfrmTransferMngr::QueueAt(int Tab) const
{
    return QueueOfTab(*tcHosts, Tab);
}

// Linear search of the tabs; it returns -1 when Queue has no tab, which the callers use to ignore
// queues they do not know.
int TfrmTransferMngr::TabOf(const TTransferItems* Queue) const
{
    for (int i = 0; i < tcHosts->count(); ++i)
        if (QueueAt(i) == Queue)
            return i;
    return -1;
}

// A null or already shown queue is ignored. Signals are blocked while the tab is added, because
// the first tab added becomes current and would run tcHostsChange before its data is set. For the
// first tab, tcHostsChange is then called explicitly; later tabs leave the current tab as it was.
void TfrmTransferMngr::QueueCreated(TTransferItems* Queue)
{
    if (!Queue || TabOf(Queue) >= 0)
        return;
    const bool first = tcHosts->count() == 0;
    {
        QSignalBlocker block(tcHosts);
        const int tab = tcHosts->addTab(QString::fromStdString(Queue->Caption()));
        // The queue pointer goes in as a void*; QueueAt reads it back through QueueOfTab.
        tcHosts->setTabData(tab, QVariant::fromValue(static_cast<void*>(Queue)));
        ShowTabTexts();
        // Focus is allowed as soon as there is a tab, the counterpart of the NoFocus set while the
        // bar is empty.
        tcHosts->setFocusPolicy(Qt::TabFocus);
    }
    if (first)
        tcHostsChange();
}

void TfrmTransferMngr::QueueDestroyed(TTransferItems* Queue)
{
    const int tab = TabOf(Queue);
    // The lists drop the queue even when it has no tab here.
    Lists_.QueueGone(Queue);
    if (tab < 0)
        return;
    {
        QSignalBlocker block(tcHosts);
        tcHosts->removeTab(tab);
        ShowTabTexts();
        if (tcHosts->count() == 0)
            tcHosts->setFocusPolicy(Qt::NoFocus);
    }
    // A single explicit call clamps the current index after the removal and shows the queue of the
    // remaining tab, or nothing.
    tcHostsChange();
}

// Example: tab 2's queue gets work while tab 0 is shown. If tab 0's queue still has one pending or
// busy item, nothing changes; if it has none, or the tab has no queue, tab 2 becomes current. This
// setCurrentIndex is not blocked, so the lists follow it.
void TfrmTransferMngr::QueueHasWork(TTransferItems* Queue)
{
    const int tab = TabOf(Queue);
    if (tab < 0 || tab == tcHosts->currentIndex())
        return;
    if (const TTransferItems* shown = QueueAt(tcHosts->currentIndex());
        shown && shown->GetStateCount(engine::isPending) + shown->GetStateCount(engine::isBusy) > 0)
        return;
    tcHosts->setCurrentIndex(tab); // the lists follow (tcHostsChange)
}

void TfrmTransferMngr::ShowTabTexts()
{
    ShowQueueTabTexts(*tcHosts);
}

void TfrmTransferMngr::QueueCaptionChanged(TTransferItems* Queue)
{
    if (TabOf(Queue) >= 0)
        ShowTabTexts();
}

// With no tabs the lists show nothing. Otherwise the clamped index is written back with signals
// blocked, so this call does not re-enter itself through currentChanged.
void TfrmTransferMngr::tcHostsChange()
{
    const int count = tcHosts->count();
    if (count == 0) {
        Lists_.Show(nullptr);
        return;
    }
    const int tab = ClampTabIndex(tcHosts->currentIndex(), count);
    if (tab != tcHosts->currentIndex()) {
        QSignalBlocker block(tcHosts);
        tcHosts->setCurrentIndex(tab);
    }
    Lists_.Show(QueueAt(tab));
}

void TfrmTransferMngr::AppendLog(const std::string& Text, engine::TLogType Type)
{
    // The line is only queued; the log list shows it with the next batch.
    lbLog->Append(Text, Type);
}

void TfrmTransferMngr::AppendLogLine(const QString& Text, engine::TLogType Type)
{
    lbLog->AppendLine(Text, Type);
}

void TfrmTransferMngr::SetDockedAtTop(bool Top)
{
    DockedAtTop_ = Top;
    // The viewer stops before the tabs move. If the Viewer page is in front, MainPageControlChange
    // starts the preview again at the end.
    StopViewer();
    // Docked at the top, the page tabs face the window's middle from above and the
    // queue tabs sit at the bottom; at the bottom it is the other way round.
    MainPageControl->setTabPosition(Top ? QTabWidget::North : QTabWidget::South);
    tcHosts->setShape(Top ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
    // The cast relies on the QVBoxLayout BuildLayout gave tshManager, whose items are tcHosts and
    // the body layout. Inserting at 1 puts the tabs below the lists; inserting at 0 puts them
    // above.
    auto* layout = static_cast<QVBoxLayout*>(tshManager->layout());
    layout->removeWidget(tcHosts);
    layout->insertWidget(Top ? 1 : 0, tcHosts);
    if (MainPageControl->currentWidget() == tshViewer)
        MainPageControlChange(MainPageControl->currentIndex());
}

void TfrmTransferMngr::ShowPendingList(bool Pending)
{
    // Both checks are set here, not left to the exclusive group, so a call from code moves the
    // check just as a click does.
    QSignalBlocker a(btnTransferred), b(btnPending);
    btnTransferred->setChecked(Pending);
    btnPending->setChecked(!Pending);
    lvTransferPending->setVisible(Pending);
    lvTransferCompleted->setVisible(!Pending);
}

// Example: pending list with two rows selected enables Cancel and disables Resubmit; transferred
// list with nothing selected disables both.
void TfrmTransferMngr::UpdatePopup(bool FromPending)
{
    const QTreeView* view = FromPending ? static_cast<QTreeView*>(lvTransferPending) : lvTransferCompleted;
    const bool any = !SelectedRowsOf(view).empty();
    CancelMnuItm->setEnabled(any && FromPending);
    ResubmitMnuItm->setEnabled(any && !FromPending);
}

void TfrmTransferMngr::CancelSelected()
{
    // Cancel always acts on the pending list's selection; the popup enables it only for that list.
    Lists_.Cancel(lvTransferPending->SelectedRows());
}

void TfrmTransferMngr::ResubmitSelected()
{
    // Lists_.Resubmit returns the queue the rows went back to, or null when nothing was
    // resubmitted.
    TTransferItems* queue = Lists_.Resubmit(SelectedRowsOf(lvTransferCompleted));
    if (!queue)
        return;
    // ProcessNext runs only if the queue still exists after the calls above.
    QPointer<TTransferItems> alive(queue);
    if (queue->GetStateCount(engine::isPending) + queue->GetStateCount(engine::isBusy) > 0) {
        engine::TransferWindows().EnsureProgressWindow();
        queue->AttachToProgressWindow();
        if (Host_.ShowTransferWindow)
            Host_.ShowTransferWindow();
    }
    if (alive)
        alive->ProcessNext();
}

void TfrmTransferMngr::btnPlayQueueClick()
{
    // Switched off: each queue stops after its running item and reports itself
    // finished. Switched on: each queue goes on with what waits in it.
    std::vector<QPointer<TTransferItems>> queues;
    // The queues are gathered as QPointers before any ProcessNext runs, so a queue that goes away
    // during the loop is skipped. When auto transfer is off, every queue is told; when it is on,
    // only queues with pending items are.
    for (int i = 0; i < tcHosts->count(); ++i)
        queues.emplace_back(QueueAt(i));
    for (auto& q : queues)
        if (q && (!btnPlayQueue->isChecked() || q->GetStateCount(engine::isPending) > 0))
            q->ProcessNext();
    if (Host_.ShowTransferWindow)
        Host_.ShowTransferWindow();
}

// The manager page refreshes the lists and the viewer page starts a preview; the log page needs
// nothing.
void TfrmTransferMngr::MainPageControlChange(int Page)
{
    QWidget* page = MainPageControl->widget(Page);
    if (page == tshManager) {
        tcHostsChange();
        return;
    }
    if (page != tshViewer)
        return;
    if (OnViewerShown)
        OnViewerShown();
    PreviewSelection();
}

bool TfrmTransferMngr::SetPreviewSelection(std::optional<TRemoteFile> HostFile, std::optional<std::string> LocalPath)
{
    // Presence is compared as well as the address, because a file whose address is empty and no
    // file at all both yield an empty string. Two empty selections count as unchanged.
    auto address = [](const std::optional<TRemoteFile>& File) { return File ? File->Address() : std::string(); };
    const bool changed = address(HostFile) != address(HostFile_) || HostFile.has_value() != HostFile_.has_value()
                         || LocalPath != LocalPath_;
    HostFile_ = std::move(HostFile);
    LocalPath_ = std::move(LocalPath);
    return changed;
}

bool TfrmTransferMngr::ViewerShowing() const
{
    // Both tests are needed: the page can be current while the manager itself is hidden with its
    // dock.
    return isVisible() && MainPageControl->currentWidget() == tshViewer;
}

void TfrmTransferMngr::PreviewSelection()
{
    StopViewer();
    TPreviewSelection selection;
    // A host file takes precedence over a local path; with neither, the selection stays empty.
    if (HostFile_)
        selection.HostAddress = HostFile_->Address();
    else if (LocalPath_)
        selection.LocalPath = *LocalPath_;
    const TPreviewRoute route = RoutePreview(selection, Viewer_->ExistingWelcomePage().toStdString());
    // The fetcher is prepared only when the route goes to the host, which is the only case that
    // dereferences HostFile_.
    if (route.kind == TPreviewRoute::Kind::Host)
        Fetcher_->Prepare(*HostFile_);
    Viewer_->ShowRoute(route);
}

// Both pointers are checked, so this may run before BuildLayout has made them and after the
// destructor has deleted the fetcher.
void TfrmTransferMngr::StopViewer()
{
    if (Fetcher_)
        Fetcher_->Cancel();
    if (Viewer_)
        Viewer_->Stop();
}

void TfrmTransferMngr::hideEvent(QHideEvent* Event)
{
    // Hidden with its dock (or with the main window): a preview under way ends.
    QWidget::hideEvent(Event);
    StopViewer();
}

void TfrmTransferMngr::LoadColumnWidths(const platform::UserRegistry& Registry)
{
    // Missing keys read as 0 and keep the widths SetUpList set. The keys are PendingCol0,
    // PendingCol1 and so on, and CompletedCol0 onward.
    for (int i = 0; i < TTransferListModel::ColumnCount; ++i) {
        const std::string n = std::to_string(i);
        if (int w = Registry.ReadInteger(WidthSection, "PendingCol" + n, 0); w > 0)
            lvTransferPending->setColumnWidth(i, w);
        if (int w = Registry.ReadInteger(WidthSection, "CompletedCol" + n, 0); w > 0)
            lvTransferCompleted->setColumnWidth(i, w);
    }
}

void TfrmTransferMngr::SaveColumnWidths(platform::UserRegistry& Registry) const
{
    // Both views' widths are written, the hidden one's included.
    for (int i = 0; i < TTransferListModel::ColumnCount; ++i) {
        const std::string n = std::to_string(i);
        Registry.WriteInteger(WidthSection, "PendingCol" + n, lvTransferPending->columnWidth(i));
        Registry.WriteInteger(WidthSection, "CompletedCol" + n, lvTransferCompleted->columnWidth(i));
    }
}

} // namespace ui
