/*
 * Places the help button in a window's top-right corner, inset by 2 pixels.
 */
#include "controls/widgets/HelpButtonGeometry.h"

namespace controls {

QRect HelpButtonRect(QSize client, QSize button, bool hasTitleBar, bool inMenuBar)
{
    if (!hasTitleBar || button.isEmpty())
        return QRect();
    if (inMenuBar)
        return QRect(QPoint(0, 0), button); // the menu bar's corner places it
    const int margin = 2;
    // For a client 400 wide and a 24x24 button, the result is (374, 2, 24, 24).
    return QRect(client.width() - button.width() - margin, margin, button.width(), button.height());
}

} // namespace controls
