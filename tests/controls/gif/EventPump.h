// Runs the Qt event loop (and deferred deletions) for the timer and image
// tests until a condition holds, within a generous deadline.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <thread>

// Pumps events until pred holds; false when the deadline passed first.
template <class Pred>
bool PumpUntil(Pred pred, int timeoutMs = 5000) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Pumps events for about ms milliseconds.
inline void PumpFor(int ms) {
  PumpUntil([] { return false; }, ms);
}
