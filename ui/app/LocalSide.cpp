/*
 * Runs the main window's local side: it builds the side's panel (tool buttons, an editable folder
 * drop-down, and a tab widget with one pane per page) and keeps FCurrentView and FCurrentList
 * pointing at the current tab's pane. Commands are bound once in the constructor and act on
 * whichever pane is current when they run, so every path that changes tabs ends in TabChanged,
 * which re-reads the pane, refills the drop-down and reapplies the enable rules. Panes report back
 * through callbacks that ignore any pane that is not current. Create must run before NewView and
 * the methods that use the tabs, drop-down or panel.
 */
#include "ui/app/LocalSide.h"

#include "platform/config/UserRegistry.h"
#include "platform/dialogs/MessageDialogs.h"
#include "ui/model/Options.h"
#include "ui/model/PaneStatusText.h"
#include "ui/app/MainWindowRules.h"
#include "ui/app/SideHelpers.h"
#include "ui/app/ViewStyleRules.h"
#include "ui/commands/CommandActions.h"
#include "ui/commands/ThemeIcon.h"
#include "ui/model/PaneState.h"
#include "ui/services/ViewerLauncher.h"
#include "ui/views/HostView.h"
#include "ui/views/LocalFileOps.h"
#include "ui/views/LocalView.h"
#include "ui/views/ShellItemMenu.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>

