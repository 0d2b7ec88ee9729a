/*
 * Keeps one TDragDropInfo per drag: it is made on enter or drop from the data and Qt's allowed
 * actions, and dropped on leave, on failure or after a drop. Each DragOver stores the latest
 * position and key state, sets the effect from the key state, runs auto-scroll and then the
 * handler, which may change the effect. A std::exception thrown by the handler is logged and
 * becomes Ok false with no effect. Drop calls DragOver twice, the second time with Dropped set,
 * and the Qt event forms turn each result into accept or ignore.
 */
#include "ui/dnd/DropTarget.h"

#include <exception>

#include <QDropEvent>
#include <QLoggingCategory>

#include "ui/dnd/DataObject.h"

Q_DECLARE_LOGGING_CATEGORY(lcDragDrop)

namespace ui {

TAllowedEffects AllowedEffectsFromQt(Qt::DropActions actions)
{
    // Starts from None, so the set always contains it, then adds one effect for each Qt action bit
    // present.
    TAllowedEffects set{TDropEffect::None};
    if (actions & Qt::CopyAction)
        set = set.With(TDropEffect::Copy);
    if (actions & Qt::MoveAction)
        set = set.With(TDropEffect::Move);
    if (actions & Qt::LinkAction)
        set = set.With(TDropEffect::Link);
    return set;
}

TDropTarget::TDropTarget(TDragOverHandler onDragOver, std::function<void()> onDragLeave,
                         std::function<uint32_t()> clock)
    : onDragOver_(std::move(onDragOver)),
      onDragLeave_(std::move(onDragLeave)),
      autoScroll_(std::move(clock))
{}

void TDropTarget::NewInfo(const QMimeData* data, Qt::DropActions allowed)
{
    info_ = std::make_unique<TDragDropInfo>(data, AllowedEffectsFromQt(allowed));
}

TScrollStep TDropTarget::Scroll(QPoint client)
{
    // Without a WindowSize callback, auto-scroll is given an empty size.
    QSize size = WindowSize ? WindowSize() : QSize();
    TScrollStep step = autoScroll_.DragOver(client, size);
    // A diagonal step scrolls in two calls, horizontal first.
    if (ScrollLine) {
        if (step.Dx)
            ScrollLine(step.Dx, 0);
        if (step.Dy)
            ScrollLine(0, step.Dy);
    }
    return step;
}

TDragOverResult TDropTarget::DragEnter(const QMimeData* data, Qt::DropActions allowed, uint32_t keyState, QPoint client,
                                       QPoint screen)
{
    NewInfo(data, allowed);
    // Entering is true only during the handler's first call for this drag.
    info_->Entering = true;
    TDragOverResult result = DragOver(keyState, client, screen);
    if (info_)
        info_->Entering = false;
    // A failed enter leaves no drag info, so later DragOver calls return the default result (None,
    // not scrolling, Ok) until the next enter.
    if (!result.Ok)
        info_.reset();
    return result;
}

TDragOverResult TDropTarget::DragOver(uint32_t keyState, QPoint client, QPoint screen)
{
    TDragOverResult result;
    if (!info_)
        return result;
    lastClient_ = client;
    lastKeyState_ = keyState;
    info_->Point = screen;
    info_->ShiftState = ShiftStateFromKeyState(keyState);
    // The key state picks the effect, falling back to the info's DefaultEffect; the handler may
    // change it afterwards.
    info_->SetEffect(DropEffectFromKeyState(keyState, info_->DefaultEffect));
    result.Scrolling = Scroll(client).Scrolling;
    if (onDragOver_) {
        try {
            onDragOver_(*info_);
            // The effect is reported only when a handler exists; without one it stays None.
            result.Effect = info_->Effect;
        } catch (const std::exception& e) {
            qCWarning(lcDragDrop) << "Drag-over handler failed:" << e.what();
            result.Ok = false;
            result.Effect = TDropEffect::None;
        }
    }
    return result;
}

void TDropTarget::DragLeave()
{
    // Reset first, so no scroll state carries over into the next drag.
    autoScroll_.Reset();
    info_.reset();
    if (onDragLeave_)
        onDragLeave_();
}

TDragOverResult TDropTarget::Drop(const QMimeData* data, Qt::DropActions allowed, uint32_t keyState, QPoint client,
                                  QPoint screen)
{
    TDragOverResult result;
    // With no handler, nothing can accept the drop, so it fails at once.
    if (!onDragOver_) {
        result.Ok = false;
        return result;
    }
    // A fresh info replaces any left over from the drag-overs, so its flags start as its
    // constructor sets them.
    NewInfo(data, allowed);
    // A drag of this process: its source learns that the drop has happened before
    // the handler reads the data.
    if (TDataObject* own = info_->OwnDataObject())
        if (own->Info().DropState)
            own->Info().DropState->Dropped = true;
    // The first call settles the effect; only if it did not throw does the second run with Dropped
    // set, and that is when the handler performs the drop.
    result = DragOver(keyState, client, screen);
    if (result.Ok) {
        info_->Dropped = true;
        result = DragOver(keyState, client, screen);
    }
    // A successful drop ends the drag the way a leave does, including the leave callback; a
    // failure only discards the info.
    if (result.Ok)
        DragLeave();
    else
        info_.reset();
    return result;
}

TScrollStep TDropTarget::AutoScrollTick()
{
    if (!info_)
        return {};
    // Uses the last drag-over position, because a timer tick carries none of its own.
    return Scroll(lastClient_);
}

bool TDropTarget::WantsAutoScrollTimer() const
{
    // The timer is wanted only while a drag is active and its last position lies in a scroll
    // margin.
    return info_ && TAutoScroll::InMargin(lastClient_, WindowSize ? WindowSize() : QSize());
}

void TDropTarget::DragEnterEvent(QDragEnterEvent* event, QPoint screenOrigin)
{
    QPoint client = event->position().toPoint();
    TDragOverResult r = DragEnter(event->mimeData(), event->possibleActions(),
                                  KeyStateFromQt(event->modifiers(), event->buttons()), client, screenOrigin + client);
    event->setDropAction(ToQtAction(r.Effect));
    event->accept();
}

void TDropTarget::DragMoveEvent(QDragMoveEvent* event, QPoint screenOrigin)
{
    QPoint client = event->position().toPoint();
    TDragOverResult r = DragOver(KeyStateFromQt(event->modifiers(), event->buttons()), client, screenOrigin + client);
    event->setDropAction(ToQtAction(r.Effect));
    // A None effect is ignored, so Qt treats this position as one that refuses the drop.
    if (r.Effect == TDropEffect::None)
        event->ignore();
    else
        event->accept();
}

void TDropTarget::DropEvent(QDropEvent* event, QPoint screenOrigin)
{
    QPoint client = event->position().toPoint();
    TDragOverResult r = Drop(event->mimeData(), event->possibleActions(),
                             KeyStateFromQt(event->modifiers(), event->buttons()), client, screenOrigin + client);
    event->setDropAction(ToQtAction(r.Effect));
    // Accepted only when the handler went through and chose an effect.
    if (r.Ok && r.Effect != TDropEffect::None)
        event->accept();
    else
        event->ignore();
}

} // namespace ui
