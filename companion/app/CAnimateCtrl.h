#pragma once
// The busy animation: frames drawn in code, played by a timer on the window's thread.
#include <QTimer>
#include <QWidget>

class CAnimateCtrl : public QWidget {
public:
    explicit CAnimateCtrl(QWidget* parent);

    // Loads the frames of the animation; shows the first one.
    bool Open(int resourceId);
    // Plays frames from..to (-1: the last) repeat times (-1: without end); from == to
    // with repeat 0 shows that frame and stops.
    bool Play(int from, int to, int repeat);
    bool IsPlaying() const { return m_timer.isActive(); }
    int CurrentFrame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void Advance();
    QTimer m_timer;
    bool m_open = false;
    int m_frame = 0, m_from = 0, m_to = 0, m_repeat = 0;
};