namespace ui {

namespace {

// Panes give paths as std::string; QString::fromStdString reads them as UTF-8.
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

// NewView copes with a null factory or a null result by showing a label in the tab instead of a
// pane.
std::function<TCustomView*(QWidget* Page)> TLocalSide::PaneFactory = [](QWidget* Page) -> TCustomView* {
    return new TLocalView(Page);
};

// With the window as QObject parent, Qt deletes the side along with the window. Commands are bound
// before any pane exists; until the first tab opens they find FCurrentView null and do nothing.
TLocalSide::TLocalSide(QWidget& Window, TOptions& Options, TCommandActions& Commands, TLinks Links)
    : QObject(&Window),
      FWindow(Window),
      FOptions(Options),
      FCommands(Commands),
      FLinks(std::move(Links))
{
    BindCommands();
}

void TLocalSide::BindCommands()
{
    using C = TCommandId;
    // Each runs on the pane current when it is chosen.
    auto onPane = [this](C Id, auto Command) {
        FCommands.Bind(Id, [this, Command] {
            if (FCurrentView)
                (FCurrentView->*Command)();
        });
    };
    onPane(C::LocalRefresh, &TCustomView::Refresh);
    onPane(C::LocalRename, &TCustomView::RenameSelected);
    onPane(C::LocalCut, &TCustomView::CutToClipboard);
    onPane(C::LocalCopy, &TCustomView::CopyToClipboard);
    onPane(C::LocalPaste, &TCustomView::PasteFromClipboard);
    // The empty-area menu's paste and the Local menu's paste share one handler.
    onPane(C::PopLocalPaste, &TCustomView::PasteFromClipboard);
    onPane(C::LocalUp, &TCustomView::UpLevel);
    for (C id : {C::LocalNewFolder, C::PopLocalCreateFolder})
        FCommands.Bind(id, [this] {
            if (FCurrentView)
                FCurrentView->CreateFolder("", true);
        });
    // Holding Shift while the command runs passes false to DeleteSelected, which the automation
    // target calls its Confirm flag.
    FCommands.Bind(C::LocalDelete, [this] {
        if (FCurrentView)
            FCurrentView->DeleteSelected(!(QApplication::keyboardModifiers() & Qt::ShiftModifier));
    });
    FCommands.Bind(C::LocalEditNotePad, [this] { EditWith(); });
    FCommands.Bind(C::LocalChDir, [this] { ChooseFolder(); });
    FCommands.Bind(C::LocalNew, [this] { NewView(); });
    FCommands.Bind(C::LocalClose, [this] { CloseTab(); });
    FCommands.Bind(C::LocalViewStyle, [this] { StepViewStyle(); });
    // This acts only when the current pane is a TLocalView with a non-empty listed folder. It
    // shows that folder's properties, not the selection's.
    FCommands.Bind(C::PopLocalProperties, [this] {
        // The properties of the folder the list shows.
        if (auto* pane = qobject_cast<TLocalView*>(FCurrentView); pane && !pane->ListedFolder().empty())
            ShowItemProperties({Q(pane->ListedFolder())}, FCurrentList);
    });
    // The Local menu's Properties is the same command.
    FCommands.Bind(C::LocalProperties, [this] { FCommands.Run(C::PopLocalProperties); });
}

QWidget* TLocalSide::Create()
{
    using C = TCommandId;
    pnlLocal = new QWidget(&FWindow);
    pnlLocal->setObjectName(QStringLiteral("pnlLocal"));
    auto* layout = new QVBoxLayout(pnlLocal);
    layout->setContentsMargins(4, 4, 0, 0);
    auto* bar = new QWidget(pnlLocal);
    bar->setObjectName(QStringLiteral("pnlLocalTools"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(1);
    // The View button is added later by CreateViewControls and goes between these and the stretch.
    for (C item : {C::LocalUp, C::LocalChDir, C::LocalNew, C::LocalClose, C::LocalRefresh, C::LocalNewFolder,
                   C::LocalRename, C::LocalDelete, C::LocalEditNotePad})
        FCommands.NewButton(item, bar, QStringLiteral("Local"));
    // With MenuButtonPopup, a click runs LocalMask and the arrow opens the menu from
    // FLinks.NewMaskMenu, so that link must be set before Create.
    btnLocalMask = FCommands.NewButton(C::LocalMask, bar, QStringLiteral("Local"));
    btnLocalMask->setPopupMode(QToolButton::MenuButtonPopup);
    btnLocalMask->setMenu(FLinks.NewMaskMenu());
    // The stretch must stay last: CreateViewControls inserts at count()-1 to land just before it.
    barLayout->addStretch(1);
    layout->addWidget(bar);
    cmboLocalTree = new QComboBox(pnlLocal);
    cmboLocalTree->setObjectName(QStringLiteral("cmboLocalTree"));
    cmboLocalTree->setAccessibleName(QStringLiteral("Local folder"));
    cmboLocalTree->setEditable(true);
    // Typed paths are never added as items, so the list stays the ancestor chain that FillTree
    // builds.
    cmboLocalTree->setInsertPolicy(QComboBox::NoInsert);
    cmboLocalTree->lineEdit()->setAccessibleName(QStringLiteral("Local folder"));
    layout->addWidget(cmboLocalTree);
    // The item's data holds the plain absolute path; the display text is indented and would not be
    // a valid folder.
    connect(cmboLocalTree, &QComboBox::activated, this, [this](int Index) {
        if (FCurrentView && Index >= 0)
            FCurrentView->ChangeFolder(cmboLocalTree->itemData(Index).toString().toStdString());
    });
    connect(cmboLocalTree->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // The typed text goes to ChangeFolder as it stands, apart from the trimming; blank input
        // is ignored.
        const QString typed = cmboLocalTree->lineEdit()->text().trimmed();
        if (FCurrentView && !typed.isEmpty())
            FCurrentView->ChangeFolder(typed.toStdString());
    });
    pgctrlLocal = new QTabWidget(pnlLocal);
    pgctrlLocal->setObjectName(QStringLiteral("pgctrlLocal"));
    pgctrlLocal->setAccessibleName(QStringLiteral("Local folders"));
    pgctrlLocal->setDocumentMode(true);
    layout->addWidget(pgctrlLocal, 1);
    // This covers every tab switch, including the one a tab removal causes; CloseTab blocks it
    // while it removes a tab.
    connect(pgctrlLocal, &QTabWidget::currentChanged, this, [this] { TabChanged(); });
    return pnlLocal;
}

// ---------------------------------------------------------------- tabs

TCustomView* TLocalSide::ViewOfTab(int Index) const
{
    QWidget* page = pgctrlLocal->widget(Index);
    // The pane is a direct child of its page because PaneFactory parents it there. An index out of
    // range, or a page holding only the "not available" label, gives null.
    return page ? page->findChild<TCustomView*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool TLocalSide::NewView()
{
    // The page's layout must be a QVBoxLayout, because the list is added to it through a
    // static_cast below.
    QWidget* page = NewTabPage("tbshtLocal");
    TCustomView* pane = PaneFactory ? PaneFactory(page) : nullptr;
    QString caption;
    if (pane) {
        pane->SetOptions(&FOptions);
        // The pane keeps these callbacks and may call them after the side is gone; the QPointer
        // makes them do nothing then.
        QPointer<TLocalSide> self(this);
        pane->OnUpdateState = [self](TCustomView* Sender, int State, int NumSelected) {
            if (self)
                self->UpdateState(Sender, State, NumSelected);
        };
        pane->OnPerformDoubleClick = [self](TCustomView* Sender, TPaneItem Item) {
            if (self)
                self->DoubleClick(Sender, Item);
        };
        pane->OnFolderChanged = [self](TCustomView* Sender) {
            if (self)
                self->FolderChanged(Sender);
        };
        // A selection change in a background tab is ignored. For the current pane, the rules are
        // reapplied with the new count and the window is told. The connection ends when the pane
        // is deleted.
        if (pane->ListView() && pane->ListView()->selectionModel())
            connect(pane->ListView()->selectionModel(), &QItemSelectionModel::selectionChanged, pane, [this, pane] {
                if (pane != FCurrentView)
                    return;
                UpdateState(pane, usRefresh, SelectedCount(FCurrentList));
                if (FLinks.SelectionChanged)
                    FLinks.SelectionChanged();
            });
        // The page holds the list above the pane's status bar.
        if (QAbstractItemView* list = pane->ListView()) {
            // The list is added only when the pane has not already put it in the page's layout.
            // Stretch 1 gives it the room above the status bar.
            if (page->layout()->indexOf(list) < 0)
                static_cast<QVBoxLayout*>(page->layout())->addWidget(list, 1);
            list->setAccessibleName(QStringLiteral("Local files"));
            list->setVisible(true);
        }
        // This must run while FCurrentView is still the previously shown pane, so the new list can
        // copy that pane's column widths.
        PrepareNewTabList(pane);
        if (pane->StatusBar() && page->layout()->indexOf(pane->StatusBar()) < 0)
            page->layout()->addWidget(pane->StatusBar());
        // The start folder is the current pane's folder, so a new tab duplicates the one shown.
        // With no tab yet, it is DefaultDir, or the process's working directory when DefaultDir is
        // empty.
        const std::string start = FCurrentView                  ? FCurrentView->GetFolder()
                                  : FOptions.DefaultDir.empty() ? QDir::currentPath().toStdString()
                                                                : FOptions.DefaultDir;
        pane->ChangeFolder(start);
        caption = Q(pane->GetFolder());
    } else {
        // Without a pane the tab still opens, captioned "Local", and ViewOfTab finds nothing in
        // it.
        auto* none = new QLabel(QStringLiteral("Local folders are not available in this build."), page);
        none->setAlignment(Qt::AlignCenter);
        page->layout()->addWidget(none);
        caption = QStringLiteral("Local");
    }
    const int index = pgctrlLocal->addTab(page, caption);
    pgctrlLocal->setCurrentIndex(index);
    // This is called even when setCurrentIndex emitted no change, so FCurrentView is the new pane
    // before NewView returns true, which it always does.
    TabChanged();
    return true;
}

bool TLocalSide::OpenFolder(const std::string& Path, bool InCurrent)
{
    // A folder that is not there is shown nowhere; the current host tab's log says why.
    if (!QFileInfo(Q(Path)).isDir()) {
        FLinks.LogError("The local folder \"" + Path + "\" does not exist: it is not shown.");
        return false;
    }
    if (InCurrent && FCurrentView) {
        FCurrentView->ChangeFolder(Path);
        // Calling this directly makes the caption, drop-down and Up state follow at once.
        FolderChanged(FCurrentView);
        return true;
    }
    for (int i = 0; i < pgctrlLocal->count(); ++i) {
        TCustomView* pane = ViewOfTab(i);
        // Path goes through IncludeSeperator before the comparison with GetFolder, so the two must
        // agree in form.
        if (pane && pane->GetFolder() == IncludeSeperator(Path)) {
            if (InCurrent)
                pgctrlLocal->setCurrentIndex(i);
            // When InCurrent is false, a tab already showing the folder stays in the background
            // and the call counts as success.
            return true;
        }
    }
    // This remembers the shown tab so a background open can return to it after NewView switches to
    // the new one.
    const int before = pgctrlLocal->currentIndex();
    NewView();
    if (FCurrentView) {
        FCurrentView->ChangeFolder(Path);
        // NewView captioned the tab with the folder it copied, so the caption is set again after
        // the move to Path.
        pgctrlLocal->setTabText(pgctrlLocal->currentIndex(), Q(FCurrentView->GetFolder()));
    }
    if (!InCurrent && before >= 0)
        pgctrlLocal->setCurrentIndex(before);
    // For example, OpenFolder("/data", false) with no tab on /data adds a tab, brings the old one
    // back to front, and returns false.
    return false;
}

void TLocalSide::TabChanged()
{
    // With no tabs, currentIndex is -1, ViewOfTab gives null, and every local command is then
    // ruled on with Present false.
    TCustomView* pane = ViewOfTab(pgctrlLocal->currentIndex());
    FCurrentView = pane;
    FCurrentList = pane ? pane->ListView() : nullptr;
    // CloseTab also refuses when fewer than two tabs exist, so the side always keeps one.
    FCommands.SetEnabled(TCommandId::LocalClose, pgctrlLocal->count() >= 2);
    FillTree();
    UpdateState(pane, usRefresh, SelectedCount(FCurrentList));
}

void TLocalSide::CloseTab()
{
    // The last tab is never closed.
    if (pgctrlLocal->count() < 2)
        return;
    const int index = pgctrlLocal->currentIndex();
    QWidget* page = pgctrlLocal->widget(index);
    {
        // Blocking signals keeps currentChanged from running TabChanged while the closing page's
        // pane is still current. The next tab is chosen explicitly below.
        const QSignalBlocker block(pgctrlLocal);
        pgctrlLocal->removeTab(index);
    }
    // The pointers are cleared before the page is queued for deletion, so nothing uses the pane in
    // between.
    FCurrentView = nullptr;
    FCurrentList = nullptr;
    page->hide();
    page->deleteLater();
    // Closing tab 0 of three selects the new last tab, which was the third; closing any other tab
    // selects its left neighbour.
    pgctrlLocal->setCurrentIndex(index == 0 ? pgctrlLocal->count() - 1 : index - 1);
    TabChanged();
}

void TLocalSide::RemoveAllTabs()
{
    // The null check lets this run even if Create never did. Pages are deleted at once, since the
    // window is going.
    while (pgctrlLocal && pgctrlLocal->count() > 0) {
        QWidget* page = pgctrlLocal->widget(0);
        pgctrlLocal->removeTab(0);
        delete page;
    }
    FCurrentView = nullptr;
    FCurrentList = nullptr;
}

// ---------------------------------------------------------------- state

void TLocalSide::UpdateState(TCustomView* Sender, int, int NumSelected)
{
    // Only the current pane's reports count, and State is not used. When there are no tabs, both
    // Sender and FCurrentView are null, so the rules run with Present false.
    if (Sender != FCurrentView)
        return;
    const THostView* host = FLinks.CurrentHost();
    TLocalRuleState state;
    state.Present = Sender != nullptr;
    state.NumSelected = NumSelected;
    // The host counts as connected only while it is not downloading.
    state.HostConnected = host && host->Connected() && !host->ActionDownloading();
    FCommands.ApplyRules([&state](TEnableRule Rule) { return LocalRuleEnables(Rule, state); });
}

void TLocalSide::RefreshCommands()
{
    // Lets the window re-run the local rules when something outside the side changes, such as the
    // host's state.
    UpdateState(FCurrentView, usRefresh, SelectedCount(FCurrentList));
}

void TLocalSide::FillTree()
{
    // The blocker keeps the clearing and refilling from emitting the combo's signals.
    const QSignalBlocker block(cmboLocalTree);
    cmboLocalTree->clear();
    if (!FCurrentView)
        return;
    const QString folder = QDir::cleanPath(Q(FCurrentView->GetFolder()));
    QStringList chain;
    // The loop walks up to the root, putting each folder in front of its child. For
    // "/usr/share/doc" the items are "/", " /usr", "  /usr/share" and "   /usr/share/doc",
    // indented one space per level. cdUp fails when the parent does not exist, which also ends the
    // chain.
    for (QDir dir(folder);;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    const QIcon icon = ThemeIcon(QStringLiteral("folder"));
    for (int i = 0; i < chain.size(); ++i)
        cmboLocalTree->addItem(icon, QString(i, QLatin1Char(' ')) + chain[i], chain[i]);
    // The deepest folder, which is the pane's own, is selected.
    cmboLocalTree->setCurrentIndex(int(chain.size()) - 1);
    cmboLocalTree->setEditText(folder);
}

void TLocalSide::FolderChanged(TCustomView* Sender)
{
    if (Sender != FCurrentView || !Sender)
        return;
    FillTree();
    // Owner() is the pane's tab page, which is how its tab is found.
    const int index = pgctrlLocal->indexOf(Sender->Owner());
    if (index >= 0)
        pgctrlLocal->setTabText(index, Q(Sender->GetFolder()));
    // Up is disabled only when the folder is exactly "/".
    FCommands.SetEnabled(TCommandId::LocalUp, Sender->GetFolder() != "/");
}

void TLocalSide::DoubleClick(TCustomView* Sender, int Item)
{
    if (Sender != FCurrentView || !Sender)
        return;
    // LocalDblClk chooses the action: 0 shows properties, 1 opens the viewer, 2 uploads, 3 opens
    // the item. Any other value does nothing.
    switch (FOptions.LocalDblClk) {
    case 0:
        Sender->ShowProperties();
        break;
    case 1:
        OpenInViewer(FOptions, Q(Sender->GetItemPath(Item)));
        break;
    case 2:
        // An upload runs only through the StartUpload command, and only while the current host
        // pane is connected.
        if (const THostView* host = FLinks.CurrentHost(); host && host->Connected())
            FCommands.Run(TCommandId::StartUpload);
        break;
    case 3:
        Sender->OpenItem(Item);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- commands

void TLocalSide::EditWith()
{
    // Nothing happens when no viewer is set up, as RequireViewer decides.
    if (!FCurrentView || !RequireViewer(FOptions))
        return;
    QStringList paths;
    // Every selected item goes to the viewer in one call.
    for (TPaneItem item : FCurrentView->SelectedItems())
        paths << Q(FCurrentView->GetItemPath(item));
    EditWithViewer(FOptions, paths);
}

void TLocalSide::ChooseFolder()
{
    // "Select Folder to View": the pane goes to the folder chosen.
    const QString start = FCurrentView ? Q(FCurrentView->GetFolder()) : QDir::currentPath();
    const QString chosen = platform::ChooseExistingFolder(&FWindow, QStringLiteral("Select Folder to View"), start);
    // A cancelled dialog returns empty and changes nothing. A chosen folder is shown in the
    // current pane.
    if (!chosen.isEmpty() && FCurrentView)
        OpenFolder(chosen.toStdString(), true);
}

// ---------------------------------------------------------------- view styles

int TLocalSide::ViewStyle() const
{
    // The current list's style is read, with FViewStyle passed along.
    return ListViewStyle(FCurrentList, FViewStyle);
}

void TLocalSide::StepViewStyle()
{
    // Only the current list changes; other tabs keep their style, while FViewStyle moves on.
    FViewStyle = NextViewStyle(FViewStyle);
    ApplyViewStyle(FCurrentList, FViewStyle);
}

void TLocalSide::SetViewStyle(int Style)
{
    FViewStyle = Style;
    ApplyViewStyle(FCurrentList, Style);
}

void TLocalSide::SetAllViewStyles(int Style)
{
    FViewStyle = Style;
    // Tabs without a pane are skipped.
    for (int i = 0; i < pgctrlLocal->count(); ++i)
        if (TCustomView* pane = ViewOfTab(i))
            ApplyViewStyle(pane->ListView(), Style);
}

void TLocalSide::CreateViewControls(QMenu* ViewMenu, QObject* PressWatcher)
{
    // The view button sits where the host bar has its own, before the stretch.
    if (QWidget* bar = pnlLocal->findChild<QWidget*>(QStringLiteral("pnlLocalTools"))) {
        // NewButton appends the button after the stretch. It is taken out and put back at
        // count()-1: with ten buttons and the stretch, that is index 10, just before the stretch.
        btnLocalView = FCommands.NewButton(TCommandId::LocalViewStyle, bar, QStringLiteral("Local"));
        auto* layout = static_cast<QBoxLayout*>(bar->layout());
        layout->removeWidget(btnLocalView);
        layout->insertWidget(std::max(0, layout->count() - 1), btnLocalView);
        // The panel's minimum width grows with the bar, so no button is cut off.
        pnlLocal->setMinimumWidth(std::max(pnlLocal->minimumWidth(), bar->sizeHint().width()));
        // The style's own picture: the themes carry theirs only as scalable images.
        btnLocalView->setIcon(FWindow.style()->standardIcon(QStyle::SP_FileDialogListView));
        btnLocalView->setPopupMode(QToolButton::MenuButtonPopup);
        btnLocalView->setMenu(ViewMenu);
        btnLocalView->installEventFilter(PressWatcher);
    }

    PopLocal = new QMenu(&FWindow);
    PopLocal->setObjectName(QStringLiteral("PopLocal"));
    QMenu* view = PopLocal->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("PopLocalView"));
    for (QAction* item : AddViewStyleItems(view, QStringLiteral("PopLocal")))
        connect(item, &QAction::triggered, this, [this, item] { ApplyViewStyle(FCurrentList, item->data().toInt()); });
    PopLocal->addSeparator();
    FCommands.AddToMenu(PopLocal, {TCommandId::PopLocalPaste});
    PopLocal->addSeparator();
    QMenu* create = PopLocal->addMenu(QStringLiteral("&New"));
    create->setObjectName(QStringLiteral("PopLocalNew"));
    FCommands.AddToMenu(create, {TCommandId::PopLocalCreateFolder});
    PopLocal->addSeparator();
    FCommands.AddToMenu(PopLocal, {TCommandId::PopLocalProperties});
}

void TLocalSide::PopEmptyAreaMenu(const QPoint& GlobalPos)
{
    // The View submenu's check follows the current list's style each time the menu opens.
    if (QMenu* view = PopLocal->findChild<QMenu*>(QStringLiteral("PopLocalView")))
        CheckViewStyleItems(view, ViewStyle());
    // Paste is enabled only when the clipboard holds file paths.
    FCommands.SetEnabled(TCommandId::PopLocalPaste,
                         !ReadClipboardFiles(QGuiApplication::clipboard()->mimeData()).Paths.isEmpty());
    PopLocal->popup(GlobalPos);
}

void TLocalSide::PrepareNewTabList(TCustomView* Pane)
{
    // The new list takes the side's style as the current list shows it.
    ApplyViewStyle(Pane->ListView(), ViewStyle());
    auto* local = qobject_cast<TLocalView*>(Pane);
    if (!local)
        return;
    QPointer<TLocalSide> self(this);
    // Only a TLocalView gets the empty-area menu, and the menu opens only while that pane is
    // current.
    local->OnEmptyAreaMenu = [self, local](const QPoint& GlobalPos) {
        if (self && local == self->FCurrentView)
            self->PopEmptyAreaMenu(GlobalPos);
    };
    // The new list takes the widths of the one shown until now.
    platform::UserRegistry registry;
    // The shown pane writes its widths to the store first, so the new list loads those widths. The
    // first tab loads whatever was stored before.
    if (auto* shown = qobject_cast<TLocalView*>(FCurrentView); shown && shown != local)
        shown->SaveColumnWidths(registry);
    local->LoadColumnWidths(registry);
}

void TLocalSide::SaveColumnWidths(platform::UserRegistry& Registry) const
{
    // Only the current tab's widths are kept, and only for a TLocalView.
    if (auto* local = qobject_cast<TLocalView*>(FCurrentView))
        local->SaveColumnWidths(Registry);
}

} // namespace ui
