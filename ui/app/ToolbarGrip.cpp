/*
 * Paints the grip as a two-tone line across its middle and passes the pointer's height on each
 * left-button drag move to OnDrag. The tooltip blocker swallows ToolTip events only while Blocking
 * is set and lets every other event through.
 */
#include "ui/app/ToolbarGrip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace ui {

TToolbarGrip::TToolbarGrip(QWidget* Parent) : QWidget(Parent)
{
    setCursor(Qt::SizeVerCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The grip stays at the hint's 6 pixels high while it stretches across. The vertical size
    // cursor shows that it is dragged up or down.
    setFixedHeight(sizeHint().height());
}

QSize TToolbarGrip::sizeHint() const
{
    return {32, 6};
}

void TToolbarGrip::mouseMoveEvent(QMouseEvent* Event)
{
    if ((Event->buttons() & Qt::LeftButton) && OnDrag)
        OnDrag(Event->position().toPoint().y());
    Event->accept();
}

void TToolbarGrip::paintEvent(QPaintEvent*)
{
    // A raised line across, like the edge of a splitter.
    QPainter painter(this);
    const QPalette& colours = palette();
    const int middle = height() / 2;
    painter.setPen(colours.color(QPalette::Light));
    painter.drawLine(0, middle - 1, width(), middle - 1);
    painter.setPen(colours.color(QPalette::Mid));
    painter.drawLine(0, middle, width(), middle);
}

bool TToolTipBlocker::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Blocking && Event->type() == QEvent::ToolTip)
        return true;
    return QObject::eventFilter(Watched, Event);
}

} // namespace ui
