// A timer component that calls OnTimer every Interval milliseconds, either
// from the owning thread's event loop (the default) or from a thread of its
// own that sleeps between ticks and runs each tick on the main thread (or on
// itself when ThreadSafe is set).
#pragma once

#include <QObject>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

class QTimer;

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// The system refused a timer.
class EOutOfResources : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TTimerEx : public QObject {
public:
    using TNotifyEvent = std::function<void(TTimerEx* sender)>;
    // Receives an exception that escaped OnTimer; the timer goes on ticking.
    using TExceptionHandler = std::function<void(std::exception_ptr)>;

    explicit TTimerEx(QObject* owner = nullptr);
    ~TTimerEx() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    uint32_t Interval() const { return FInterval; }
    void SetInterval(uint32_t value);
    bool Threaded() const { return FThreaded; }
    void SetThreaded(bool value);
    // Stored and handed to the thread; ordinary Linux threads cannot be raised
    // above normal without privileges, so it has no effect there.
    TThreadPriority ThreadPriority() const { return FThreadPriority; }
    void SetThreadPriority(TThreadPriority value);
    bool ThreadSafe() const { return FThreadSafe; }
    void SetThreadSafe(bool value);
    const TNotifyEvent& OnTimer() const { return FOnTimer; }
    void SetOnTimer(TNotifyEvent handler);

    // Calls OnTimer when enabled and assigned. OnTimer may free the timer.
    virtual void Timer();

    // Where exceptions from OnTimer go (the application's handler); by default
    // they are written to the Qt log.
    static void SetExceptionHandler(TExceptionHandler handler);
    static void HandleException(std::exception_ptr error);

    // Milliseconds left until the next tick in window mode, -1 when stopped.
    int RemainingTime() const;
    // True while a hidden window or a thread exists (one per mode).
    bool HasWindow() const { return FWindow != nullptr; }
    bool HasThread() const { return FThread != nullptr; }

private:
    class TTimerWindow;
    class TTimerThread;
    friend class TTimerWindow;
    friend class TTimerThread;

    void UpdateTimer();
    void ReleaseWindow();
    void EndThread();
    void WndProc();

    bool FEnabled = true;
    uint32_t FInterval = 1000;
    TNotifyEvent FOnTimer;
    bool FThreaded = false;
    TThreadPriority FThreadPriority = tpNormal;
    bool FThreadSafe = false;
    std::unique_ptr<TTimerThread> FThread;
    TTimerWindow* FWindow = nullptr;
    std::mutex FHandlerLock; // FEnabled and FOnTimer, read by thread-safe ticks
    bool FInTick = false;    // inside the window's tick: its window must outlive this call
};
