#pragma once
// Geometry of the value combo: where its drop-down list opens and where the
// value is drawn in its face. Plain functions, tested as tables.
#include <QRect>

namespace controls {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TDropDownAlign { daLeft, daRight, daCenter };

struct PopupPlacement {
    QRect combo;           // the combo in screen coordinates
    QRect screen;          // the screen the combo is on
    int dropDownWidth = 0; // 0 or less: the combo's width
    int extraWidth = 2;
    int itemHeight = 16;
    int rows = 8;
    int extraHeight = 2;
    TDropDownAlign align = daLeft;
};

// The popup's screen rectangle: below the combo, or above it when it would
// cross the screen's bottom edge; moved left to end on the right edge; never
// above the screen's top. There is no clamp at the left edge.
QRect PopupRect(const PopupPlacement& p);

// Left of the value (image, then text) inside a value rectangle `width` wide.
int ValueLeft(TAlignment alignment, int width, int imageWidth, int textWidth);

} // namespace controls
