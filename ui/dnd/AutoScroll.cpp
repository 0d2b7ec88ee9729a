/*
 * Decides, per drag-over, whether a list scrolls one line in each direction. The decision rests on
 * where the pointer sits against fixed margins and on the time since the previous drag-over, read
 * from the injected clock.
 */
#include "ui/dnd/AutoScroll.h"

#include <chrono>

namespace ui {

TAutoScroll::TAutoScroll(std::function<uint32_t()> clock) : clock_(std::move(clock))
{}

bool TAutoScroll::InMargin(QPoint pos, QSize size)
{
    // The comparisons are strict. With a width of 200, x below 26 or above 174 is in the margin,
    // but 26 and 174 themselves are not.
    return pos.x() < HorizontalMargin || pos.x() > size.width() - HorizontalMargin || pos.y() < VerticalMargin
           || pos.y() > size.height() - VerticalMargin;
}

TScrollStep TAutoScroll::DragOver(QPoint pos, QSize size)
{
    uint32_t now = clock_();
    TScrollStep step;
    // Unsigned subtraction stays right across a clock wrap. Exactly IntervalMs is not yet due, and
    // the first call, with no lastTick_, never scrolls.
    if (lastTick_ && now - *lastTick_ > IntervalMs) {
        if (pos.x() < HorizontalMargin)
            step.Dx = -1;
        else if (pos.x() > size.width() - HorizontalMargin)
            step.Dx = 1;
        if (pos.y() < VerticalMargin)
            step.Dy = -1;
        else if (pos.y() > size.height() - VerticalMargin)
            step.Dy = 1;
        step.Scrolling = step.Dx != 0 || step.Dy != 0;
    }
    // Every call restarts the interval, so drag-overs that keep coming less than 30 ms apart never
    // scroll.
    lastTick_ = now;
    return step;
}

void TAutoScroll::Reset()
{
    lastTick_.reset();
}

uint32_t SteadyClockMs()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace ui
