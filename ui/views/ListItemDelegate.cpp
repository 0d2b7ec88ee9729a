#include "ui/views/ListItemDelegate.h"

#include "ui/views/DnDListView.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QTextLayout>

namespace ui {

QString CaptionText(const QString& Text, const QFont& Font, int Width, int MaxLines)
{
    if (Width <= 0 || MaxLines <= 0)
        return Text;
    QTextLayout layout(Text, Font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(Width);
        if (lines.size() + 1 == MaxLines) {
            // The last line takes the rest, cut to the width.
            const QString rest = Text.mid(line.textStart());
            lines << QFontMetrics(Font).elidedText(rest, Qt::ElideRight, Width);
            break;
        }
        lines << Text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    if (lines.size() <= 1 && (lines.isEmpty() || lines.front() == Text))
        return Text;
    return lines.join(QChar::LineSeparator);
}

TListItemDelegate::TListItemDelegate(TDnDListView* View) : QStyledItemDelegate(View), FView(View)
{}

QStyleOptionViewItem TListItemDelegate::OptionFor(const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    QStyleOptionViewItem shown = Option;
    initStyleOption(&shown, Index);
    return shown;
}

void TListItemDelegate::initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const
{
    QStyledItemDelegate::initStyleOption(Option, Index);
    if (Index.row() == FView->DropTargetRow())
        Option->state |= QStyle::State_Selected;
    // Under an icon the style would show a third line when half of it fits and cut it:
    // the caption is made to fit two lines of the text's width instead.
    if ((Option->features & QStyleOptionViewItem::WrapText) && Option->decorationPosition == QStyleOptionViewItem::Top
        && Option->rect.isValid()) {
        const QStyle* style = Option->widget ? Option->widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Option->widget) + 1;
        Option->text = CaptionText(Option->text, Option->font, Option->rect.width() - 2 * margin, CaptionLines);
    }
}

} // namespace ui
