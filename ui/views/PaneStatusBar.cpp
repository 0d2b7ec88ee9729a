/*
 * Shows a status bar of four panels. Each panel elides its text on the right, widens its preferred
 * size when a longer text arrives, and gets a tool tip with the full text when the text does not
 * fit. SetPanelText shows a text at once. SetPanelTextSoon holds a text back until SoonMs have
 * passed since that panel last changed, using one timer shared by all panels. PanelText reports a
 * held text as though it were already shown.
 */
#include "ui/views/PaneStatusBar.h"

#include "platform/dialogs/PlainText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace ui {

void TStatusPanel::SetText(const QString& Text)
{
    if (FText == Text)
        return;
    FText = Text;
    setAccessibleName(Text);
    // Panels with a preferred width of 0, such as the last one, never grow. Others only grow; for
    // example, a text 100 pixels wide with 2-pixel side margins needs 112.
    if (FPreferredWidth > 0) {
        // Room for the whole text, with the slack the tool tip's test allows.
        const QMargins m = contentsMargins();
        const int needed = fontMetrics().horizontalAdvance(Text) + m.left() + m.right() + 8;
        if (needed > FPreferredWidth) {
            FPreferredWidth = needed;
            updateGeometry();
        }
    }
    update(contentsRect());
}

QSize TStatusPanel::sizeHint() const
{
    const QMargins m = contentsMargins();
    // The panel's height is one line of the font plus the vertical margins.
    return QSize(FPreferredWidth, fontMetrics().height() + m.top() + m.bottom());
}

QSize TStatusPanel::minimumSizeHint() const
{
    return QSize(minimumWidth(), sizeHint().height());
}

void TStatusPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(FText, Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, int(FAlignment), palette(), isEnabled(), shown, foregroundRole());
}

TPaneStatusBar::TPaneStatusBar(QWidget* Parent) : QStatusBar(Parent)
{
    setObjectName(QStringLiteral("StatusBar"));
    setSizeGripEnabled(false);
    // The first three panels keep their own widths. The last, with width 0, is right-aligned and
    // takes the room left over with a stretch of 1.
    const int widths[PanelCount] = {40, 120, 160, 0};
    for (int i = 0; i < PanelCount; ++i) {
        auto* label = new TStatusPanel(widths[i], this);
        label->setObjectName(QStringLiteral("Panel%1").arg(i));
        label->setFrameShape(QFrame::NoFrame); // the bar draws the panel frames
        label->setContentsMargins(2, 0, 2, 0);
        // Opaque: a new text repaints the panel alone, not the bar and the window behind it.
        label->setAutoFillBackground(true);
        // The mask panel is narrow already; the others give way down to a few letters.
        label->setMinimumWidth(i == 0 ? widths[0] : TStatusPanel::MinimumWidth);
        if (widths[i]) {
            label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
            label->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            addWidget(label);
        } else {
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            label->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
            addWidget(label, 1);
        }
        // The filter sees each panel's resizes, so its tool tip is rechecked against the new
        // width.
        label->installEventFilter(this);
        FPanels[i] = label;
    }
    FSoon.setSingleShot(true);
    connect(&FSoon, &QTimer::timeout, this, &TPaneStatusBar::ShowWaiting);
    SetPanelText(0, QStringLiteral("*.*"));
}

void TPaneStatusBar::SetPanelText(int Panel, const QString& Text)
{
    // Any direct text drops a held one and restarts the panel's clock, even when the text is
    // unchanged.
    FWaiting[Panel] = false;
    FShown[Panel].start();
    if (FPanels[Panel]->Text() == Text)
        return;
    FPanels[Panel]->SetText(Text);
    UpdateHint(Panel);
}

void TPaneStatusBar::SetPanelTextSoon(int Panel, const QString& Text)
{
    // A panel that has never been set, or was last set at least SoonMs ago, is shown at once.
    if (!FShown[Panel].isValid() || FShown[Panel].elapsed() >= SoonMs) {
        SetPanelText(Panel, Text);
        return;
    }
    FWaiting[Panel] = true;
    FWaitingText[Panel] = Text;
    const int left = int(SoonMs - FShown[Panel].elapsed());
    // The shared timer is only ever brought forward, so it fires for the panel that is due first.
    if (!FSoon.isActive() || FSoon.remainingTime() > left)
        FSoon.start(std::max(left, 0));
}

void TPaneStatusBar::ShowWaiting()
{
    // When the timer fires, every panel holding a text is shown, including ones not yet due.
    for (int i = 0; i < PanelCount; ++i)
        if (FWaiting[i])
            SetPanelText(i, FWaitingText[i]);
}

QString TPaneStatusBar::PanelText(int Panel) const
{
    return FWaiting[Panel] ? FWaitingText[Panel] : FPanels[Panel]->Text();
}

void TPaneStatusBar::UpdateHint(int Panel)
{
    TStatusPanel* label = FPanels[Panel];
    // A tool tip appears when the text is wider than the panel minus 10 pixels. It is cleared
    // otherwise.
    const bool cut = QFontMetrics(label->font()).horizontalAdvance(label->Text()) > label->width() - 10;
    const QString tip = cut ? platform::PlainToolTip(label->Text()) : QString();
    if (label->toolTip() != tip)
        label->setToolTip(tip);
}

bool TPaneStatusBar::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::Resize)
        for (int i = 0; i < PanelCount; ++i)
            if (Watched == FPanels[i])
                UpdateHint(i);
    return QStatusBar::eventFilter(Watched, Event);
}

} // namespace ui
