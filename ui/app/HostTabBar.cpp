/*
 * Draws the host tabs from labels built by HostTabLabel: a tab can carry a badge in a black box at
 * its right end or embossed text, and otherwise is drawn by the style as usual. THostTabs installs
 * the bar and supplies NumberOf from each page's "Tag" property. LabelOf joins that number with
 * the tab text, and both the size hint and the painting go through it.
 */
#include "ui/app/HostTabBar.h"

#include <QStyleOptionTab>
#include <QStylePainter>

namespace ui {

THostTabBar::THostTabBar(QWidget* Parent) : QTabBar(Parent)
{}

std::optional<THostTabLabel> THostTabBar::LabelOf(int Index) const
{
    // Empty when NumberOf is unset, the index is out of range, or NumberOf gives no number.
    if (!NumberOf || Index < 0 || Index >= count())
        return std::nullopt;
    const std::optional<int> number = NumberOf(Index);
    if (!number)
        return std::nullopt;
    return HostTabLabel(tabText(Index), *number);
}

QSize THostTabBar::tabSizeHint(int Index) const
{
    QSize size = QTabBar::tabSizeHint(Index);
    // Widens the tab by the badge's width plus 4 pixels, the margin PaintTab keeps before the
    // tab's right edge.
    if (const std::optional<THostTabLabel> label = LabelOf(Index); label && !label->Badge.isEmpty())
        size.rwidth() += fontMetrics().horizontalAdvance(label->Badge) + 4;
    return size;
}

void THostTabBar::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    // The current tab last: its shape overlaps its neighbours'.
    for (int i = 0; i < count(); ++i)
        if (i != currentIndex())
            PaintTab(painter, i);
    if (currentIndex() >= 0)
        PaintTab(painter, currentIndex());
}

void THostTabBar::PaintTab(QStylePainter& Painter, int Index) const
{
    QStyleOptionTab option;
    initStyleOption(&option, Index);
    // Tabs scrolled out of the bar's visible area are not drawn.
    if (!option.rect.intersects(rect()))
        return;
    const std::optional<THostTabLabel> label = LabelOf(Index);
    if (!label) {
        // Nothing to tell it by: the shape without text.
        option.text.clear();
        Painter.drawControl(QStyle::CE_TabBarTabShape, option);
        return;
    }
    // With no badge and no emboss, the style draws the whole tab, text included.
    if (label->Badge.isEmpty() && !label->Embossed) {
        Painter.drawControl(QStyle::CE_TabBarTab, option);
        return;
    }
    Painter.drawControl(QStyle::CE_TabBarTabShape, option);
    const QRect textRect = style()->subElementRect(QStyle::SE_TabBarTabText, &option, this);
    if (label->Embossed) {
        // Raised letters: the highlight one pixel right and down, the shadow in place.
        Painter.save();
        Painter.setPen(palette().color(QPalette::Light));
        Painter.drawText(textRect.translated(1, 1), Qt::AlignCenter | Qt::TextSingleLine, label->Text);
        Painter.setPen(palette().color(QPalette::Dark));
        Painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, label->Text);
        Painter.restore();
        return;
    }
    // The site name in the room the badge leaves, the badge up to 4 pixels before the tab's edge.
    const QString number = label->Badge.trimmed();
    // The badge starts one space plus its trimmed text before the text area's right end. For
    // example, with the text right at 90 and that width 14, the name is clipped to end at 76, and
    // the badge spans from 76 to the tab's right edge minus 4.
    const int badgeLeft = textRect.right() - fontMetrics().horizontalAdvance(QLatin1Char(' ') + number);
    QStyleOptionTab named = option;
    named.text = label->Text;
    named.rect.setRight(badgeLeft);
    Painter.drawControl(QStyle::CE_TabBarTabLabel, named);
    const QRect badge(QPoint(badgeLeft, textRect.top()), QPoint(option.rect.right() - 4, textRect.bottom()));
    Painter.fillRect(badge, Qt::black);
    Painter.save();
    Painter.setPen(Qt::white);
    Painter.drawText(badge, Qt::AlignCenter | Qt::TextSingleLine, label->Badge);
    Painter.restore();
}

THostTabs::THostTabs(QWidget* Parent) : QTabWidget(Parent), FBar(new THostTabBar(this))
{
    FBar->setObjectName(QStringLiteral("pgctrlHostTabs"));
    FBar->NumberOf = [this](int Index) -> std::optional<int> {
        const QWidget* page = widget(Index);
        if (!page)
            return std::nullopt;
        // QVariant::toInt gives 0 when the page has no "Tag" property, so any existing page yields
        // a number.
        return page->property("Tag").toInt();
    };
    setTabBar(FBar);
}

} // namespace ui
