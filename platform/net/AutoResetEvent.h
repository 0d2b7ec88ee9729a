#pragma once
// An event that wakes one waiter and resets itself, as a worker's command queue needs.
#include <condition_variable>
#include <mutex>

namespace platform {

class AutoResetEvent {
public:
    void Set()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            signalled_ = true;
        }
        cv_.notify_one();
    }
    // Waits until the event is set, then resets it.
    void Wait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait(lock, [this] { return signalled_; });
        signalled_ = false;
    }
    // As Wait, giving up after timeoutMs; true when the event was set.
    bool WaitFor(int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return signalled_; }))
            return false;
        signalled_ = false;
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool signalled_ = false;
};

} // namespace platform
