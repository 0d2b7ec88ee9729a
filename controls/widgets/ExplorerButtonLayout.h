#pragma once
// Layout of the flat toolbar button: where its image and caption go, the
// automatic margin, the drop-down arrow's pixels. Plain functions, no widgets.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

namespace controls {

enum TButtonLayout { blBitmapTop, blBitmapBottom, blBitmapLeft, blBitmapRight };
enum TButtonStyle { bsNormal, bsDivider, bsSplitMenu };

struct ButtonLayoutInput {
    QRect client;           // after the bevel inset and the pressed offset
    int arrowWidth = 0;     // 11 in the split style
    QSize image;            // natural size of the image list, (0, 0) without one
    QSize caption;          // measured caption, (0, 0) when not shown
    bool popupMark = false; // the popup-mark option is set
    TButtonStyle style = bsNormal;
    TButtonLayout layout = blBitmapTop;
    int margin = -1;
    int spacing = 4;
};

struct ButtonLayoutResult {
    QPoint imagePos;   // offset by the client rectangle's corner
    QRect captionRect; // in the button's coordinates, not offset
    int margin = -1;   // the margin to keep (the automatic one once computed)
    int spacing = 0;
};

ButtonLayoutResult LayoutButton(const ButtonLayoutInput& in);

// The caption without accelerator marks: "&" is dropped, "&&" becomes "&",
// and a "&" in the last position stays.
QString StripAccelerators(const QString& caption);

// The pixels of the drop-down arrow anchored at p: 7, 5, 3 and 1 pixels in the
// row above p, p's row and the two rows below, each row one column further right.
std::vector<QPoint> PopupArrowPixels(QPoint p);

// Length of the separator mark of a button `height` high, none below 1.
int SeparatorLength(int height, int margin);

} // namespace controls
