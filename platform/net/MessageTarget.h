#pragma once
// A receiver of posted messages that lives on the user-interface thread, standing
// in for a hidden window: any thread may Post a message (number, first parameter,
// an owned data object); it is delivered on the target's thread, in posting order.
// Messages wait in the target's own list; one Qt event wakes the target's thread
// for all the messages posted until it is handled (a busy connection posts many
// messages a file, and every Qt event posted to another thread wakes it). A
// handler that runs a nested event loop (a modal prompt) still has the messages
// after its own delivered inside that loop. Timers are QTimers that call the
// timer handler with their id. Messages still waiting when the target goes are
// dropped and their data freed.
#include <QObject>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class QTimer;

namespace platform {

// Message numbers.
constexpr unsigned WM_USER = 1024;
constexpr unsigned WM_FTPEVENT = WM_USER + 11;        // 1035
constexpr unsigned WM_UPDATEMASK = WM_USER + 200;     // 1224
constexpr unsigned WM_OLEDROPPED = WM_USER + 256;     // 1280
constexpr unsigned WM_TRANSFERSDONE = WM_USER + 1000; // 2024

// Base of the data objects a message may carry.
struct TMessageData {
    virtual ~TMessageData() = default;
};

class MessageTarget : public QObject {
    Q_OBJECT
public:
    using MessageHandler = std::function<void(unsigned message, intptr_t param, std::unique_ptr<TMessageData> data)>;
    using TimerHandler = std::function<void(int timerId)>;

    explicit MessageTarget(QObject* parent = nullptr);
    ~MessageTarget() override;

    // Thread-safe. wake false: the message waits, in order, for the next wake-up of
    // the target (a later message posted with one, or WakeForWaiting), so a poster
    // that sends many small messages wakes the target's thread once for them all.
    void Post(unsigned message, intptr_t param, std::unique_ptr<TMessageData> data = nullptr, bool wake = true);
    // Thread-safe: wakes the target for the messages that wait without a wake-up.
    void WakeForWaiting();
    // Thread-safe: the poster has nothing more to post for now. Once every message
    // posted before it has been delivered, the settled handler runs, on the
    // target's thread (after the delivery that takes the last of them, or after a
    // wake-up of its own when none waits).
    void PostSettled();

    // Target thread only.
    void SetMessageHandler(MessageHandler handler) { messageHandler_ = std::move(handler); }
    void SetTimerHandler(TimerHandler handler) { timerHandler_ = std::move(handler); }
    void SetSettledHandler(std::function<void()> handler) { settledHandler_ = std::move(handler); }
    // Target thread: no message waits to be delivered and no handler of this target runs.
    bool Quiet() const;
    void SetTimer(int timerId, int intervalMs);
    void KillTimer(int timerId);
    // The interval of a running timer, or 0 when it does not run.
    int TimerInterval(int timerId) const;
    // True while a message or timer handler of this target runs.
    bool Dispatching() const { return dispatchDepth_ > 0; }
    // Stops delivering: later and waiting messages are dropped (their data freed),
    // timers stop. For a target that is deleted later.
    void Detach();

protected:
    bool event(QEvent* e) override;

private:
    struct Waiting {
        unsigned message = 0;
        intptr_t param = 0;
        std::unique_ptr<TMessageData> data;
    };
    // Posts the wake-up event unless one waits in Qt's queue already. Lock held.
    bool NeedsWakeLocked();
    void PostWake();
    // While a handler of this target runs a nested event loop: wakes that loop for
    // the messages still waiting.
    void WakeNestedLoop();
    void WatchNestedLoops();

    MessageHandler messageHandler_;
    TimerHandler timerHandler_;
    std::function<void()> settledHandler_;
    std::map<int, QTimer*> timers_;
    int dispatchDepth_ = 0;
    bool watchingLoops_ = false;
    std::atomic<bool> detached_{false};

    mutable std::mutex mutex_;
    std::deque<Waiting> waiting_; // guarded by mutex_
    bool settledPending_ = false; // guarded by mutex_: PostSettled waits for the delivery of what is before it
    bool wakeQueued_ = false;     // guarded by mutex_: a wake-up event is in Qt's queue
    bool serving_ = false;        // guarded by mutex_: a delivery runs and takes what is posted
};

// Deletes a target now, or later when one of its handlers is running (a handler
// that frees the object it belongs to).
void DisposeMessageTarget(MessageTarget* target);

} // namespace platform
