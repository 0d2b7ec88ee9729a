#include "controls/widgets/ViewComboGeometry.h"

namespace controls {

QRect PopupRect(const PopupPlacement& p)
{
    int width = p.dropDownWidth > 0 ? p.extraWidth + p.dropDownWidth : p.combo.width();
    int height = p.itemHeight * p.rows + p.extraHeight;
    int left = p.combo.left();
    int top = p.combo.top() + p.combo.height();
    if (p.align == daRight)
        left -= width - p.combo.width();
    else if (p.align == daCenter)
        left -= (width - p.combo.width()) / 2;
    const int screenRight = p.screen.left() + p.screen.width();
    const int screenBottom = p.screen.top() + p.screen.height();
    if (screenRight < left + width)
        left = screenRight - width;
    if (screenBottom < top + height)
        top = p.combo.top() - height;
    if (top < p.screen.top())
        top = p.screen.top();
    return QRect(left, top, width, height);
}

int ValueLeft(TAlignment alignment, int width, int imageWidth, int textWidth)
{
    switch (alignment) {
    case taRightJustify:
        return width - imageWidth - textWidth - 6;
    case taCenter:
        return (width - imageWidth - 2 - textWidth) / 2;
    default:
        return 4;
    }
}

} // namespace controls
