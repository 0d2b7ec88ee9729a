#pragma once
// What a host pane needs of its transfer queue. TPaneTransferQueue (PaneTransferQueue.h)
// adapts the engine's queue to it; a pane's NewQueue hook may make another (tests
// do). The pane's share of its connection (ui/views/HostConnectionShare.h) makes the
// queue on first use, releases it on disconnect or when the pane goes, and never
// deletes it itself.
#include <memory>

namespace engine {
class TTransferItem;
class TTransferItems;
} // namespace engine

namespace ui {

class TPaneQueue {
public:
    virtual ~TPaneQueue() = default;
    // Takes Item (it becomes empty) and may start it at once; false when refused (a
    // duplicate of a waiting item, or one that cannot be sent safely): Item stays.
    virtual bool Add(std::unique_ptr<engine::TTransferItem>& Item) = 0;
    // Starts the next waiting item when the queue may (one at a time, and not while
    // the pane keeps it off the connection).
    virtual void RunNext() = 0;
    // The transfer windows hear that the queue's run has ended.
    virtual void ReportFinished() = 0;
    // An item is waiting or running.
    virtual bool HasWork() const = 0;
    // Every waiting item is set to cancelled.
    virtual void CancelWaiting() = 0;
    // Aborts the running item; false when none runs.
    virtual bool AbortRunning() = 0;
    // The pane lets go of its queue (it frees itself when its work is done); nothing
    // in the queue reaches the pane from then on.
    virtual void Release() = 0;
    // The engine's queue behind it, for the windows that keep track of its items (a
    // closing tab's unfinished ones); null for a stand-in, or once it has freed itself.
    virtual engine::TTransferItems* Items() const = 0;
};

} // namespace ui
