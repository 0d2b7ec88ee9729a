/*
 * Lays out a flat toolbar button and derives a few of its drawing details. LayoutButton centres
 * the image and caption across the button, then places them along it, working out the margin and
 * spacing when they are automatic (-1). The other helpers strip accelerator marks, list the
 * drop-down arrow's pixels and size the separator mark.
 */
#include "controls/widgets/ExplorerButtonLayout.h"

namespace controls {

ButtonLayoutResult LayoutButton(const ButtonLayoutInput& in)
{
    // The drop-down arrow's strip at the right is taken off the width that both axes share.
    const int availW = in.client.width() - in.arrowWidth;
    const int availH = in.client.height();
    QSize g = in.image.isValid() ? in.image : QSize(0, 0);
    QSize t = in.caption.isValid() ? in.caption : QSize(0, 0);
    const bool across = in.layout == blBitmapLeft || in.layout == blBitmapRight;

    // A popup mark without the split style widens the caption by 9 when there is no image or the
    // image is on the left, and otherwise widens the image by 6.
    if (in.popupMark && in.style != bsSplitMenu) {
        if (g.width() == 0 || g.height() == 0 || in.layout == blBitmapLeft)
            t.rwidth() += 9;
        else if (g.width() > 0)
            g.rwidth() += 6;
    }

    QPoint img, text;
    if (across) {
        img.setY(availH / 2 - g.height() / 2);
        text.setY(availH / 2 - t.height() / 2);
    } else {
        img.setX(availW / 2 - g.width() / 2);
        text.setX(availW / 2 - t.width() / 2);
    }

    int s = in.spacing;
    // Spacing only separates two parts, so it is 0 when the image or the caption is missing. That
    // also keeps s from being -1 below in that case.
    if (t.width() == 0 || g.width() == 0)
        s = 0;
    const int length = across ? availW : availH;
    const int gLen = across ? g.width() : g.height();
    const int tLen = across ? t.width() : t.height();
    int margin = in.margin;
    // Both automatic: the free length is split in three. For example, length 60, image 16 and
    // caption 20 give (60-36)/3 = 8 for both margin and spacing.
    if (margin == -1 && s == -1) {
        margin = (length - (gLen + tLen)) / 3;
        s = margin;
    } else if (margin == -1) {
        // Margin automatic: the group is centred. For example, length 60 with 16 + 4 + 20 gives 30
        // - 20 = 10.
        margin = length / 2 - (gLen + s + tLen) / 2;
    } else if (s == -1) {
        s = (length - margin - gLen) / 2 - tLen / 2;
    }

    switch (in.layout) {
    case blBitmapTop:
        img.setY(margin);
        text.setY(img.y() + g.height() + s);
        break;
    case blBitmapBottom:
        img.setY(availH - margin - g.height());
        text.setY(img.y() - s - t.height());
        break;
    case blBitmapLeft:
        img.setX(margin);
        text.setX(img.x() + g.width() + s);
        break;
    case blBitmapRight:
        img.setX(availW - margin - g.width());
        text.setX(img.x() - s - t.width());
        break;
    }

    ButtonLayoutResult r;
    r.imagePos = img + in.client.topLeft();
    r.captionRect = QRect(text, t);
    r.margin = margin;
    r.spacing = s;
    return r;
}

QString StripAccelerators(const QString& caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A "&" in the last position fails the bound test and is copied. "A&&B" skips the first
        // "&", copies the second, and gives "A&B".
        if (caption[i] == u'&' && i + 1 < caption.size()) {
            ++i; // drop the mark; "&&" keeps the second "&"
        }
        out += caption[i];
    }
    return out;
}

std::vector<QPoint> PopupArrowPixels(QPoint p)
{
    std::vector<QPoint> pixels;
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 7 - 2 * row; ++k)
            pixels.emplace_back(p.x() + row + k, p.y() - 1 + row);
    return pixels;
}

int SeparatorLength(int height, int margin)
{
    int length = height - 4 * margin + 1;
    // Height 20 with margin 3 gives 20-12+1 = 9. Height 10 gives -1, which becomes 0.
    return length < 1 ? 0 : length;
}

} // namespace controls
