#pragma once
// What a host pane needs of its transfer queue. The queue class satisfies this
// through a small adapter made by the pane's NewQueue hook; the pane makes its
// queue on first use, releases it on disconnect and never deletes it itself.
namespace ui {

class TPaneQueue {
public:
    virtual ~TPaneQueue() = default;
    // An item is waiting or running.
    virtual bool HasWork() const = 0;
    // Every waiting item is set to cancelled.
    virtual void CancelWaiting() = 0;
    // Aborts the running item; false when none runs.
    virtual bool AbortRunning() = 0;
    // The pane lets go of its queue (it frees itself when its work is done); nothing
    // in the queue reaches the pane from then on.
    virtual void Release() = 0;
};

} // namespace ui
