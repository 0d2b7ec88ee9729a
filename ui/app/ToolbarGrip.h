#pragma once
// The thin grip under the main toolbar, dragged up or down to make the toolbar
// small or large, and the switch that keeps the toolbar's tooltips quiet while
// its buttons show their captions.
#include <QWidget>

#include <functional>

namespace ui {

class TToolbarGrip : public QWidget {
public:
    explicit TToolbarGrip(QWidget* Parent = nullptr);
    // Every move with the left button held: the pointer's height relative to the grip.
    std::function<void(int Y)> OnDrag;
    QSize sizeHint() const override;

protected:
    void mouseMoveEvent(QMouseEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
};

// Swallows the tooltips of the widgets it watches while it is on.
class TToolTipBlocker : public QObject {
public:
    using QObject::QObject;
    bool Blocking = false;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

} // namespace ui
