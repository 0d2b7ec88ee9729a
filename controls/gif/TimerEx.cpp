#include "controls/gif/TimerEx.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QtGlobal>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

TTimerEx::TExceptionHandler& ExceptionHandler()
{
    static TTimerEx::TExceptionHandler handler;
    return handler;
}

} // namespace

// The "hidden window" of window mode: a QTimer on the owning thread. It may
// be released from inside its own tick, so then it is deleted later.
class TTimerEx::TTimerWindow : public QObject {
public:
    explicit TTimerWindow(TTimerEx* owner) : FOwner(owner)
    {
        FTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&FTimer, &QTimer::timeout, this, [this] {
            if (FOwner)
                FOwner->WndProc();
        });
    }
    void Start(uint32_t interval)
    {
        FTimer.start(int(std::min<uint32_t>(interval, uint32_t(INT_MAX))));
        if (!FTimer.isActive())
            throw EOutOfResources("No More Timers Available");
    }
    void Stop() { FTimer.stop(); }
    int RemainingTime() const { return FTimer.isActive() ? FTimer.remainingTime() : -1; }

    TTimerEx* FOwner;
    QTimer FTimer;
};

// Thread mode. Everything the thread and its queued ticks share lives in
// State, which outlives the component: once the component is gone, `timer`
// is null and `terminated` set, so a tick already queued on the main thread
// finds nothing to call.
class TTimerEx::TTimerThread {
public:
    struct TState {
        std::mutex Lock;
        std::condition_variable Wake;
        TTimerEx* Timer = nullptr;
        bool Terminated = false;
        bool Running = false;    // false: paused
        uint64_t Generation = 0; // bumped to restart the countdown
        uint32_t Interval = 0;
        bool ThreadSafe = false;
        TThreadPriority Priority = tpNormal;
        bool TickDone = false;
    };

    explicit TTimerThread(TTimerEx* timer) : FState(std::make_shared<TState>())
    {
        FState->Timer = timer;
        FThread = std::thread(Execute, FState);
    }

    // Tells the thread to end and waits for it (unless called from the thread
    // itself, from a thread-safe tick that frees the component).
    ~TTimerThread()
    {
        {
            std::lock_guard lk(FState->Lock);
            FState->Terminated = true;
            FState->Timer = nullptr;
        }
        FState->Wake.notify_all();
        if (FThread.get_id() == std::this_thread::get_id())
            FThread.detach();
        else
            FThread.join();
    }

    void Pause()
    {
        {
            std::lock_guard lk(FState->Lock);
            FState->Running = false;
            ++FState->Generation;
        }
        FState->Wake.notify_all();
    }

    void Resume(uint32_t interval, bool threadSafe, TThreadPriority priority)
    {
        {
            std::lock_guard lk(FState->Lock);
            FState->Interval = interval;
            FState->ThreadSafe = threadSafe;
            FState->Priority = priority;
            FState->Running = true;
            ++FState->Generation;
        }
        FState->Wake.notify_all();
    }

    void SetThreadSafe(bool value)
    {
        std::lock_guard lk(FState->Lock);
        FState->ThreadSafe = value;
    }

private:
    static void Execute(std::shared_ptr<TState> s)
    {
        std::unique_lock lk(s->Lock);
        while (!s->Terminated) {
            if (!s->Running) {
                s->Wake.wait(lk, [&] { return s->Terminated || s->Running; });
                continue;
            }
            const uint64_t generation = s->Generation;
            bool interrupted = s->Wake.wait_for(lk, std::chrono::milliseconds(s->Interval), [&] {
                return s->Terminated || !s->Running || s->Generation != generation;
            });
            if (interrupted)
                continue;
            if (s->ThreadSafe) {
                TTimerEx* timer = s->Timer;
                lk.unlock();
                try {
                    timer->Timer();
                } catch (...) {
                    TTimerEx::HandleException(std::current_exception());
                }
                lk.lock();
            } else {
                QCoreApplication* app = QCoreApplication::instance();
                if (!app)
                    continue;
                s->TickDone = false;
                QMetaObject::invokeMethod(
                    app,
                    [s] {
                        TTimerEx* timer;
                        {
                            std::lock_guard guard(s->Lock);
                            timer = s->Terminated ? nullptr : s->Timer;
                        }
                        if (timer) {
                            // Runs on the main thread, where the component is freed: it
                            // cannot go away before this call, only inside it.
                            try {
                                timer->Timer();
                            } catch (...) {
                                TTimerEx::HandleException(std::current_exception());
                            }
                        }
                        {
                            std::lock_guard guard(s->Lock);
                            s->TickDone = true;
                        }
                        s->Wake.notify_all();
                    },
                    Qt::QueuedConnection);
                s->Wake.wait(lk, [&] { return s->TickDone || s->Terminated; });
            }
        }
    }

