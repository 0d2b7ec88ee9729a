#pragma once
// Where a window's help button goes: at the right end of its menu bar when it
// has one, else in the top-right corner of the window, as Linux desktops put a
// window's help entry. A window without a title bar gets none (empty).
#include <QRect>
#include <QSize>

namespace controls {

QRect HelpButtonRect(QSize client, QSize button, bool hasTitleBar, bool inMenuBar);

} // namespace controls
