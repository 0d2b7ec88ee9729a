#pragma once
// Which pane operation a key on the list stands for.
#include <Qt>

namespace ui {

enum class TPaneKeyAction {
    None, // the key goes on to the list unchanged
    ShowProperties,
    Open,
    Delete,
    DeleteWithoutConfirm,
    InvertSelection,
    SelectAll,
    Copy,
    Paste,
    Cut,
    ContextMenu,
    Rename,
    Refresh,
    UpLevel,
};

struct TPaneKeyState {
    bool Editing = false; // a caption is being edited in place
    bool HasSelection = false;
    bool HasFocusedRow = false;
};

TPaneKeyAction PaneKeyAction(int Key, Qt::KeyboardModifiers Modifiers, const TPaneKeyState& State);

} // namespace ui
