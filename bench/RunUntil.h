#pragma once
// What the benchmarks that drive panes share: running the event loop until a
// condition holds.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace bench {

// Runs events until Done says so or Seconds pass; false on time-out. The thread
// sleeps until an event comes (a tick wakes it now and then to look again).
inline bool RunUntil(const std::function<bool()>& Done, int Seconds)
{
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.start(20);
    while (!Done()) {
        if (clock.elapsed() > Seconds * 1000LL)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace bench
