// TfrmMain: the view styles of the two sides' lists, the view buttons with their
// shared menu, the local list's menu for its empty area, the local list's column
// widths and the toolbar's two layouts with the grip that switches them.
#include "ui/app/MainWindow.h"

#include "platform/config/UserRegistry.h"
#include "ui/app/ToolbarGrip.h"
#include "ui/app/ViewStyleRules.h"
#include "ui/app/WindowPlacement.h"
#include "ui/commands/CommandActions.h"
#include "ui/views/DnDListView.h"
#include "ui/views/HostView.h"
#include "ui/views/LocalFileOps.h"
#include "ui/views/LocalView.h"
#include "ui/views/ShellItemMenu.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace ui {

namespace {

// Tells which widget was last pressed: the view buttons share one menu.
class TPressWatcher : public QObject {
public:
    TPressWatcher(QObject* Parent, std::function<void(QObject*)> OnPress)
        : QObject(Parent), FOnPress(std::move(OnPress))
    {
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::MouseButtonPress)
            FOnPress(Watched);
        return false;
    }

private:
    std::function<void(QObject*)> FOnPress;
};

const char* const ViewItemNames[4] = {"LargeIcons", "SmallIcons", "List", "Details"};

// Four radio items in style order, named Prefix + the style's name.
std::array<QAction*, 4> AddViewStyleItems(QMenu* Menu, const QString& Prefix)
{
    auto* group = new QActionGroup(Menu);
    group->setExclusive(true);
    std::array<QAction*, 4> items{};
    for (int style = 0; style < 4; ++style) {
        QAction* item = Menu->addAction(QLatin1String(ViewStyleCaptions[style]));
        item->setObjectName(Prefix + QLatin1String(ViewItemNames[style]));
        item->setCheckable(true);
        item->setData(style);
        group->addAction(item);
        items[style] = item;
    }
    return items;
}

void CheckViewStyleItems(QMenu* Menu, int Style)
{
    const std::array<bool, 4> checks = ViewStyleChecks(Style);
    int style = 0;
    for (QAction* item : Menu->actions())
        if (item->isCheckable() && style < 4)
            item->setChecked(checks[style++]);
}

} // namespace

// ---------------------------------------------------------------- view styles

