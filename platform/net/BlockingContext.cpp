/*
 * Implements the cancellable wait of a worker thread. Each wait polls the socket beside an eventfd
 * that Abort, Terminate and Wake write to from other threads, in slices of at most MaxSliceMs, so
 * the atomic flags and the time-out function are checked again often. StartTimeOut records a
 * monotonic start that TimedOut and WaitImpl compare with the current time-out, and StopTimeOut
 * turns the clock off with -1. Wait, WaitNoClock and WaitEither all go through WaitImpl, where a
 * cancelled wait sets WSAEINTR and calls the cancel hook.
 */
#include "platform/net/BlockingContext.h"

#include "platform/net/WinsockErrors.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

namespace {
// Slice of one poll() call: short enough that a changed time-out takes effect soon.
constexpr int64_t MaxSliceMs = 250;

void IgnoreSigPipeOnce()
{
    // Sends use MSG_NOSIGNAL; this guards any other write to a closed socket.
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}
} // namespace

// A steady clock, so a change to the wall clock neither cuts a time-out short nor stretches it.
int64_t MonotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

BlockingContext::BlockingContext(std::function<int64_t()> timeOutMs) : timeOutMs_(std::move(timeOutMs))
{
    IgnoreSigPipeOnce();
    // Non-blocking, so DrainWake can read until the descriptor is empty. If eventfd fails, wakeFd_
    // stays -1 and waits poll without it.
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

BlockingContext::~BlockingContext()
{
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

void BlockingContext::Wake()
{
    if (wakeFd_ >= 0) {
        // Each write adds 1 to the eventfd counter, which keeps it readable until it is drained.
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
    }
}

void BlockingContext::Abort()
{
    // The flag is stored before the wake, so the woken wait finds Cancelled true when it checks
    // after draining.
    aborted_.store(true);
    Wake();
}

void BlockingContext::Terminate()
{
    terminating_.store(true);
    aborted_.store(true);
    Wake();
}

void BlockingContext::DrainWake()
{
    uint64_t value;
    // One read resets the eventfd counter to zero, so the next read fails with EAGAIN and the loop
    // ends.
    while (::read(wakeFd_, &value, sizeof value) > 0) {
    }
}

void BlockingContext::StartTimeOut()
{
    clockStartMs_.store(MonotonicMs());
}
void BlockingContext::StopTimeOut()
{
    clockStartMs_.store(-1);
}

bool BlockingContext::TimedOut() const
{
    int64_t start = clockStartMs_.load();
    if (start < 0)
        return false;
    // The test is strictly greater: with a start of 1000 and a time-out of 500, the wait has timed
    // out from 1501 on.
    return MonotonicMs() - start > timeOutMs_();
}

bool BlockingContext::Wait(int fd, short events)
{
    return WaitImpl(fd, events, true) == 1;
}
bool BlockingContext::WaitNoClock(int fd, short events)
{
    return WaitImpl(fd, events, false) == 1;
}
int BlockingContext::WaitEither(int fd, short events, int watchFd)
{
    return WaitImpl(fd, events, true, watchFd);
}

bool BlockingContext::Sleep(int64_t ms)
{
    int64_t end = MonotonicMs() + ms;
    if (idleHook_ && !Cancelled())
        idleHook_();
    for (;;) {
        if (Cancelled()) {
            lastError_ = WSAEINTR;
            return false;
        }
        int64_t left = end - MonotonicMs();
        if (left <= 0)
            return true;
        pollfd p{wakeFd_, POLLIN, 0};
        // With no wake descriptor, a count of 0 makes poll a plain sleep for the slice.
        if (::poll(&p, wakeFd_ >= 0 ? 1 : 0, static_cast<int>(std::min(left, MaxSliceMs))) > 0 && (p.revents & POLLIN))
            DrainWake();
    }
}

bool BlockingContext::CancelWait(bool timedOut)
{
    lastError_ = WSAEINTR;
    if (cancelHook_)
        cancelHook_(timedOut);
    return false;
}

int BlockingContext::WaitImpl(int fd, short events, bool useClock, int watchFd)
{
    bool idle = !idleHook_; // the hook has run in this wait (or there is none)
    for (;;) {
        if (Cancelled())
            return CancelWait(false);
        if (useClock && TimedOut())
            return CancelWait(true);
        int64_t slice = MaxSliceMs;
        if (useClock) {
            // The slice ends just past the time-out. With start 1000, time-out 500 and now 1400,
            // the slice is 101 ms, so the next pass sees 1501 and TimedOut. The clamp to at least
            // 1 keeps poll from being given a zero time-out.
            int64_t start = clockStartMs_.load();
            if (start >= 0)
                slice = std::clamp<int64_t>(start + timeOutMs_() - MonotonicMs() + 1, 1, MaxSliceMs);
        }
        // The wake descriptor, then the socket, then the one watched beside it.
        pollfd fds[3];
        nfds_t count = 0;
        const int wakeAt = wakeFd_ >= 0 ? static_cast<int>(count) : -1;
        if (wakeFd_ >= 0)
            fds[count++] = {wakeFd_, POLLIN, 0};
        const int fdAt = static_cast<int>(count);
        fds[count++] = {fd, events, 0};
        const int watchAt = watchFd >= 0 ? static_cast<int>(count) : -1;
        if (watchFd >= 0)
            fds[count++] = {watchFd, POLLIN, 0};
        // Until the idle hook has run, slices are cut to idleAfterMs_ (at least 1), so the hook
        // runs soon after a wait that gets no answer.
        if (!idle)
            slice = std::min(slice, std::max<int64_t>(idleAfterMs_, 1));
        int n = ::poll(fds, count, static_cast<int>(slice));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // A failing poll returns 0 like a cancel, but without the cancel hook.
            lastError_ = WinSockErrorFromErrno(errno);
            return 0;
        }
        // The first quiet slice runs the hook, at most once per wait; the loop then checks the
        // flags and the clock again.
        if (n == 0 && !idle) {
            idle = true;
            idleHook_();
            continue;
        }
        if (wakeAt >= 0 && (fds[wakeAt].revents & POLLIN))
            DrainWake();
        // This is checked after the drain because the wake may come from Abort or Terminate. A
        // plain Wake only starts another pass.
        if (Cancelled())
            return CancelWait(false);
        // This is tested before watchFd, so WaitEither returns 1 when both are ready. Error and
        // hang-up flags count as ready, so the caller's send or recv meets the error.
        if (fds[fdAt].revents & (events | POLLERR | POLLHUP | POLLNVAL))
            return 1;
        if (watchAt >= 0 && (fds[watchAt].revents & (POLLIN | POLLERR | POLLHUP | POLLNVAL)))
            return 2;
    }
}

} // namespace platform
