#include "platform/net/MessageTarget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace platform {

namespace {
const QEvent::Type PostedMessageType = static_cast<QEvent::Type>(QEvent::registerEventType());

class PostedMessage : public QEvent {
public:
    PostedMessage(unsigned message, intptr_t param, std::unique_ptr<TMessageData> data)
        : QEvent(PostedMessageType), message(message), param(param), data(std::move(data))
    {
    }
    unsigned message;
    intptr_t param;
    std::unique_ptr<TMessageData> data;
};

struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};
} // namespace

MessageTarget::MessageTarget(QObject* parent) : QObject(parent) {}

MessageTarget::~MessageTarget() = default;

void MessageTarget::Post(unsigned message, intptr_t param, std::unique_ptr<TMessageData> data)
{
    // postEvent takes the event over; Qt deletes it (and the data) if the target goes first.
    QCoreApplication::postEvent(this, new PostedMessage(message, param, std::move(data)));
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
    detached_ = true;
    for (auto& [id, timer] : timers_)
        timer->stop();
    messageHandler_ = nullptr;
    timerHandler_ = nullptr;
    QCoreApplication::removePostedEvents(this, PostedMessageType);
}

bool MessageTarget::event(QEvent* e)
{
    if (e->type() != PostedMessageType)
        return QObject::event(e);
    auto* posted = static_cast<PostedMessage*>(e);
    if (detached_ || !messageHandler_)
        return true;  // the data goes with the event
    DepthGuard guard(dispatchDepth_);
    // A copy: the handler may replace or clear the target's handler while it runs.
    MessageHandler handler = messageHandler_;
    handler(posted->message, posted->param, std::move(posted->data));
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