void TfrmMain::CreateViewControls()
{
    // The local bar's view button sits where the host bar has its own, before the stretch.
    if (QWidget* bar = pnlLocal->findChild<QWidget*>(QStringLiteral("pnlLocalTools"))) {
        btnLocalView = FCommands->NewButton(TCommandId::LocalViewStyle, bar);
        auto* layout = static_cast<QBoxLayout*>(bar->layout());
        layout->removeWidget(btnLocalView);
        layout->insertWidget(std::max(0, layout->count() - 1), btnLocalView);
        pnlLocal->setMinimumWidth(std::max(pnlLocal->minimumWidth(), bar->sizeHint().width()));
    }
    PopViewStyle = new QMenu(this);
    PopViewStyle->setObjectName(QStringLiteral("PopViewStyle"));
    for (QAction* item : AddViewStyleItems(PopViewStyle, QStringLiteral("PopViewStyle")))
        connect(item, &QAction::triggered, this, [this, item] { SetViewStyle(FViewMenuLocal, item->data().toInt()); });
    connect(PopViewStyle, &QMenu::aboutToShow, this, [this] { PopViewStylePopup(); });
    auto* watcher = new TPressWatcher(this, [this](QObject* Pressed) { FViewMenuLocal = Pressed == btnLocalView; });
    for (QToolButton* button : {btnLocalView, btnHostView}) {
        if (!button)
            continue;
        // The style's own picture: the themes carry theirs only as scalable images.
        button->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setMenu(PopViewStyle);
        button->installEventFilter(watcher);
    }
    FCommands->Bind(TCommandId::LocalViewStyle, [this] { btnViewClick(true); });
    FCommands->Bind(TCommandId::HostViewStyle, [this] { btnViewClick(false); });

    PopLocal = new QMenu(this);
    PopLocal->setObjectName(QStringLiteral("PopLocal"));
    QMenu* view = PopLocal->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("PopLocalView"));
    for (QAction* item : AddViewStyleItems(view, QStringLiteral("PopLocal")))
        connect(item, &QAction::triggered, this, [this, item] { ApplyViewStyle(FCurrentLocalList, item->data().toInt()); });
    PopLocal->addSeparator();
    PopLocal->addAction(Command(TCommandId::PopLocalPaste));
    FCommands->Bind(TCommandId::PopLocalPaste, [this] {
        if (FCurrentLocalView)
            FCurrentLocalView->PasteFromClipboard();
    });
    PopLocal->addSeparator();
    QMenu* create = PopLocal->addMenu(QStringLiteral("&New"));
    create->setObjectName(QStringLiteral("PopLocalNew"));
    create->addAction(Command(TCommandId::PopLocalCreateFolder));
    FCommands->Bind(TCommandId::PopLocalCreateFolder, [this] {
        if (FCurrentLocalView)
            FCurrentLocalView->CreateFolder("", true);
    });
    PopLocal->addSeparator();
    PopLocal->addAction(Command(TCommandId::PopLocalProperties));
    FCommands->Bind(TCommandId::PopLocalProperties, [this] {
        // The properties of the folder the list shows.
        if (auto* pane = qobject_cast<TLocalView*>(FCurrentLocalView); pane && !pane->ListedFolder().empty())
            ShowItemProperties({QString::fromStdString(pane->ListedFolder())}, FCurrentLocalList);
    });
    // The Local menu's Properties is the same command.
    connect(Command(TCommandId::LocalProperties), &QAction::triggered, Command(TCommandId::PopLocalProperties),
            &QAction::trigger);

    // The lists made before the stored styles were read take them now; an
    // automation chooser keeps its details.
    if (AutomationMode)
        FLocalViewStyle = FHostViewStyle = vsReport;
    for (int i = 0; i < pgctrlLocal->count(); ++i)
        if (TCustomView* pane = LocalViewOfTab(i))
            ApplyViewStyle(pane->ListView(), FLocalViewStyle);
    for (int i = 0; i < pgctrlHost->count(); ++i)
        if (THostView* pane = HostViewOfTab(i))
            ApplyViewStyle(pane->ListView(), FHostViewStyle);

    // The grip: a row of its own under the toolbar.
    addToolBarBreak(Qt::TopToolBarArea);
    auto* gripBar = new QToolBar(QStringLiteral("Toolbar size"), this);
    gripBar->setObjectName(QStringLiteral("pnlGripBar"));
    gripBar->setMovable(false);
    gripBar->setFloatable(false);
    gripBar->setContextMenuPolicy(Qt::PreventContextMenu);
    gripBar->setContentsMargins(0, 0, 0, 0);
    gripBar->layout()->setContentsMargins(0, 0, 0, 0);
    gripBar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; padding: 0px; spacing: 0px; }"));
    auto* grip = new TToolbarGrip(gripBar);
    grip->setObjectName(QStringLiteral("BarMoveTool"));
    grip->setToolTip(QStringLiteral("Drag to change the size of the toolbar buttons"));
    grip->OnDrag = [this](int Y) { BarMoveToolMouseMove(Y); };
    gripBar->addWidget(grip);
    addToolBar(Qt::TopToolBarArea, gripBar);
    BarMoveTool = grip;
    if (AutomationMode)
        gripBar->hide();
}

int TfrmMain::CurrentViewStyle(bool Local) const
{
    auto* list = qobject_cast<TDnDListView*>(Local ? FCurrentLocalList : FCurrentHostList);
    if (!list)
        return Local ? FLocalViewStyle : FHostViewStyle;
    return list->ViewStyle();
}

void TfrmMain::ApplyViewStyle(QAbstractItemView* List, int Style)
{
    if (auto* list = qobject_cast<TDnDListView*>(List))
        list->SetViewStyle(TViewStyle(Style));
}

