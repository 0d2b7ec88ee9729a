// The main window's keys and pointer: the shortcuts of the Edit, Local and Host
// menus, which exist only while their menu is open (so Del, F2, F5, Ctrl+A and
// the rest reach the lists' own key handling the rest of the time), the fixed
// shortcuts of the other items, Ctrl+E, Ctrl+N and Ctrl+K going to the local or
// the host command by which list has the focus, the wheel focusing the control
// under the pointer, the host list's busy cursor and the mask buttons' right-button menu.
#include "ui/app/MainWindow.h"

#include "ui/app/HostSide.h"

#include "ui/app/LocalSide.h"

#include "ui/commands/CommandActions.h"
#include "ui/services/MainServiceRules.h"
#include "ui/views/HostView.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

namespace ui {

void TfrmMain::InstallKeys()
{
    FCommands->InstallKeys();
    for (const char* name : {"mnuEdit", "mnuLocal", "mnuHost"})
        if (QMenu* menu = findChild<QMenu*>(QLatin1String(name))) {
            // Connected after the menus' own handlers: the Host menu's enables are computed first.
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { FCommands->SetMenuOpenKeys(menu); });
            connect(menu, &QMenu::aboutToHide, this, [this] { ClearMenuShortcuts(); });
        }
    qApp->installEventFilter(this);
}

void TfrmMain::ClearMenuShortcuts()
{
    FCommands->ClearMenuOpenKeys();
}

bool TfrmMain::FormKeyDown(QKeyEvent* Event)
{
    if (!(Event->modifiers() & Qt::ControlModifier))
        return false;
    ClearMenuShortcuts();
    const TCtrlRoute route = RouteCtrlKey(Event->key(), CurrentLocalList() && CurrentLocalList()->hasFocus(),
                                          CurrentHostList() && CurrentHostList()->hasFocus());
    QAction* command = nullptr;
    const bool local = route.Side == TPaneSide::Local;
    switch (route.Command) {
    case TCtrlCommand::EditWith:
        command = Command(local ? TCommandId::LocalEditNotePad : TCommandId::HostEditNotePad);
        break;
    case TCtrlCommand::NewFolder:
        command = Command(local ? TCommandId::LocalNewFolder : TCommandId::HostNewFolder);
        break;
    case TCtrlCommand::Mask:
        command = Command(local ? TCommandId::LocalMask : TCommandId::HostMask);
        break;
    case TCtrlCommand::None:
        break;
    }
    if (!command)
        return false;
    command->trigger(); // a disabled item does nothing, as its menu would
    return true;
}

bool TfrmMain::FormMouseWheel(QWidget* Target)
{
    // The control the user can tab to under the pointer; a list's viewport stands for its list.
    QWidget* control = Target;
    while (control && !(control->focusPolicy() & Qt::TabFocus)) {
        if (control->isWindow())
            return false;
        control = control->parentWidget();
    }
    if (!control || !control->isEnabled() || control->hasFocus())
        return false;
    control->setFocus(Qt::MouseFocusReason);
    return true;
}

bool TfrmMain::btnMaskMouseDown(QWidget* Target, QMouseEvent* Event)
{
    // A right-button press on a mask button pops its side's mask menu at the button's lower left.
    auto* button = qobject_cast<QToolButton*>(Target);
    if (Event->button() != Qt::RightButton || !button
        || (button != FLocal->MaskButton() && button != FHost->MaskButton()) || !button->menu())
        return false;
    button->menu()->popup(button->mapToGlobal(button->rect().bottomLeft()));
    return true;
}

bool TfrmMain::eventFilter(QObject* Watched, QEvent* Event)
{
    const QEvent::Type type = Event->type();
    if (type != QEvent::KeyPress && type != QEvent::Wheel && type != QEvent::MouseMove && type != QEvent::Enter
        && type != QEvent::MouseButtonPress)
        return QMainWindow::eventFilter(Watched, Event);
    auto* widget = qobject_cast<QWidget*>(Watched);
    // Only this window's own controls: menus and dialogs are windows of their own.
    if (!widget || widget->window() != this)
        return QMainWindow::eventFilter(Watched, Event);
    switch (type) {
    case QEvent::KeyPress:
        return FormKeyDown(static_cast<QKeyEvent*>(Event));
    case QEvent::Wheel:
        return FormMouseWheel(widget);
    case QEvent::MouseButtonPress:
        return btnMaskMouseDown(widget, static_cast<QMouseEvent*>(Event));
    default: {
        // A host list, or its viewport.
        auto* list = qobject_cast<QAbstractItemView*>(widget);
        if (!list)
            list = qobject_cast<QAbstractItemView*>(widget->parentWidget());
        if (list && FHost->Tabs()->indexOf(list->parentWidget()) >= 0)
            FHost->ListMouseMove();
        return false;
    }
    }
}

} // namespace ui
