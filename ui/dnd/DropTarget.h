#pragma once
// The drop side of a list, free of widgets: a view forwards its drag events here.
// The effect comes from this program's key-state table; the drag-over handler sees
// every drag-over, the drop (twice: once to settle the effect, once with Dropped
// set) and nothing else. No exception from a handler leaves this class: it ends
// the call with no effect.
#include <functional>
#include <memory>

#include <QPoint>
#include <QSize>

#include "ui/dnd/AutoScroll.h"
#include "ui/dnd/DragDropInfo.h"

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;

namespace ui {

struct TDragOverResult {
    TDropEffect Effect = TDropEffect::None;
    bool Scrolling = false;
    bool Ok = true; // false when the handler raised
};

class TDropTarget {
public:
    TDropTarget(TDragOverHandler onDragOver, std::function<void()> onDragLeave,
                std::function<uint32_t()> clock = SteadyClockMs);

    // The list's size, for the auto-scroll margins.
    std::function<QSize()> WindowSize;
    // Scrolls the list by one line (Dx or Dy is -1 or +1) when it can.
    std::function<void(int dx, int dy)> ScrollLine;

    // Raw form: positions in client and screen coordinates, key state as in
    // DropEffects.h, the source's allowed actions as Qt gives them.
    TDragOverResult DragEnter(const QMimeData* data, Qt::DropActions allowed, uint32_t keyState, QPoint client,
                              QPoint screen);
    TDragOverResult DragOver(uint32_t keyState, QPoint client, QPoint screen);
    void DragLeave();
    // True when the drop was performed (the handler's second call went through).
    TDragOverResult Drop(const QMimeData* data, Qt::DropActions allowed, uint32_t keyState, QPoint client,
                         QPoint screen);
    // Fed by the view's timer while a drag rests: scrolls only.
    TScrollStep AutoScrollTick();
    bool WantsAutoScrollTimer() const;

    // Qt event forms: set the event's drop action and accept or ignore it. The
    // enter event is always accepted, so drag-overs keep coming even when the
    // first one takes nothing. ScreenOrigin maps client to screen coordinates.
    void DragEnterEvent(QDragEnterEvent* event, QPoint screenOrigin);
    void DragMoveEvent(QDragMoveEvent* event, QPoint screenOrigin);
    void DropEvent(QDropEvent* event, QPoint screenOrigin);

    TDragDropInfo* Info() const { return info_.get(); }

private:
    void NewInfo(const QMimeData* data, Qt::DropActions allowed);
    TScrollStep Scroll(QPoint client);

    TDragOverHandler onDragOver_;
    std::function<void()> onDragLeave_;
    TAutoScroll autoScroll_;
    std::unique_ptr<TDragDropInfo> info_;
    QPoint lastClient_;
    uint32_t lastKeyState_ = 0;
};

// The allowed effects of Qt's allowed actions (none always among them).
TAllowedEffects AllowedEffectsFromQt(Qt::DropActions actions);

} // namespace ui
