#include "platform/net/MessageTarget.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <chrono>

namespace platform {

namespace {
const QEvent::Type WakeType = static_cast<QEvent::Type>(QEvent::registerEventType());

struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};
} // namespace

MessageTarget::MessageTarget(QObject* parent) : QObject(parent)
{}

// The messages still waiting go with waiting_, the wake-up event with the QObject.
MessageTarget::~MessageTarget() = default;

void MessageTarget::Post(unsigned message, intptr_t param, std::unique_ptr<TMessageData> data, bool wakeNow)
{
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        if (!detached_) {
            waiting_.push_back(Waiting{message, param, std::move(data)});
            wake = wakeNow && NeedsWakeLocked();
        }
    }
    // A detached target drops the message: the data, if any, is freed here.
    if (wake)
        PostWake();
}

void MessageTarget::WakeForWaiting()
{
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        wake = !detached_ && NeedsWakeLocked();
    }
    if (wake)
        PostWake();
}

void MessageTarget::PostSettled()
{
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        if (detached_)
            return;
        settledPending_ = true;
        // A delivery that runs tells it at its end; else a wake-up of its own does.
        wake = !wakeQueued_ && !serving_;
        wakeQueued_ |= wake;
    }
    if (wake)
        PostWake();
}

bool MessageTarget::Quiet() const
{
    std::lock_guard lock(mutex_);
    return waiting_.empty() && dispatchDepth_ == 0;
}

bool MessageTarget::NeedsWakeLocked()
{
    // A delivery that runs takes the new message without a wake-up.
    if (wakeQueued_ || serving_ || waiting_.empty())
        return false;
    wakeQueued_ = true;
    return true;
}

void MessageTarget::PostWake()
{
    QCoreApplication::postEvent(this, new QEvent(WakeType));
}

void MessageTarget::WatchNestedLoops()
{
    if (watchingLoops_)
        return;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread());
    if (!dispatcher)
        return;
    // A nested loop run by a handler announces each wait (or each pass that does not
    // wait) with these signals, on this thread.
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &MessageTarget::WakeNestedLoop,
            Qt::DirectConnection);
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, &MessageTarget::WakeNestedLoop, Qt::DirectConnection);
    watchingLoops_ = true;
}

void MessageTarget::WakeNestedLoop()
{
    if (dispatchDepth_ == 0 || detached_)
        return;
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        serving_ = false; // the delivery waits for its handler: later posts must wake the loop
        wake = NeedsWakeLocked();
    }
    if (wake)
        PostWake();
}

void MessageTarget::SetTimer(int timerId, int intervalMs)
{
    QTimer*& timer = timers_[timerId];
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, timerId] {
            if (detached_ || !timerHandler_)
                return;
            DepthGuard guard(dispatchDepth_);
            TimerHandler handler = timerHandler_;
            handler(timerId);
        });
    }
    // A timer can start only once its thread has an event dispatcher: one set on a
    // target made before the application object (a connection begun while the
    // program starts) starts when the thread's event loop first runs.
    if (!QAbstractEventDispatcher::instance(timer->thread())) {
        timer->setInterval(intervalMs);
        QMetaObject::invokeMethod(timer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
        return;
    }
    timer->start(intervalMs);
}

void MessageTarget::KillTimer(int timerId)
{
    auto it = timers_.find(timerId);
    if (it == timers_.end())
        return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
}

int MessageTarget::TimerInterval(int timerId) const
{
    auto it = timers_.find(timerId);
    if (it == timers_.end() || !it->second->isActive())
        return 0;
    return it->second->interval();
}

void MessageTarget::Detach()
{
    std::deque<Waiting> dropped;
    {
        std::lock_guard lock(mutex_);
        detached_ = true;
        dropped.swap(waiting_);
        wakeQueued_ = false;
    }
    for (auto& [id, timer] : timers_)
        timer->stop();
    messageHandler_ = nullptr;
    timerHandler_ = nullptr;
    settledHandler_ = nullptr;
    QCoreApplication::removePostedEvents(this, WakeType);
    // dropped frees the waiting messages' data here, on the target's thread.
}

bool MessageTarget::event(QEvent* e)
{
    if (e->type() != WakeType)
        return QObject::event(e);
    WatchNestedLoops();
    {
        std::lock_guard lock(mutex_);
        wakeQueued_ = false;
        serving_ = true;
    }
    // However the delivery ends, later posts wake the target again; so do the messages
    // left when it yields to other events (painting, input).
    struct EndServing {
        MessageTarget* target;
        ~EndServing()
        {
            bool wake = false;
            {
                std::lock_guard lock(target->mutex_);
                target->serving_ = false;
                wake = target->NeedsWakeLocked();
                // A delivery that yielded (or whose handler ran a nested loop) left a
                // settling untold: a wake-up of its own tells it. Not from inside a
                // nested loop, which would only find it still waiting for its handler.
                if (!wake && target->settledPending_ && target->dispatchDepth_ == 0 && !target->wakeQueued_) {
                    target->wakeQueued_ = true;
                    wake = true;
                }
            }
            if (wake)
                target->PostWake();
        }
    } endServing{this};
    const auto yieldAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(10);
    bool settled = false;
    while (!detached_) {
        Waiting m;
        {
            std::lock_guard lock(mutex_);
            if (waiting_.empty()) {
                serving_ = false; // with the check, so that the next post wakes the target
                // Not from a nested loop of a handler: that handler has not returned yet.
                settled = dispatchDepth_ == 0 && std::exchange(settledPending_, false);
                break;
            }
            m = std::move(waiting_.front());
            waiting_.pop_front();
        }
        if (messageHandler_) {
            DepthGuard guard(dispatchDepth_);
            if (!watchingLoops_)
                WakeNestedLoop(); // no signals to tell of a nested loop: wake it beforehand
            // A copy: the handler may replace or clear the target's handler while it runs.
            MessageHandler handler = messageHandler_;
            handler(m.message, m.param, std::move(m.data));
        }
        // else dropped, data freed
        if (std::chrono::steady_clock::now() >= yieldAt)
            break;
    }
    if (settled && !detached_ && settledHandler_) {
        DepthGuard guard(dispatchDepth_);
        const std::function<void()> handler = settledHandler_;
        handler();
    }
    return true;
}

void DisposeMessageTarget(MessageTarget* target)
{
    if (!target)
        return;
    if (target->Dispatching()) {
        target->Detach();
        target->deleteLater();
    } else {
        delete target;
    }
}

} // namespace platform
