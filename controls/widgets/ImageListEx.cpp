/*
 * TCustomImageList keeps equally sized pixmaps in a vector and emits Changed after every Add,
 * AddStrip and Clear. TImageListEx hands disabled draws to a second list. It relays that list's
 * Changed and forgets the list when it is destroyed. ReadData and WriteData store the images as a
 * length-prefixed PNG strip. Bytes read are kept and written back as they are.
 */
#include "controls/widgets/ImageListEx.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QtEndian>

namespace controls {

TCustomImageList::TCustomImageList(int width, int height, QObject* parent)
    : QObject(parent),
      FWidth(width),
      FHeight(height)
{}

QPixmap TCustomImageList::Image(int index) const
{
    // An index outside the list yields a null pixmap, which Draw takes as nothing to draw.
    return index >= 0 && index < Count() ? FImages[size_t(index)] : QPixmap();
}

int TCustomImageList::Add(const QPixmap& image)
{
    QPixmap p = image.size() == QSize(FWidth, FHeight)
                    ? image
                    : image.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    FImages.push_back(p);
    Change();
    return Count() - 1;
}

void TCustomImageList::AddStrip(const QPixmap& strip)
{
    // A strip 50 wide with width 16 yields three images at x 0, 16 and 32; the last 2 columns are
    // dropped. Changed is emitted even when the strip is too narrow to add any image.
    for (int x = 0; x + FWidth <= strip.width(); x += FWidth)
        FImages.push_back(strip.copy(x, 0, FWidth, FHeight));
    Change();
}

void TCustomImageList::Clear()
{
    FImages.clear();
    Change();
}

void TCustomImageList::Draw(QPainter& painter, int x, int y, int index, bool enabled) const
{
    QPixmap p = Image(index);
    if (p.isNull())
        return;
    if (!enabled) {
        QStyleOption option;
        // The palette comes from the application only when it is a widget application.
        if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
            option.palette = app->palette();
        p = QApplication::style()->generatedIconPixmap(QIcon::Disabled, p, &option);
    }
    painter.drawPixmap(x, y, p);
}

TImageListEx::TImageListEx(int width, int height, QObject* parent) : TCustomImageList(width, height, parent)
{}

TImageListEx::~TImageListEx()
{
    // Drops both links to the disabled list before the list object goes away.
    SetDisabledImages(nullptr);
}

void TImageListEx::SetDisabledImages(TCustomImageList* list)
{
    // The previous list's links are cut first, so a replaced list no longer triggers Changed or
    // clears FDisabledImages.
    disconnect(FChangeLink);
    disconnect(FFreeNotification);
    FDisabledImages = list;
    if (list) {
        FChangeLink = connect(list, &TCustomImageList::Changed, this, &TImageListEx::Changed);
        // When the list goes first, disabled entries are greyed from then on.
        FFreeNotification = connect(list, &QObject::destroyed, this, [this] {
            FDisabledImages = nullptr;
            Change();
        });
    }
    Change();
}

void TImageListEx::Draw(QPainter& painter, int x, int y, int index, bool enabled) const
{
    if (enabled || !FDisabledImages)
        TCustomImageList::Draw(painter, x, y, index, enabled);
    else
        FDisabledImages->Draw(painter, x, y, index, true);
}

void TImageListEx::ReadData(const QByteArray& data)
{
    if (data.size() < 4)
        return;
    // The length is read as little-endian. A length past the end of the data takes only the bytes
    // that remain.
    const qint32 n = qFromLittleEndian<qint32>(data.constData());
    if (n <= 0)
        return;
    // The bytes are kept even when they do not decode, and WriteData then writes them back
    // unchanged.
    FStream = data.mid(4, n);
    QPixmap strip;
    if (strip.loadFromData(*FStream, "PNG")) {
        // The list is cleared only after a successful decode, so bad data leaves the current
        // images in place.
        Clear();
        AddStrip(strip);
    }
}

QByteArray TImageListEx::WriteData() const
{
    QByteArray payload;
    // Once ReadData has kept bytes, those bytes are written, whatever has been added or cleared
    // since.
    if (FStream) {
        payload = *FStream;
    } else if (Count() > 0) {
        // Three images of 16x16 make a 48x16 strip, laid left to right in index order.
        QPixmap strip(Width() * Count(), Height());
        strip.fill(Qt::transparent);
        QPainter p(&strip);
        for (int i = 0; i < Count(); ++i)
            p.drawPixmap(i * Width(), 0, Image(i));
        p.end();
        QBuffer buffer(&payload);
        buffer.open(QIODevice::WriteOnly);
        strip.save(&buffer, "PNG");
    }
    // An empty list writes just the 4-byte length 0, which ReadData ignores.
    QByteArray out(4, '\0');
    qToLittleEndian<qint32>(qint32(payload.size()), out.data());
    return out + payload;
}

} // namespace controls
