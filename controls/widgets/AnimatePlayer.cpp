/*
 * Drives an AviClip with a QTimer. Play checks a frame range and starts the timer, Step advances
 * the frame on each timeout, and finish stops when the repetitions run out. Frame changes call
 * onFrame directly, while start and end are posted through the event queue.
 */
#include "controls/widgets/AnimatePlayer.h"

#include <QMetaObject>

namespace controls {

TAnimatePlayer::TAnimatePlayer(QObject* parent) : QObject(parent)
{
    connect(&timer_, &QTimer::timeout, this, &TAnimatePlayer::Step);
}

void TAnimatePlayer::Open(std::shared_ptr<const AviClip> clip)
{
    timer_.stop();
    playing_ = false;
    clip_ = std::move(clip);
    current_ = 0;
    if (onFrame)
        onFrame();
}

void TAnimatePlayer::Close()
{
    timer_.stop();
    playing_ = false;
    clip_.reset();
    current_ = 0;
    if (onFrame)
        onFrame();
}

bool TAnimatePlayer::Play(int count, int from, int to)
{
    // Count 0 and values below -1 are refused; -1 is endless.
    if (!clip_ || count == 0 || count < -1)
        return false;
    const int last = clip_->FrameCount() - 1;
    if (to < 0 || to > last)
        to = last;
    if (from < 0 || from > to)
        return false;
    timer_.stop();
    from_ = from;
    to_ = to;
    remaining_ = count;
    current_ = from;
    playing_ = true;
    if (onFrame)
        onFrame();
    post(onStart);
    // E.g. Play(1, 4, 4) shows frame 4 and posts its end at once, without starting the timer.
    if (from == to && count != -1) {
        finish(); // a single frame has played out as soon as it shows
        return true;
    }
    int interval = int(clip_->MicroSecPerFrame() / 1000);
    // 66667 microseconds per frame give a 66 ms interval; anything under 1 ms becomes 1.
    timer_.start(interval > 0 ? interval : 1);
    return true;
}

void TAnimatePlayer::Step()
{
    if (!playing_)
        return;
    if (current_ < to_) {
        ++current_;
    } else {
        // Wraps to from_ after each pass: with count 2 over frames 0 to 2 it shows 0, 1, 2, 0, 1,
        // 2 and then finishes; an endless play (-1) never reaches finish.
        if (remaining_ > 0 && --remaining_ == 0) {
            finish();
            return;
        }
        current_ = from_;
    }
    if (onFrame)
        onFrame();
}

void TAnimatePlayer::finish()
{
    timer_.stop();
    playing_ = false;
    post(onStop);
}

void TAnimatePlayer::post(const std::function<void()>& notify)
{
    if (!notify)
        return;
    // Copy the handler: the notification must not depend on what the engine
    // does before it is delivered.
    QMetaObject::invokeMethod(
        this, [notify] { notify(); }, Qt::QueuedConnection);
}

} // namespace controls
