// TfrmMain: the view styles of the two sides' lists, the view buttons with their
// shared menu, the local list's menu for its empty area, the local list's column
// widths and the toolbar's two layouts with the grip that switches them.
#include "ui/app/MainWindow.h"

#include "platform/config/UserRegistry.h"
#include "ui/app/HostSide.h"
#include "ui/app/LocalSide.h"
#include "ui/app/SideHelpers.h"
#include "ui/app/ToolbarGrip.h"
#include "ui/app/ViewStyleRules.h"
#include "ui/app/WindowPlacement.h"
#include "ui/commands/CommandActions.h"
#include "ui/model/Pace.h"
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
#include <QScreen>
#include <QTimer>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace ui {

namespace {

// Tells which widget was last pressed: the view buttons share one menu.
class TPressWatcher : public QObject {
public:
    TPressWatcher(QObject* Parent, std::function<void(QObject*)> OnPress)
        : QObject(Parent),
          FOnPress(std::move(OnPress))
    {}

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

} // namespace

// ---------------------------------------------------------------- view styles

void TfrmMain::CreateViewControls()
{
    PopViewStyle = new QMenu(this);
    PopViewStyle->setObjectName(QStringLiteral("PopViewStyle"));
    for (QAction* item : AddViewStyleItems(PopViewStyle, QStringLiteral("PopViewStyle")))
        connect(item, &QAction::triggered, this, [this, item] { SetViewStyle(FViewMenuLocal, item->data().toInt()); });
    connect(PopViewStyle, &QMenu::aboutToShow, this, [this] { PopViewStylePopup(); });
    auto* watcher =
        new TPressWatcher(this, [this](QObject* Pressed) { FViewMenuLocal = Pressed == FLocal->ViewButton(); });
    FLocal->CreateViewControls(PopViewStyle, watcher);
    // The style's own picture: the themes carry theirs only as scalable images.
    QToolButton* hostButton = FHost->ViewButton();
    hostButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    hostButton->setPopupMode(QToolButton::MenuButtonPopup);
    hostButton->setMenu(PopViewStyle);
    hostButton->installEventFilter(watcher);

    // An automation chooser's lists show their details.
    if (AutomationMode) {
        FLocal->SetAllViewStyles(vsReport);
        FHost->SetAllViewStyles(vsReport);
    }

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
    return Local ? FLocal->ViewStyle() : FHost->ViewStyle();
}

void TfrmMain::SetViewStyle(bool Local, int Style)
{
    if (Local)
        FLocal->SetViewStyle(Style);
    else
        FHost->SetViewStyle(Style);
}

void TfrmMain::PopViewStylePopup()
{
    CheckViewStyleItems(PopViewStyle, CurrentViewStyle(FViewMenuLocal));
}

// ---------------------------------------------------------------- toolbar

void TfrmMain::ApplyToolbarLayout(bool Large)
{
    const TToolbarMetrics metrics = ToolbarMetrics(logicalDpiY());
    pnlToolBar->setToolButtonStyle(Large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    pnlToolBar->setIconSize(Large ? QSize(32, 32) : QSize(22, 22));
    pnlToolBar->setFixedHeight(Large ? metrics.LargeHeight : metrics.SmallHeight);
    const QSize button =
        Large ? QSize(metrics.LargeButtonWidth, metrics.LargeHeight - 4) : QSize(metrics.SmallButtonWidth, 30);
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


// Each change of the window (a status text, a button enabled, the busy panel shown
// or hidden) asks for a paint of the window's changed parts. While a folder tree is
// read these come every few milliseconds, and painting each one held up the next
// command to the server. The changes are kept and painted together, at most once a
// frame of the screen: what shows on the screen is what it would have shown.
bool TfrmMain::event(QEvent* Event)
{
    if (Event->type() == SecondPassEvent()) {
        RunSecondPass();
        FRun->StartWatch();
        return true;
    }
    if (Event->type() == QEvent::UpdateRequest) {
        const QScreen* shown = screen();
        const qreal rate = shown && shown->refreshRate() >= 1 ? shown->refreshRate() : 60;
        const int frameMs = std::clamp(int(1000 / rate), 1, 50);
        // The clock is read once: read again, the wait could go negative.
        const int wait = PaceWait(FLastPaint.isValid() ? FLastPaint.elapsed() : -1, frameMs);
        if (wait > 0) {
            if (!FPaintPace) {
                FPaintPace = new QTimer(this);
                FPaintPace->setSingleShot(true);
                FPaintPace->setTimerType(Qt::PreciseTimer);
                connect(FPaintPace, &QTimer::timeout, this, [this] {
                    QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
                });
            }
            if (!FPaintPace->isActive())
                FPaintPace->start(wait);
            return true;
        }
        FLastPaint.start();
    }
    return QMainWindow::event(Event);
}

} // namespace ui
