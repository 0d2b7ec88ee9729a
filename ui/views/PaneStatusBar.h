#pragma once
// A pane's status bar: four panels at least 40, 120 and 160 pixels wide (wider
// for a longer text) and the rest of the bar (right-aligned). In a narrow pane the first three give way and the
// panels never overlap; a panel whose text does not fit ends it in an ellipsis and
// shows it whole as a tool tip.
#include <QElapsedTimer>
#include <QFrame>
#include <QStatusBar>
#include <QTimer>

namespace ui {

// A panel of the bar: as wide as its preferred width when there is room, narrower
// when there is not (its text then ends in an ellipsis), never over its neighbour.
// It grows to fit a longer text and never shrinks back: once it has grown, a new
// text repaints the panel and nothing else, where a label would have the bar and
// the window around it laid out again on every change.
class TStatusPanel final : public QFrame {
    Q_OBJECT
public:
    TStatusPanel(int PreferredWidth, QWidget* Parent) : QFrame(Parent), FPreferredWidth(PreferredWidth) {}
    QString Text() const { return FText; }
    void SetText(const QString& Text);
    void SetAlignment(Qt::Alignment Alignment) { FAlignment = Alignment; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int MinimumWidth = 16;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int FPreferredWidth;
    QString FText;
    Qt::Alignment FAlignment = Qt::AlignLeft | Qt::AlignVCenter;
};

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
    TStatusPanel* Panel(int Panel) const { return FPanels[Panel]; }

    static constexpr int PanelCount = 4;
    static constexpr int SoonMs = 250;

private:
    void UpdateHint(int Panel);
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void ShowWaiting();
    TStatusPanel* FPanels[PanelCount];
    QElapsedTimer FShown[PanelCount];
    bool FWaiting[PanelCount] = {};
    QString FWaitingText[PanelCount];
    QTimer FSoon;
};

} // namespace ui