void TfrmMain::btnViewClick(bool Local)
{
    int& tag = Local ? FLocalViewStyle : FHostViewStyle;
    tag = NextViewStyle(tag);
    ApplyViewStyle(Local ? FCurrentLocalList : FCurrentHostList, tag);
}

void TfrmMain::SetViewStyle(bool Local, int Style)
{
    (Local ? FLocalViewStyle : FHostViewStyle) = Style;
    ApplyViewStyle(Local ? FCurrentLocalList : FCurrentHostList, Style);
}

void TfrmMain::PopViewStylePopup() { CheckViewStyleItems(PopViewStyle, CurrentViewStyle(FViewMenuLocal)); }

void TfrmMain::PopLocalPopup(const QPoint& GlobalPos)
{
    if (QMenu* view = PopLocal->findChild<QMenu*>(QStringLiteral("PopLocalView")))
        CheckViewStyleItems(view, CurrentViewStyle(true));
    if (QAction* paste = Command(TCommandId::PopLocalPaste))
        paste->setEnabled(!ReadClipboardFiles(QGuiApplication::clipboard()->mimeData()).Paths.isEmpty());
    PopLocal->popup(GlobalPos);
}

void TfrmMain::PrepareNewTabList(bool Local, TCustomView* Pane)
{
    if (!Pane)
        return;
    ApplyViewStyle(Pane->ListView(), CurrentViewStyle(Local));
    auto* local = Local ? qobject_cast<TLocalView*>(Pane) : nullptr;
    if (!local)
        return;
    QPointer<TfrmMain> self(this);
    local->OnEmptyAreaMenu = [self, local](const QPoint& GlobalPos) {
        if (self && local == self->FCurrentLocalView)
            self->PopLocalPopup(GlobalPos);
    };
    // The new list takes the widths of the one shown until now.
    platform::UserRegistry registry;
    if (auto* shown = qobject_cast<TLocalView*>(FCurrentLocalView); shown && shown != local)
        shown->SaveColumnWidths(registry);
    local->LoadColumnWidths(registry);
}

// ---------------------------------------------------------------- toolbar

void TfrmMain::ApplyToolbarLayout(bool Large)
{
    const TToolbarMetrics metrics = ToolbarMetrics(logicalDpiY());
    pnlToolBar->setToolButtonStyle(Large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    pnlToolBar->setIconSize(Large ? QSize(32, 32) : QSize(22, 22));
    pnlToolBar->setFixedHeight(Large ? metrics.LargeHeight : metrics.SmallHeight);
    const QSize button = Large ? QSize(metrics.LargeButtonWidth, metrics.LargeHeight - 4)
                               : QSize(metrics.SmallButtonWidth, 30);
    // The captions say what the hints would: no tooltips over the large buttons.
    if (!FToolbarTips)
        FToolbarTips = new TToolTipBlocker(this);
    FToolbarTips->Blocking = Large;
    for (QAction* action : pnlToolBar->actions()) {
        auto* tool = qobject_cast<QToolButton*>(pnlToolBar->widgetForAction(action));
        if (!tool)
            continue;
        tool->setMinimumSize(button);
        tool->setMaximumHeight(button.height());
        tool->removeEventFilter(FToolbarTips);
        tool->installEventFilter(FToolbarTips);
    }
}

void TfrmMain::BarMoveToolMouseMove(int Y)
{
    const TToolbarMetrics metrics = ToolbarMetrics(logicalDpiY());
    const bool large = Command(TCommandId::LargeToolbar)->isChecked();
    switch (ToolbarGripMoved(large, pnlToolBar->height(), Y, metrics)) {
    case TToolbarChange::ToSmall:
        Command(TCommandId::LargeToolbar)->setChecked(false); // the menu check applies the layout
        pnlToolBar->update();
        break;
    case TToolbarChange::ToLarge:
        Command(TCommandId::LargeToolbar)->setChecked(true);
        break;
    case TToolbarChange::None:
        break;
    }
}

} // namespace ui
