#pragma once
// Running the Qt event queue from a test: until a condition holds (what a test
// waits for), for a while (only to see that nothing more happens), or just the
// events already posted. Deferred deletions run too, as in a real event loop.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Pumps events until Done() holds; false when TimeoutMs passed first. The limit
// is generous: a busy machine is slow, and a test that passes never waits for it.
inline bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!Done()) {
        if (clock.elapsed() > TimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Pumps events for Ms milliseconds: for checks that something does not happen.
inline void PumpFor(int Ms)
{
    PumpUntil([] { return false; }, Ms);
}

// Delivers the events already posted (and what they post in turn, a few rounds
// deep), without waiting for anything.
inline void PumpPosted()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace testsupport
