#pragma once
// Fixed gaps in the layout of toolbars and windows: windowless areas that only
// fill themselves with a colour.
#include <QColor>
#include <QWidget>

namespace controls {

enum TOrientation { soHorizontal, soVertical };
// Where the spacer sits in its parent; in a Qt layout it decides which side
// of the spacer is fixed.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TCustomSpacer : public QWidget {
    Q_OBJECT
public:
    explicit TCustomSpacer(TOrientation orientation, QWidget* parent = nullptr);

    TOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TOrientation value);
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign value) { FAlign = value; }
    bool DesignBorder() const { return FDesignBorder; }
    void SetDesignBorder(bool value);
    QColor Color() const { return FColor; }
    void SetColor(const QColor& value);
    // The fixed side: width of a vertical spacer, height of a horizontal one.
    int Width() const { return FWidth; }
    void SetWidth(int value);
    int Height() const { return FHeight; }
    void SetHeight(int value);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void applySize();

    bool FDesignBorder = true;
    TOrientation FOrientation;
    TAlign FAlign;
    QColor FColor;
    int FWidth = 6, FHeight = 8;
};

class THorizontalSpacer : public TCustomSpacer {
    Q_OBJECT
public:
    explicit THorizontalSpacer(QWidget* parent = nullptr) : TCustomSpacer(soHorizontal, parent) {}
};

class TVerticalSpacer : public TCustomSpacer {
    Q_OBJECT
public:
    explicit TVerticalSpacer(QWidget* parent = nullptr) : TCustomSpacer(soVertical, parent) {}
};

} // namespace controls
