#include "ui/views/PaneStatusBar.h"

#include "platform/dialogs/PlainText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

namespace ui {

TPaneStatusBar::TPaneStatusBar(QWidget* Parent) : QStatusBar(Parent)
{
    setObjectName(QStringLiteral("StatusBar"));
    setSizeGripEnabled(false);
    const int widths[PanelCount] = {40, 120, 160, 0};
    for (int i = 0; i < PanelCount; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Panel%1").arg(i));
        label->setTextFormat(Qt::PlainText); // folder names and masks
        label->setFrameShape(QFrame::NoFrame); // the bar draws the panel frames
        label->setContentsMargins(2, 0, 2, 0);
        if (widths[i]) {
            label->setFixedWidth(widths[i]);
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            addWidget(label);
        } else {
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setMinimumWidth(20);
            addWidget(label, 1);
        }
        label->installEventFilter(this);
        FPanels[i] = label;
    }
    SetPanelText(0, QStringLiteral("*.*"));
}

void TPaneStatusBar::SetPanelText(int Panel, const QString& Text)
{
    FPanels[Panel]->setText(Text);
    UpdateHint(Panel);
}

QString TPaneStatusBar::PanelText(int Panel) const { return FPanels[Panel]->text(); }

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
