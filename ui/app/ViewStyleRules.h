#pragma once
// Rules of the view-style buttons and menus and of the toolbar grip, without widgets.
#include "ui/app/WindowPlacement.h"

#include <array>

namespace ui {

// The four view styles' menu captions, in style order (large icons .. details).
extern const std::array<const char*, 4> ViewStyleCaptions;

// A view button's click: its position advances 0, 1, 2, 3 and back to 0.
int NextViewStyle(int Tag);

// The check of each of the four radio items for a list showing Style
// (none is checked for a style out of range).
std::array<bool, 4> ViewStyleChecks(int Style);

// The grip under the toolbar is dragged with the left button: Y is the pointer's
// position relative to the grip, Height the toolbar's. A large toolbar dragged
// above the small height becomes small, a small one dragged past the large height
// becomes large; anything else leaves the layout.
enum class TToolbarChange { None, ToSmall, ToLarge };
TToolbarChange ToolbarGripMoved(bool Large, int Height, int Y, const TToolbarMetrics& Metrics);

} // namespace ui
