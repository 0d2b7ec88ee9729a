/*
 * Rate-limits an action: Due either lets it run now and restarts the clock, or arms one
 * single-shot timer whose firing restarts the clock and calls WhenDue.
 */
#include "ui/model/Pace.h"

#include <utility>

namespace ui {

int PaceWait(qint64 Elapsed, int IntervalMs)
{
    // Example: 300 ms elapsed with an interval of 1000 waits 700; -1, for never, is due at once.
    if (Elapsed < 0 || Elapsed >= IntervalMs)
        return 0;
    return int(IntervalMs - Elapsed);
}

TPace::TPace(int IntervalMs, std::function<void()> WhenDue) : FInterval(IntervalMs), FWhenDue(std::move(WhenDue))
{
    FTimer.setSingleShot(true);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
        FLast.start();
        if (FWhenDue)
            FWhenDue();
    });
}

bool TPace::Due()
{
    const qint64 elapsed = Clock ? Clock() : FLast.isValid() ? FLast.elapsed() : -1;
    const int wait = PaceWait(elapsed, FInterval);
    if (wait == 0) {
        Happened();
        return true;
    }
    // An armed timer is left alone, so repeated requests do not push the run back.
    if (!FTimer.isActive())
        FTimer.start(wait);
    return false;
}

void TPace::Happened()
{
    FTimer.stop();
    FLast.start();
}

} // namespace ui
