#pragma once
// The animation engine under TAnimate: holds an open clip and plays frame
// ranges of it. Like the system control it stands in for, it reports the start
// and the end of a play request later, through the event queue.
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "controls/widgets/AviClip.h"

namespace controls {

class TAnimatePlayer : public QObject {
    Q_OBJECT
public:
    explicit TAnimatePlayer(QObject* parent = nullptr);

    void Open(std::shared_ptr<const AviClip> clip);
    void Close();
    bool IsOpen() const { return clip_ != nullptr; }
    const AviClip* Clip() const { return clip_.get(); }

    // A play request with 0-based frames; `to` below 0 or past the end means
    // the last frame; `count` -1 repeats endlessly. Returns false (and reports
    // nothing) without a clip or with a bad range. A new request replaces a
    // running one without reporting its end.
    bool Play(int count, int from, int to);
    bool IsPlaying() const { return playing_; }
    int CurrentFrame() const { return current_; }

    // Moves to the next frame; the timer calls it, tests call it directly.
    void Step();

    std::function<void()> onStart; // posted when a request starts
    std::function<void()> onStop;  // posted when a request has played out
    std::function<void()> onFrame; // the frame to show has changed (direct)

private:
    void finish();
    void post(const std::function<void()>& notify);

    std::shared_ptr<const AviClip> clip_;
    QTimer timer_;
    bool playing_ = false;
    int current_ = 0, from_ = 0, to_ = 0, remaining_ = 0; // remaining_ -1: endless
};

} // namespace controls
