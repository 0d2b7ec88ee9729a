#pragma once
// Image lists: a row of equally sized images drawn by index. TImageListEx can
// draw its disabled entries from a second list instead of greying them, and
// passes that list's changes on to its own clients.
#include <QByteArray>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <optional>
#include <vector>

class QPainter;

namespace controls {

class TCustomImageList : public QObject {
    Q_OBJECT
public:
    TCustomImageList(int width, int height, QObject* parent = nullptr);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const { return int(FImages.size()); }
    QPixmap Image(int index) const;

    // Adds one image (scaled to the list's size when it differs) and returns its index.
    int Add(const QPixmap& image);
    // Adds every Width()-wide image of a horizontal strip.
    void AddStrip(const QPixmap& strip);
    void Clear();

    // Draws entry `index` at its natural size, through its transparency; a
    // disabled entry is drawn greyed. An index outside the list draws nothing.
    virtual void Draw(QPainter& painter, int x, int y, int index, bool enabled = true) const;

signals:
    // The change link: clients (buttons, combos) repaint on it.
    void Changed();

protected:
    void Change() { emit Changed(); }

private:
    int FWidth, FHeight;
    std::vector<QPixmap> FImages;
};

class TImageListEx : public TCustomImageList {
    Q_OBJECT
public:
    TImageListEx(int width, int height, QObject* parent = nullptr);
    ~TImageListEx() override;

    TCustomImageList* DisabledImages() const { return FDisabledImages; }
    void SetDisabledImages(TCustomImageList* list);

    void Draw(QPainter& painter, int x, int y, int index, bool enabled = true) const override;

    // The stored form of the list's images (the "Data" property): a 32-bit
    // little-endian length N, then N bytes of the images as one PNG strip.
    // A length of 0 or less leaves the list as it is.
    void ReadData(const QByteArray& data);
    QByteArray WriteData() const;
    bool HasStream() const { return FStream.has_value(); }

private:
    QPointer<TCustomImageList> FDisabledImages;
    QMetaObject::Connection FChangeLink, FFreeNotification;
    std::optional<QByteArray> FStream;
};

} // namespace controls
