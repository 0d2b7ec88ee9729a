#pragma once
// A pane's status bar: four panels 40, 120 and 160 pixels wide and the rest of
// the bar (right-aligned). In a narrow pane the first three give way and the
// panels never overlap; a panel whose text does not fit ends it in an ellipsis and
// shows it whole as a tool tip.
#include <QStatusBar>

class QLabel;

namespace ui {

class TPaneStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TPaneStatusBar(QWidget* Parent = nullptr);
    void SetPanelText(int Panel, const QString& Text);
    QString PanelText(int Panel) const;
    QLabel* Panel(int Panel) const { return FPanels[Panel]; }

    static constexpr int PanelCount = 4;

private:
    void UpdateHint(int Panel);
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    QLabel* FPanels[PanelCount];
};

} // namespace ui
