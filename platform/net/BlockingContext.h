#pragma once
// The cancellable wait of one worker thread. Every blocking socket call of the
// thread waits here, in poll() on the socket and on the thread's wake descriptor,
// so another thread can cancel the wait in progress (Abort, Terminate) and a wait
// that sees no progress for the time-out ends on its own. A cancelled wait fails
// with error 10004; the caller tells an abort from a time-out by the flags.
#include <atomic>
#include <cstdint>
#include <functional>

namespace platform {

class BlockingContext {
public:
    // timeOutMs is read at every wait slice, so a new value takes effect during a wait.
    explicit BlockingContext(std::function<int64_t()> timeOutMs);
    ~BlockingContext();
    BlockingContext(const BlockingContext&) = delete;
    BlockingContext& operator=(const BlockingContext&) = delete;

    // False when the wake descriptor could not be made (no waits are possible then).
    bool Valid() const { return wakeFd_ >= 0; }
    int WakeFd() const { return wakeFd_; }

    // Any thread: cancel the wait in progress (or the next one, until cleared).
    void Abort();
    bool Aborted() const { return aborted_.load(); }
    void SetAborted(bool value) { aborted_.store(value); }
    // Any thread: cancel every wait from now on; never cleared.
    void Terminate();
    bool Terminating() const { return terminating_.load(); }
    // Any thread: wake the wait without cancelling it.
    void Wake();

    // The inactivity clock (this thread).
    void StartTimeOut();
    void StopTimeOut();
    bool TimedOut() const;

    // The last socket error number of this thread's calls (WSA numbering).
    int LastError() const { return lastError_; }
    void SetLastError(int code) { lastError_ = code; }

    // Waits until fd reports one of events (POLLIN, POLLOUT; errors and hang-ups
    // count as ready). False when cancelled by an abort, termination or time-out
    // (LastError 10004), or when poll fails.
    bool Wait(int fd, short events);

    // Waits like Wait until fd reports one of events or watchFd becomes readable:
    // 1 for fd (also when both are ready), 2 for watchFd alone, 0 when cancelled
    // or when poll fails (as Wait).
    int WaitEither(int fd, short events, int watchFd);

    // Waits on a second descriptor the same way, without the clock (name lookup).
    bool WaitNoClock(int fd, short events);

    // Sleeps for ms; false (LastError 10004) when an abort or termination cut it short.
    bool Sleep(int64_t ms);

    // Called on the waiting thread each time a socket wait is cancelled, with true
    // when the time-out (not an abort) cancelled it. Set before the thread waits.
    void SetCancelHook(std::function<void(bool timedOut)> hook) { cancelHook_ = std::move(hook); }
    // Called on the waiting thread once a wait has lasted afterMs without the
    // descriptor becoming ready, and before a sleep: the thread is about to be idle
    // for a while (for work put off until then). Set before the thread waits.
    void SetIdleHook(std::function<void()> hook, int64_t afterMs = DefaultIdleAfterMs)
    {
        idleHook_ = std::move(hook);
        idleAfterMs_ = afterMs;
    }
    // Most answers on a near network come sooner than this.
    static constexpr int64_t DefaultIdleAfterMs = 2;

private:
    int WaitImpl(int fd, short events, bool useClock, int watchFd = -1);
    void DrainWake();
    bool Cancelled() const { return aborted_.load() || terminating_.load(); }
    bool CancelWait(bool timedOut);

    int wakeFd_ = -1;
    std::atomic<bool> aborted_{false};
    std::atomic<bool> terminating_{false};
    std::atomic<int64_t> clockStartMs_{-1};
    int lastError_ = 0;
    std::function<int64_t()> timeOutMs_;
    std::function<void(bool)> cancelHook_;
    std::function<void()> idleHook_;
    int64_t idleAfterMs_ = DefaultIdleAfterMs;
};

// Milliseconds of a monotonic clock.
int64_t MonotonicMs();

} // namespace platform
