#pragma once
// Makes sure file-type and folder icons can be found: a session without a desktop
// platform theme (offscreen, bare X servers) names no icon theme and searches no
// system folders. Then the XDG data folders are searched and Adwaita is used.
namespace ui {

void EnsureIconTheme();

} // namespace ui
