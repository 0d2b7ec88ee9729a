#include "ui/views/PaneStatusBar.h"

#include "platform/dialogs/PlainText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace ui {

namespace {

// A panel of the bar: as wide as its preferred width when there is room, narrower
// when there is not (its text then ends in an ellipsis), never over its neighbour.
class TStatusPanel final : public QLabel {
public:
    TStatusPanel(int PreferredWidth, QWidget* Parent) : QLabel(Parent), FPreferredWidth(PreferredWidth)
    {
        setTextFormat(Qt::PlainText);
    }
    QSize sizeHint() const override
    {
        const QSize hint = QLabel::sizeHint();
        return FPreferredWidth > 0 ? QSize(FPreferredWidth, hint.height()) : hint;
    }
    QSize minimumSizeHint() const override { return QSize(minimumWidth(), QLabel::minimumSizeHint().height()); }

    static constexpr int MinimumWidth = 16;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
    }

private:
    int FPreferredWidth;
};

} // namespace

TPaneStatusBar::TPaneStatusBar(QWidget* Parent) : QStatusBar(Parent)
{
    setObjectName(QStringLiteral("StatusBar"));
    setSizeGripEnabled(false);
    const int widths[PanelCount] = {40, 120, 160, 0};
    for (int i = 0; i < PanelCount; ++i) {
        auto* label = new TStatusPanel(widths[i], this);
        label->setObjectName(QStringLiteral("Panel%1").arg(i));
        label->setTextFormat(Qt::PlainText); // folder names and masks
        label->setFrameShape(QFrame::NoFrame); // the bar draws the panel frames
        label->setContentsMargins(2, 0, 2, 0);
        // The mask panel is narrow already; the others give way down to a few letters.
        label->setMinimumWidth(i == 0 ? widths[0] : TStatusPanel::MinimumWidth);
        if (widths[i]) {
            label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            addWidget(label);
        } else {
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            addWidget(label, 1);
        }
        label->installEventFilter(this);
        FPanels[i] = label;
    }
    FSoon.setSingleShot(true);
    connect(&FSoon, &QTimer::timeout, this, &TPaneStatusBar::ShowWaiting);
    SetPanelText(0, QStringLiteral("*.*"));
}

void TPaneStatusBar::SetPanelText(int Panel, const QString& Text)
{
    FWaiting[Panel] = false;
    FShown[Panel].start();
    if (FPanels[Panel]->text() == Text)
        return;
    FPanels[Panel]->setText(Text);
    UpdateHint(Panel);
}

void TPaneStatusBar::SetPanelTextSoon(int Panel, const QString& Text)
{
    if (!FShown[Panel].isValid() || FShown[Panel].elapsed() >= SoonMs) {
        SetPanelText(Panel, Text);
        return;
    }
    FWaiting[Panel] = true;
    FWaitingText[Panel] = Text;
    const int left = int(SoonMs - FShown[Panel].elapsed());
    if (!FSoon.isActive() || FSoon.remainingTime() > left)
        FSoon.start(std::max(left, 0));
}

void TPaneStatusBar::ShowWaiting()
{
    for (int i = 0; i < PanelCount; ++i)
        if (FWaiting[i])
            SetPanelText(i, FWaitingText[i]);
}

QString TPaneStatusBar::PanelText(int Panel) const
{
    return FWaiting[Panel] ? FWaitingText[Panel] : FPanels[Panel]->text();
}

void TPaneStatusBar::UpdateHint(int Panel)
{
    QLabel* label = FPanels[Panel];
    const bool cut = QFontMetrics(label->font()).horizontalAdvance(label->text()) > label->width() - 10;
    label->setToolTip(cut ? platform::PlainToolTip(label->text()) : QString());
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
