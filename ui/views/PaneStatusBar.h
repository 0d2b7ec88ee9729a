#pragma once
// A pane's status bar: four panels 40, 120 and 160 pixels wide and the rest of
// the bar (right-aligned). In a narrow pane the first three give way and the
// panels never overlap; a panel whose text does not fit ends it in an ellipsis and
// shows it whole as a tool tip.
#include <QElapsedTimer>
#include <QStatusBar>
#include <QTimer>

class QLabel;

namespace ui {

class TPaneStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TPaneStatusBar(QWidget* Parent = nullptr);
    void SetPanelText(int Panel, const QString& Text);
    // For a text that changes many times a second (a transfer's byte count): shown
    // at once when the panel has not changed for SoonMs, else the newest when that
    // time is up, so the bar is laid out and painted a few times a second.
    void SetPanelTextSoon(int Panel, const QString& Text);
    // The text set last (also one still waiting to be shown).
    QString PanelText(int Panel) const;
    QLabel* Panel(int Panel) const { return FPanels[Panel]; }

    static constexpr int PanelCount = 4;
    static constexpr int SoonMs = 250;

private:
    void UpdateHint(int Panel);
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void ShowWaiting();
    QLabel* FPanels[PanelCount];
    QElapsedTimer FShown[PanelCount];
    bool FWaiting[PanelCount] = {};
    QString FWaitingText[PanelCount];
    QTimer FSoon;
};

} // namespace ui