    std::shared_ptr<TState> FState;
    std::thread FThread;
};

TTimerEx::TTimerEx(QObject* owner) : QObject(owner)
{
    UpdateTimer();
}

TTimerEx::~TTimerEx()
{
    EndThread(); // first, so no thread-safe tick runs while the fields go
    ReleaseWindow();
}

void TTimerEx::SetEnabled(bool value)
{
    if (value == FEnabled)
        return;
    {
        std::lock_guard lk(FHandlerLock);
        FEnabled = value;
    }
    UpdateTimer();
}

void TTimerEx::SetInterval(uint32_t value)
{
    if (value == FInterval)
        return;
    FInterval = value;
    UpdateTimer();
}

void TTimerEx::SetThreaded(bool value)
{
    if (value == FThreaded)
        return;
    FThreaded = value;
    UpdateTimer();
}

void TTimerEx::SetThreadPriority(TThreadPriority value)
{
    if (value == FThreadPriority)
        return;
    FThreadPriority = value;
    if (FThreaded)
        UpdateTimer();
}

void TTimerEx::SetThreadSafe(bool value)
{
    FThreadSafe = value;
    if (FThread)
        FThread->SetThreadSafe(value);
}

void TTimerEx::SetOnTimer(TNotifyEvent handler)
{
    {
        std::lock_guard lk(FHandlerLock);
        FOnTimer = std::move(handler);
    }
    UpdateTimer();
}

void TTimerEx::Timer()
{
    // A copy: the handler may free this component, and with it FOnTimer. The
    // lock matters in thread-safe mode, where this runs on the timer thread.
    TNotifyEvent handler;
    {
        std::lock_guard lk(FHandlerLock);
        if (!FEnabled || !FOnTimer)
            return;
        handler = FOnTimer;
    }
    handler(this);
}

void TTimerEx::WndProc()
{
    QPointer<TTimerEx> self(this);
    FInTick = true;
    try {
        Timer();
    } catch (...) {
        HandleException(std::current_exception());
    }
    if (self)
        FInTick = false;
}

void TTimerEx::ReleaseWindow()
{
    if (!FWindow)
        return;
    FWindow->Stop();
    FWindow->FOwner = nullptr;
    if (FInTick)
        FWindow->deleteLater(); // its timer signal is still on the stack
    else
        delete FWindow;
    FWindow = nullptr;
}

void TTimerEx::EndThread()
{
    FThread.reset();
}

void TTimerEx::UpdateTimer()
{
    if (FThread)
        FThread->Pause();
    if (FWindow)
        FWindow->Stop();
    if (FThreaded) {
        ReleaseWindow();
        if (!FThread)
            FThread = std::make_unique<TTimerThread>(this);
    } else {
        EndThread();
        if (!FWindow)
            FWindow = new TTimerWindow(this);
    }
    if (FInterval != 0 && FEnabled && FOnTimer) {
        if (FThreaded)
            FThread->Resume(FInterval, FThreadSafe, FThreadPriority);
        else
            FWindow->Start(FInterval);
    }
}

int TTimerEx::RemainingTime() const
{
    return FWindow ? FWindow->RemainingTime() : -1;
}

void TTimerEx::SetExceptionHandler(TExceptionHandler handler)
{
    ExceptionHandler() = std::move(handler);
}

void TTimerEx::HandleException(std::exception_ptr error)
{
    if (ExceptionHandler()) {
        ExceptionHandler()(error);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qWarning("Timer event failed: %s", e.what());
    } catch (...) {
        qWarning("Timer event failed");
    }
}
