#pragma once
// The queue between a connection's user-interface side (the only producer) and
// its engine thread (the only consumer): first in, first out, under one lock,
// with an auto-reset event that wakes the consumer.
#include "engine/core/CommandArgs.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/FTPTypes.h"
#include "platform/net/AutoResetEvent.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <variant>

namespace engine {

struct TCommandItem {
    explicit TCommandItem(TCommandArgs args, std::string host = {})
        : Command(CommandKind(args)),
          Args(std::move(args)),
          Host(std::move(host))
    {}

    const TFTPCommand Command;
    // Set while the engine runs the same command a second time, so the inner run
    // leaves completing and freeing the item to the outer one.
    bool Keep = false;
    const TCommandArgs Args;
    // The connection's host name when the command was queued, for the engine's
    // diagnostic lines (the engine never reads the component's own text fields).
    std::string Host;
    // The engine settings the command runs with, taken when the engine thread starts it.
    TEngineSettings Settings;
    // The command's events go to the listener this names (0: the connection's handlers only).
    uint64_t Token = 0;
    TRunsAfter RunsAfter = TRunsAfter::Anything;

    // The arguments as T, where T is the command's kind or a kind it extends.
    template <class T>
    const T& As() const
    {
        const T* found = nullptr;
        std::visit(
            [&found](const auto& a) {
                if constexpr (std::is_base_of_v<T, std::decay_t<decltype(a)>>)
                    found = &a;
            },
            Args);
        if (!found)
            throw std::bad_variant_access();
        return *found;
    }
    // The arguments when the command is of kind T exactly, else nullptr.
    template <class T>
    const T* If() const
    {
        return std::get_if<T>(&Args);
    }
};

class TCommandQueue {
public:
    TCommandQueue() = default;
    TCommandQueue(const TCommandQueue&) = delete;
    TCommandQueue& operator=(const TCommandQueue&) = delete;

    void Add(std::unique_ptr<TCommandItem> item);
    void Add(TCommandArgs args, std::string host = {});
    // Frees every queued item; the command being run is not in the queue.
    void Clear();
    // Clear, then run action under the same lock (so nothing is taken in between).
    void ClearAnd(const std::function<void()>& action);
    // The same, handing the dropped items back (first to last) instead of freeing them.
    std::deque<std::unique_ptr<TCommandItem>> TakeAllAnd(const std::function<void()>& action);
    // The items whose token match accepts are taken out (first to last) and handed
    // back; then action runs, under the same lock, with the token of the command
    // the consumer took last and has not come back from (0 when none).
    std::deque<std::unique_ptr<TCommandItem>> TakeMatchingAnd(const std::function<bool(uint64_t)>& match,
                                                              const std::function<void(uint64_t)>& action);
    // Waits for the next item; false once Terminate has been called. onTaken runs
    // under the lock when an item has been taken; onWait, outside it, each time the
    // queue is found empty, before the wait.
    bool WaitForNext(std::unique_ptr<TCommandItem>& item, const std::function<void(TCommandItem&)>& onTaken = {},
                     const std::function<void()>& onWait = {});
    void Terminate();
    bool Terminated() const;
    size_t Count() const;
    // Nothing is queued, and the consumer has come back from the item it took last.
    bool Idle() const;

private:
    platform::AutoResetEvent Event;
    mutable std::mutex Lock;
    std::deque<std::unique_ptr<TCommandItem>> Items;
    bool FTerminated = false;
    uint64_t FRunning = 0; // the token of the item taken last, until the consumer asks again
    bool FTaken = false;   // an item is taken and the consumer has not asked again
};

} // namespace engine
