#pragma once
// The actions of the command table: one QAction per row, named, captioned and
// keyed by it, shared by the menus, the toolbar, the panes' buttons and the
// pop-ups. The side that owns a command binds its handler; the sides' state
// refreshes enable the commands by the rows' rules.
#include "ui/commands/CommandTable.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QToolButton;
class QWidget;

namespace ui {

class TCommandActions : public QObject {
public:
    // The actions are children of Window, where the tests and the automation find them by name.
    explicit TCommandActions(QWidget* Window);

    QAction* Action(TCommandId Id) const { return FActions[static_cast<std::size_t>(Id)]; }
    QAction* operator[](TCommandId Id) const { return Action(Id); }
    // Runs Handler when the command is chosen, by whatever shows it.
    void Bind(TCommandId Id, std::function<void()> Handler);
    // Runs the command's handler (none bound: nothing).
    void Run(TCommandId Id) const;
    // Adds the commands to Menu, in order; an action not yet in a menu becomes the
    // menu's child (where a look-up within the menu finds it).
    void AddToMenu(QMenu* Menu, std::initializer_list<TCommandId> Ids);
    // A button on a pane's tool bar (its layout takes it) that shows the command: the
    // row's icon and hint, enabled with the action, choosing the action when clicked.
    // Side ("Local", "Remote") leads the accessible name of a pane's button.
    QToolButton* NewButton(TCommandId Id, QWidget* Bar, const QString& Side = {});
    // Enables each command whose rule Enables answers (std::nullopt: a rule of
    // another state, left as it is).
    template <class F>
    void ApplyRules(F Enables)
    {
        for (const TCommandRow& row : CommandTable())
            if (const auto on = Enables(row.Rule))
                SetEnabled(row.Id, *on);
    }
    void SetEnabled(TCommandId Id, bool On);

    // The keys: those of the Always rows now; those of the MenuOpen rows only while
    // their menu is open.
    void InstallKeys();
    void SetMenuOpenKeys(QMenu* Menu);
    void ClearMenuOpenKeys();

private:
    QWidget* FWindow;
    std::array<QAction*, static_cast<std::size_t>(TCommandId::Count)> FActions{};
    std::array<std::function<void()>, static_cast<std::size_t>(TCommandId::Count)> FHandlers;
};

} // namespace ui
