/*
 * Draws the companion's pictures with QPainter at run time. ProgramIcon paints the program mark at
 * 16, 32 and 48 pixels into one QIcon, and FileIcon and FolderIcon take the current style's
 * standard icons. LogoPixmap writes the name in bold italic, and AnimationFrame draws one frame of
 * the busy animation. Shapes are laid out as fractions of the target size, so any size works, and
 * every painted pixmap starts transparent.
 */
#include "Artwork.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

// A folder with a page flying out of it: the program's mark.
void PaintMark(QPainter& p, const QRectF& r)
{
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = r.width(), h = r.height();
    // The pen scales with the size: 1 px at 32 px, 0.5 px at 16 px.
    p.setPen(QPen(QColor(120, 80, 0), w / 32));
    p.setBrush(QColor(240, 190, 60));
    // The folder body spans from 35 % to 95 % of the height.
    p.drawRoundedRect(QRectF(r.left() + w * 0.05, r.top() + h * 0.35, w * 0.9, h * 0.6), w * 0.06, w * 0.06);
    p.setPen(QPen(QColor(30, 60, 120), w / 32));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(r.left() + w * 0.45, r.top() + h * 0.05, w * 0.4, h * 0.5));
    p.setBrush(QColor(30, 90, 200));
    // A triangle whose tip is at the left, beside the page.
    QPainterPath arrow;
    arrow.moveTo(r.left() + w * 0.2, r.top() + h * 0.3);
    arrow.lineTo(r.left() + w * 0.4, r.top() + h * 0.1);
    arrow.lineTo(r.left() + w * 0.4, r.top() + h * 0.5);
    arrow.closeSubpath();
    p.drawPath(arrow);
}

} // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        // The transparent fill keeps the area outside the shapes see-through; the painter is ended
        // before the pixmap is added to the icon.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        PaintMark(p, QRectF(0, 0, size, size));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon FileIcon()
{
    return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

QIcon FolderIcon()
{
    return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
}

QPixmap LogoPixmap(const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font = QApplication::font();
    font.setBold(true);
    font.setItalic(true);
    // Two pixels less than the height, but never below 8: a 12 px label gets 10 px text, a 6 px
    // one gets 8 px.
    font.setPixelSize(qMax(8, size.height() - 2));
    p.setFont(font);
    p.setPen(QColor(30, 60, 140));
    p.drawText(pixmap.rect(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tamberlo"));
    return pixmap;
}

QPixmap AnimationFrame(int frame, const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    // Two folders and a page travelling from the left one to the right one.
    p.setPen(QPen(QColor(150, 110, 20), 1));
    p.setBrush(QColor(240, 190, 60));
    // The left folder sits half a pixel in, and its height is half a pixel short, so the 1 px
    // outline stays inside the pixmap.
    for (const qreal left : {0.5, w * 0.68}) {
        p.drawRect(QRectF(left, h * 0.6, w * 0.3, h * 0.4 - 0.5));
        p.drawRect(QRectF(left, h * 0.5, w * 0.12, h * 0.1)); // the folder's tab
    }
    // t runs from 0 to 1 over frames 0 to 7, e.g. frame 3 gives 3/7; frame 8 wraps back to 0.
    const qreal t = static_cast<qreal>(frame % kAnimationFrames) / (kAnimationFrames - 1);
    // The page moves from 4 % to 72 % of the width.
    const qreal x = w * 0.04 + t * w * 0.68;
    // A parabola: the page is at 40 % of the height at both ends and would peak at 5 % when t is
    // 0.5.
    const qreal y = h * 0.4 - h * 0.35 * (1 - (2 * t - 1) * (2 * t - 1));
    p.setPen(QPen(QColor(30, 60, 120), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(x, y, w * 0.22, h * 0.45));
    return pixmap;
}
