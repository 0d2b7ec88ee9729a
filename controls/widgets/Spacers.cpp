/*
 * A spacer widget that fixes one side (width when vertical, height when horizontal) and lets the
 * other stretch. Every size change goes through applySize, and paint fills the widget with one
 * colour.
 */
#include "controls/widgets/Spacers.h"

#include <QPainter>

namespace controls {

TCustomSpacer::TCustomSpacer(TOrientation orientation, QWidget* parent)
    : QWidget(parent),
      FOrientation(orientation),
      FAlign(orientation == soVertical ? alLeft : alTop)
{
    setAttribute(Qt::WA_TransparentForMouseEvents); // no mouse events of its own
    FColor = palette().color(QPalette::Window);
    applySize();
}

void TCustomSpacer::SetOrientation(TOrientation value)
{
    if (value == FOrientation)
        return;
    FOrientation = value;
    if (value == soVertical) {
        // Switching orientation maps the alignment to the matching side (bottom to right, right to
        // bottom, anything else to left or top). It also resets the newly fixed side to its
        // default of 6 or 8.
        FAlign = FAlign == alBottom ? alRight : alLeft;
        FWidth = 6;
    } else {
        FAlign = FAlign == alRight ? alBottom : alTop;
        FHeight = 8;
    }
    applySize();
    update();
}

void TCustomSpacer::SetDesignBorder(bool value)
{
    if (value == FDesignBorder)
        return;
    FDesignBorder = value;
    update();
}

void TCustomSpacer::SetColor(const QColor& value)
{
    FColor = value;
    update();
}

void TCustomSpacer::SetWidth(int value)
{
    FWidth = value;
    applySize();
}

void TCustomSpacer::SetHeight(int value)
{
    FHeight = value;
    applySize();
}

void TCustomSpacer::applySize()
{
    // Earlier fixed limits are lifted first; otherwise, after a change of orientation, both sides
    // would stay fixed.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (FOrientation == soVertical) {
        setFixedWidth(FWidth);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        setFixedHeight(FHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Both values are used for the initial size, although only one of them is fixed.
    resize(FWidth, FHeight);
    updateGeometry();
}

QSize TCustomSpacer::sizeHint() const
{
    return QSize(FWidth, FHeight);
}

void TCustomSpacer::paintEvent(QPaintEvent*)
{
    // The dotted design border belongs to the form designer; at run time
    // the spacer is only its colour.
    QPainter(this).fillRect(rect(), FColor);
}

} // namespace controls
