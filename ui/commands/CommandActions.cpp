/*
 * Builds one QAction per command-table row, owned by the window, and sends every trigger, whether
 * from a menu, a key or a pane's button, through Run to the handler bound for that row's id.
 * Construction must come first, because Action, AddToMenu, NewButton and the key methods all index
 * the actions it fills. Keys are split: InstallKeys sets the Always rows and clears the MenuOpen
 * rows. SetMenuOpenKeys gives a MenuOpen row its keys only while its menu is open, and
 * ClearMenuOpenKeys takes them away again.
 */
#include "ui/commands/CommandActions.h"

#include "ui/commands/ThemeIcon.h"

#include <QAction>
#include <QIcon>
#include <QLayout>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

namespace ui {

TCommandActions::TCommandActions(QWidget* Window) : QObject(Window), FWindow(Window)
{
    for (const TCommandRow& row : CommandTable()) {
        auto* action = new QAction(ThemeIcon(QLatin1String(row.Icon)), QString::fromUtf8(row.Caption), Window);
        action->setObjectName(QLatin1String(row.Name));
        if (*row.Hint)
            action->setToolTip(QString::fromUtf8(row.Hint));
        if (*row.IconText)
            action->setIconText(QString::fromUtf8(row.IconText));
        action->setCheckable(row.Has(cfCheckable));
        action->setIconVisibleInMenu(!row.Has(cfIconOnButtonOnly));
        action->setEnabled(!row.Has(cfStartsDisabled));
        // The array is indexed by id. An id with no row in the table keeps a null action.
        FActions[static_cast<std::size_t>(row.Id)] = action;
        // The id is captured by value, so each action runs its own row's handler, even one bound
        // after construction.
        connect(action, &QAction::triggered, this, [this, id = row.Id] { Run(id); });
    }
}

void TCommandActions::Bind(TCommandId Id, std::function<void()> Handler)
{
    // Binding again replaces the earlier handler, and an empty function unbinds the command.
    FHandlers[static_cast<std::size_t>(Id)] = std::move(Handler);
}

void TCommandActions::Run(TCommandId Id) const
{
    // A copy: the handler may bind another one, or end with the window.
    if (const std::function<void()> handler = FHandlers[static_cast<std::size_t>(Id)])
        handler();
}

void TCommandActions::AddToMenu(QMenu* Menu, std::initializer_list<TCommandId> Ids)
{
    for (TCommandId id : Ids) {
        QAction* action = Action(id);
        // Only an action still owned by the window is reparented. One already given to a menu
        // stays that menu's child when added to another.
        if (action->parent() == FWindow)
            action->setParent(Menu);
        Menu->addAction(action);
    }
}

QToolButton* TCommandActions::NewButton(TCommandId Id, QWidget* Bar, const QString& Side)
{
    const TCommandRow& row = CommandRow(Id);
    QAction* action = Action(Id);
    auto* button = new QToolButton(Bar);
    button->setObjectName(QLatin1String(row.Button));
    button->setIcon(action->icon());
    const QString hint = QString::fromUtf8(row.Hint);
    button->setToolTip(hint);
    // Both panes have the same buttons: a screen reader says whose each one is.
    button->setAccessibleName(Side.isEmpty() ? hint : Side + u' ' + hint);
    button->setAutoRaise(true);
    button->setEnabled(action->isEnabled());
    // The button keeps following the action's later enable changes, not just its state at
    // creation.
    connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
    // The button's own state decides, as a click on a disabled button does nothing.
    connect(button, &QToolButton::clicked, this, [this, Id] { Run(Id); });
    if (Bar->layout())
        Bar->layout()->addWidget(button);
    return button;
}

void TCommandActions::SetEnabled(TCommandId Id, bool On)
{
    Action(Id)->setEnabled(On);
}

void TCommandActions::InstallKeys()
{
    for (const TCommandRow& row : CommandTable())
        if (row.Scope == TKeyScope::Always)
            Action(row.Id)->setShortcuts(row.Keys);
    // Without this clear, MenuOpen keys left over from an open menu would keep firing with no menu
    // showing.
    ClearMenuOpenKeys();
}

void TCommandActions::SetMenuOpenKeys(QMenu* Menu)
{
    for (const TCommandRow& row : CommandTable())
        if (row.Scope == TKeyScope::MenuOpen && Menu->actions().contains(Action(row.Id)))
            Action(row.Id)->setShortcuts(row.Keys);
}

void TCommandActions::ClearMenuOpenKeys()
{
    for (const TCommandRow& row : CommandTable())
        if (row.Scope == TKeyScope::MenuOpen)
            Action(row.Id)->setShortcut(QKeySequence());
}

} // namespace ui
