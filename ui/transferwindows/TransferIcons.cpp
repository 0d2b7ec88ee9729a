/*
 * Draws the transfer lists' 16-pixel icons at run time with QPainter. A kind icon is a sheet or
 * folder with an up or down arrow; a state icon is a coloured disc with a white mark. Each public
 * function builds its whole set once, on its first call, in a function-local static array. After
 * that it returns the entry indexed by its argument and falls back to entry 0 for any value out of
 * range.
 */
#include "ui/transferwindows/TransferIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace ui {

namespace {

constexpr int Side = 16;

QPixmap Blank()
{
    QPixmap p(Side, Side);
    // The pixmap is transparent, so only the drawn shapes show over the row's background.
    p.fill(Qt::transparent);
    return p;
}

void DrawArrow(QPainter& P, bool Up, const QColor& Colour)
{
    QPainterPath path;
    // The arrow sits at the icon's lower right, over the sheet or folder. It is a triangle 9 wide
    // with its tip at top (up) or at bottom (down), plus a 3-wide stem on the flat side.
    const double x = 10.5, top = 7, bottom = 15.5;
    if (Up) {
        path.moveTo(x, top);
        path.lineTo(x + 4.5, top + 4.5);
        path.lineTo(x - 4.5, top + 4.5);
    } else {
        path.moveTo(x, bottom);
        path.lineTo(x + 4.5, bottom - 4.5);
        path.lineTo(x - 4.5, bottom - 4.5);
    }
    path.closeSubpath();
    P.setPen(Qt::NoPen);
    P.setBrush(Colour);
    P.drawPath(path);
    // The stem reaches past the triangle's base: up, the base is at 11.5 and the stem starts at
    // 11; down, the base is at 11 and the stem runs 7.5 to 12.
    P.drawRect(QRectF(x - 1.5, Up ? top + 4 : top + 0.5, 3, 4.5));
}

QIcon MakeKind(int Kind)
{
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Kind packs two choices: 2 and 3 are folders, and odd values point up. For example, 3 gives
    // an up arrow over a folder and 0 a down arrow over a sheet.
    const bool folder = Kind >= 2, up = Kind % 2 == 1;
    p.setPen(QPen(QColor(90, 90, 90), 1));
    if (folder) {
        p.setBrush(QColor(240, 200, 90));
        // The folder is a body with a small tab above its left side.
        p.drawRect(QRectF(1.5, 4.5, 11, 8));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
    } else {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 1.5, 8, 11));
        p.drawLine(QPointF(4.5, 4.5), QPointF(8.5, 4.5));
        p.drawLine(QPointF(4.5, 6.5), QPointF(8.5, 6.5));
    }
    // Up arrows are orange and down arrows blue.
    DrawArrow(p, up, up ? QColor(200, 90, 20) : QColor(30, 110, 200));
    return QIcon(pm);
}

QIcon MakeState(int State)
{
    // There is one colour per state, in TransferStateIcon's order. A state out of range is
    // coloured with the first, grey.
    static const std::array<QColor, 5> Colours = {QColor(150, 150, 150), QColor(30, 110, 200), QColor(40, 160, 60),
                                                  QColor(220, 150, 30), QColor(210, 40, 40)};
    QPixmap pm = Blank();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = Colours[static_cast<size_t>(State >= 0 && State < 5 ? State : 0)];
    p.setPen(QPen(c.darker(130), 1));
    p.setBrush(c);
    p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
    // The marks are drawn in white over the disc. The play mark is the only filled one, so it
    // drops this pen.
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (State) {
    case 1: // running: a play mark
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(6.8, 5.8), QPointF(10.5, 8), QPointF(6.8, 10.2)}));
        break;
    case 2: // done: a tick
        p.drawPolyline(QPolygonF({QPointF(5.8, 8.2), QPointF(7.4, 9.8), QPointF(10.4, 6.4)}));
        break;
    case 3: // cancelled: a bar
        p.drawLine(QPointF(5.8, 8), QPointF(10.2, 8));
        break;
    case 4: // failed: a cross
        p.drawLine(QPointF(6, 6), QPointF(10, 10));
        p.drawLine(QPointF(10, 6), QPointF(6, 10));
        break;
    default:
        break;
    }
    return QIcon(pm);
}

} // namespace

QIcon TransferKindIcon(int StateImage)
{
    // The set is built on the first call, not at program start.
    static const std::array<QIcon, 4> Icons = {MakeKind(0), MakeKind(1), MakeKind(2), MakeKind(3)};
    // Indexes outside 0..3 fall back to 0.
    return Icons[static_cast<size_t>(StateImage >= 0 && StateImage < 4 ? StateImage : 0)];
}

// Built the same way as the kind icons. States outside 0..4 get icon 0, a plain grey disc with no
// mark.
QIcon TransferStateIcon(int State)
{
    static const std::array<QIcon, 5> Icons = {MakeState(0), MakeState(1), MakeState(2), MakeState(3), MakeState(4)};
    return Icons[static_cast<size_t>(State >= 0 && State < 5 ? State : 0)];
}

} // namespace ui
