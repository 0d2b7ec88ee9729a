/*
 * Maps a key press on a pane's list, its modifiers and the pane's state to one pane action, or to
 * None so the key reaches the list. While a caption is being edited, every key gives None so the
 * editor keeps all keys. Open needs a focused row and Delete needs a selection, while the Ctrl
 * letters, Alt+Enter and Backspace do not look at the state.
 */
#include "ui/model/PaneKeyMap.h"

namespace ui {

TPaneKeyAction PaneKeyAction(int Key, Qt::KeyboardModifiers Modifiers, const TPaneKeyState& State)
{
    if (State.Editing)
        return TPaneKeyAction::None;
    const bool alt = Modifiers & Qt::AltModifier;
    const bool ctrl = Modifiers & Qt::ControlModifier;
    const bool shift = Modifiers & Qt::ShiftModifier;
    // True only when no Alt, Ctrl, Shift or Meta is held; Menu, F2 and F5 act only then, so
    // Shift+F5 gives None.
    const bool none = !(Modifiers & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier));
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (alt)
            return TPaneKeyAction::ShowProperties;
        // Alt wins over any other modifier, so Alt+Enter shows properties even with no focused
        // row; Ctrl+Enter still opens.
        return State.HasFocusedRow ? TPaneKeyAction::Open : TPaneKeyAction::None;
    case Qt::Key_Delete:
        if (!State.HasSelection)
            return TPaneKeyAction::None;
        return shift ? TPaneKeyAction::DeleteWithoutConfirm : TPaneKeyAction::Delete;
    case Qt::Key_A:
        // Ctrl+Shift+A is checked first, since the plain Ctrl test below would also match it;
        // Ctrl+Shift+C still copies.
        if (ctrl && shift)
            return TPaneKeyAction::InvertSelection;
        return ctrl ? TPaneKeyAction::SelectAll : TPaneKeyAction::None;
    case Qt::Key_C:
        return ctrl ? TPaneKeyAction::Copy : TPaneKeyAction::None;
    case Qt::Key_V:
        return ctrl ? TPaneKeyAction::Paste : TPaneKeyAction::None;
    case Qt::Key_X:
        return ctrl ? TPaneKeyAction::Cut : TPaneKeyAction::None;
    case Qt::Key_Menu:
        return none ? TPaneKeyAction::ContextMenu : TPaneKeyAction::None;
    case Qt::Key_F2:
        return none ? TPaneKeyAction::Rename : TPaneKeyAction::None;
    case Qt::Key_F5:
        return none ? TPaneKeyAction::Refresh : TPaneKeyAction::None;
    case Qt::Key_Backspace:
        // Backspace goes up a level whatever modifiers are held.
        return TPaneKeyAction::UpLevel;
    default:
        return TPaneKeyAction::None;
    }
}

} // namespace ui
