#pragma once
// Something that happens at most once per interval: asked for, it happens at once
// when it last happened that long ago, else once when the interval is up, however
// often it was asked meanwhile. The clock is read once per request: a wait worked
// out from two readings goes negative when the interval runs out between them, and
// a timer refuses a negative interval (the run that was due then never comes).
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

namespace ui {

// Milliseconds left to wait when Elapsed milliseconds have passed since the last
// time (-1: it never happened): 0 when it is due now, never less.
int PaceWait(qint64 Elapsed, int IntervalMs);

class TPace {
public:
    // WhenDue runs when a wait is over (not for a request that was due at once).
    TPace(int IntervalMs, std::function<void()> WhenDue);
    TPace(const TPace&) = delete;
    TPace& operator=(const TPace&) = delete;

    // True when it may happen now: the caller makes it happen, and it counts as
    // happened. False when it has to wait: WhenDue runs once the interval is up.
    bool Due();
    // It happened now, outside the pace: the waiting run is dropped.
    void Happened();
    // The waiting run is dropped; the last time stays.
    void Cancel() { FTimer.stop(); }
    bool Waiting() const { return FTimer.isActive(); }
    int Interval() const { return FInterval; }

    // Milliseconds since it last happened, -1 for never; tests replace it.
    std::function<qint64()> Clock;

private:
    int FInterval;
    std::function<void()> FWhenDue;
    QElapsedTimer FLast;
    QTimer FTimer;
};

} // namespace ui
