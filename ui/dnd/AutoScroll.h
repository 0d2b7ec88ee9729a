#pragma once
// Scrolling a list while something is dragged near its edges: at most one line per
// direction per drag-over, only when more than 30 ms passed since the previous one,
// and never on the first drag-over of a drag. The clock is injected, so the rule is
// tested without waiting. X11 reports drag positions only when the pointer moves,
// so the view feeds a resting pointer in again every TimerIntervalMs while its drop
// target asks for it (TDropTarget::WantsAutoScrollTimer).
#include <cstdint>
#include <functional>
#include <optional>

#include <QPoint>
#include <QSize>

namespace ui {

struct TScrollStep {
    int Dx = 0; // -1 one line left, +1 one line right
    int Dy = 0; // -1 one line up, +1 one line down
    // The pointer was in a margin when scrolling was due, whether or not the list
    // could scroll that way.
    bool Scrolling = false;
    bool operator==(const TScrollStep&) const = default;
};

class TAutoScroll {
public:
    static constexpr int HorizontalMargin = 26;
    static constexpr int VerticalMargin = 20;
    static constexpr uint32_t IntervalMs = 30;
    // How often a view re-feeds a resting pointer.
    static constexpr int TimerIntervalMs = 50;

    // Clock: milliseconds of a monotonic clock (wrapping is fine).
    explicit TAutoScroll(std::function<uint32_t()> clock);

    // One drag-over at Pos (client coordinates) in a window of Size.
    TScrollStep DragOver(QPoint pos, QSize size);
    // The drag left or ended: the next drag-over is a first one again.
    void Reset();

    static bool InMargin(QPoint pos, QSize size);

private:
    std::function<uint32_t()> clock_;
    std::optional<uint32_t> lastTick_;
};

// Milliseconds of the steady clock.
uint32_t SteadyClockMs();

} // namespace ui
