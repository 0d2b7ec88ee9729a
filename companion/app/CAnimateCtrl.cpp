/*
 * Plays the busy animation as a widget. Open marks it ready, and Play sets the frame range and
 * repeat count and starts a 100 ms timer. On each tick Advance steps one frame or loops back, and
 * paintEvent draws the current frame with AnimationFrame. Play fails until Open has run.
 */
#include "CAnimateCtrl.h"

#include "Artwork.h"

#include <QPainter>

CAnimateCtrl::CAnimateCtrl(QWidget* parent) : QWidget(parent)
{
    m_timer.setInterval(100);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Advance(); });
}

bool CAnimateCtrl::Open(int /*resourceId*/)
{
    m_open = true;
    m_frame = 0;
    update();
    return true;
}

bool CAnimateCtrl::Play(int from, int to, int repeat)
{
    if (!m_open)
        return false;
    m_from = qBound(0, from, kAnimationFrames - 1);
    m_to = to < 0 ? kAnimationFrames - 1 : qBound(m_from, to, kAnimationFrames - 1);
    m_repeat = repeat;
    m_frame = m_from;
    if (repeat == 0 || m_from == m_to)
        m_timer.stop();
    else
        m_timer.start();
    update();
    return true;
}

void CAnimateCtrl::Advance()
{
    if (m_frame < m_to) {
        ++m_frame;
    } else if (m_repeat < 0 || --m_repeat > 0) {
        m_frame = m_from;
    } else {
        m_timer.stop();
    }
    update();
}

void CAnimateCtrl::paintEvent(QPaintEvent*)
{
    if (!m_open)
        return;
    QPainter p(this);
    p.drawPixmap(0, 0, AnimationFrame(m_frame, size()));
}
