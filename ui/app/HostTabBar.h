#pragma once
// The host side's tab control. Tabs of a site that several tabs show carry the
// site name with their number as a white-on-black badge at the right; a tab not
// connected to anything shows "Disconnected" embossed.
#include "ui/services/MainServiceRules.h"

#include <QTabBar>
#include <QTabWidget>

#include <functional>
#include <optional>

class QStylePainter;

namespace ui {

class THostTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit THostTabBar(QWidget* Parent = nullptr);

    // A tab's number among the tabs of its site (0: the only one); none when the
    // tab has no page to ask, and then no text is drawn.
    std::function<std::optional<int>(int Index)> NumberOf;
    // What the tab shows; none when its number is not known.
    std::optional<THostTabLabel> LabelOf(int Index) const;

protected:
    void paintEvent(QPaintEvent* Event) override;
    QSize tabSizeHint(int Index) const override;

private:
    void PaintTab(QStylePainter& Painter, int Index) const;
};

// The number comes from the page: its "Tag" property, set with its caption.
class THostTabs : public QTabWidget {
    Q_OBJECT
public:
    explicit THostTabs(QWidget* Parent = nullptr);
    THostTabBar* HostTabBar() const { return FBar; }

private:
    THostTabBar* FBar;
};

} // namespace ui
