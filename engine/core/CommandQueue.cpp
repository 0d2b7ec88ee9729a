#include "engine/core/CommandQueue.h"

namespace engine {

void TCommandQueue::Add(std::unique_ptr<TCommandItem> item)
{
    {
        std::lock_guard<std::mutex> guard(Lock);
        Items.push_back(std::move(item));
    }
    Event.Set();
}

void TCommandQueue::Add(TCommandArgs args, std::string host)
{
    Add(std::make_unique<TCommandItem>(std::move(args), std::move(host)));
}

void TCommandQueue::Clear()
{
    ClearAnd({});
}

void TCommandQueue::ClearAnd(const std::function<void()>& action)
{
    std::deque<std::unique_ptr<TCommandItem>> dropped = TakeAllAnd(action);
    while (!dropped.empty())
        dropped.pop_back(); // last to first
}

std::deque<std::unique_ptr<TCommandItem>> TCommandQueue::TakeAllAnd(const std::function<void()>& action)
{
    std::deque<std::unique_ptr<TCommandItem>> dropped;
    std::lock_guard<std::mutex> guard(Lock);
    dropped.swap(Items);
    if (action)
        action();
    return dropped;
}

std::deque<std::unique_ptr<TCommandItem>> TCommandQueue::TakeMatchingAnd(const std::function<bool(uint64_t)>& match,
                                                                         const std::function<void(uint64_t)>& action)
{
    std::deque<std::unique_ptr<TCommandItem>> taken;
    std::lock_guard<std::mutex> guard(Lock);
    for (auto it = Items.begin(); it != Items.end();) {
        if (match((*it)->Token)) {
            taken.push_back(std::move(*it));
            it = Items.erase(it);
        } else {
            ++it;
        }
    }
    if (action)
        action(FRunning);
    return taken;
}

bool TCommandQueue::WaitForNext(std::unique_ptr<TCommandItem>& item, const std::function<void(TCommandItem&)>& onTaken,
                                const std::function<void()>& onWait)
{
    {
        // The consumer is back: the command it took last has ended.
        std::lock_guard<std::mutex> guard(Lock);
        FRunning = 0;
        FTaken = false;
    }
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(Lock);
            if (FTerminated)
                return false;
            if (!Items.empty()) {
                item = std::move(Items.front());
                Items.pop_front();
                FRunning = item->Token;
                FTaken = true;
                if (onTaken)
                    onTaken(*item);
                return true;
            }
        }
        if (onWait)
            onWait();
        Event.Wait();
    }
}

void TCommandQueue::Terminate()
{
    {
        std::lock_guard<std::mutex> guard(Lock);
        FTerminated = true;
    }
    Event.Set();
}

bool TCommandQueue::Terminated() const
{
    std::lock_guard<std::mutex> guard(Lock);
    return FTerminated;
}

size_t TCommandQueue::Count() const
{
    std::lock_guard<std::mutex> guard(Lock);
    return Items.size();
}

bool TCommandQueue::Idle() const
{
    std::lock_guard<std::mutex> guard(Lock);
    return Items.empty() && !FTaken;
}

} // namespace engine
