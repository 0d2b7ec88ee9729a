#pragma once
// How the pane list draws an item: the drop-target row as selected, and in the large
// icon style a caption of at most two whole lines under the icon.
#include <QStyledItemDelegate>

class QFont;

namespace ui {

class TDnDListView;

// Text laid out in at most MaxLines lines of Width pixels, wrapped as the item views
// wrap (at word boundaries, else anywhere), the last line elided at its end; the
// lines are joined with QChar::LineSeparator. Text that fits comes back as it is.
QString CaptionText(const QString& Text, const QFont& Font, int Width, int MaxLines);

class TListItemDelegate : public QStyledItemDelegate {
public:
    explicit TListItemDelegate(TDnDListView* View);
    // The options an item of Index is drawn with, from the view's options.
    QStyleOptionViewItem OptionFor(const QStyleOptionViewItem& Option, const QModelIndex& Index) const;

    // Lines of the large icon style's caption: the cell holds two.
    static constexpr int CaptionLines = 2;

protected:
    void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override;

private:
    TDnDListView* FView;
};

} // namespace ui
