// The list's icon and list styles: the first column's items in a grid of equal
// cells, laid out by TItemGrid. The report style is the table's own.
#include "ui/views/DnDListView.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

namespace ui {

namespace {

// Icon edges in pixels: large icons for the icon style, small icons for the other grid styles.
constexpr int LargeIconSize = 32;
constexpr int SmallIconSize = 16;

} // namespace

void TDnDListView::SetViewStyle(TViewStyle Style)
{
    // A style outside the range falls back to the report.
    if (Style < vsIcon || Style > vsReport)
        Style = vsReport;
    if (Style == FViewStyle)
        return;
    // The header state is saved only when leaving the report, so switching between two grid styles
    // does not overwrite it with the hidden state.
    if (FViewStyle == vsReport) {
        FHorizontalHeaderShown = !horizontalHeader()->isHidden();
        FVerticalHeaderShown = !verticalHeader()->isHidden();
    }
    FViewStyle = Style;
    const bool report = Style == vsReport;
    // Headers show only in the report, and then only if they were shown when the report was left.
    horizontalHeader()->setVisible(report && FHorizontalHeaderShown);
    verticalHeader()->setVisible(report && FVerticalHeaderShown);
    // Offsets mean items in the report and pixels in the grid: start from the top.
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    // The scroll ranges are set for the new layout before the current row is brought into view.
    updateGeometries();
    viewport()->update();
    if (currentIndex().isValid())
        scrollTo(currentIndex());
}

TItemGrid TDnDListView::Grid() const
{
    const QFontMetrics metrics(font());
    QSize cell;
    // An icon cell is at least 80 pixels wide or 13 average characters. Its height is the icon,
    // two caption lines and 12 pixels. With 7-pixel characters and 17-pixel lines that gives 91 by
    // 32+34+12 = 78.
    if (FViewStyle == vsIcon) // the icon above two lines of its caption
        cell = QSize(std::max(80, metrics.averageCharWidth() * 13), LargeIconSize + 2 * metrics.lineSpacing() + 12);
    else {
        // Small-icon and list cells hold the icon, 10 pixels of gap and 22 average characters of
        // text. They are as tall as the icon or a text line, whichever is taller, plus 4.
        int text = metrics.averageCharWidth() * 22;
        // The list style's columns are as wide as the widest name, as far as the list is wide.
        if (FViewStyle == vsList) {
            const int textMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
            const int widest = WidestCaption() + 2 * textMargin + 2;
            // With 7-pixel characters the text is at least 154. A widest caption of 300 with a
            // margin of 2 gives 306, but a 250-pixel viewport caps it at 250-16-10 = 224, so the
            // text width is 224.
            text = std::max(text, std::min(widest, viewport()->width() - SmallIconSize - 10));
        }
        cell = QSize(SmallIconSize + 10 + text, std::max(SmallIconSize, metrics.height()) + 4);
    }
    // The grid gets the number of rows under the root and the viewport size; its first argument
    // says whether the list style is shown.
    const int count = model() ? model()->rowCount(rootIndex()) : 0;
    return TItemGrid(FViewStyle == vsList, cell, viewport()->size(), count);
}

int TDnDListView::WidestCaption() const
{
    // A value of 0 or more is reused until one of the overrides below sets it back to -1.
    if (FWidestCaption >= 0)
        return FWidestCaption;
    // The cache is set before the model check, so a list without a model also caches 0.
    FWidestCaption = 0;
    if (!model())
        return 0;
    const QFontMetrics metrics(font());
    const int rows = model()->rowCount(rootIndex());
    // Every row's first-column display text is measured; the cost grows with the row count, which
    // is why the result is cached.
    for (int row = 0; row < rows; ++row)
        FWidestCaption =
            std::max(FWidestCaption, metrics.horizontalAdvance(model()->index(row, 0, rootIndex()).data().toString()));
    return FWidestCaption;
}

void TDnDListView::reset()
{
    // Each way the rows or their captions can change resets the cache, so the next Grid call
    // measures again.
    FWidestCaption = -1;
    QTableView::reset();
}

void TDnDListView::doItemsLayout()
{
    FWidestCaption = -1;
    QTableView::doItemsLayout();
}

void TDnDListView::rowsInserted(const QModelIndex& Parent, int Start, int End)
{
    FWidestCaption = -1;
    QTableView::rowsInserted(Parent, Start, End);
}

void TDnDListView::rowsAboutToBeRemoved(const QModelIndex& Parent, int Start, int End)
{
    FWidestCaption = -1;
    QTableView::rowsAboutToBeRemoved(Parent, Start, End);
}

void TDnDListView::dataChanged(const QModelIndex& TopLeft, const QModelIndex& BottomRight, const QList<int>& Roles)
{
    // Only changes whose range starts at column 0 reset the cache, and only when they touch the
    // display role; an empty role list means all roles.
    if (TopLeft.column() == 0 && (Roles.isEmpty() || Roles.contains(Qt::DisplayRole)))
        FWidestCaption = -1;
    QTableView::dataChanged(TopLeft, BottomRight, Roles);
}

QRect TDnDListView::visualRect(const QModelIndex& Index) const
{
    if (!GridStyle())
        return QTableView::visualRect(Index);
    // An invalid index, or one under another parent, has no cell in the grid and gets an empty
    // rectangle.
    if (!Index.isValid() || Index.parent() != rootIndex())
        return {};
    // Every column of a row shares the row's cell.
    return Grid().ItemRect(Index.row()).translated(-ScrollOffset());
}

QModelIndex TDnDListView::indexAt(const QPoint& Point) const
{
    if (!GridStyle())
        return QTableView::indexAt(Point);
    // The grid works in content coordinates: the scroll offset is added to the viewport point, and
    // any hit comes back as column 0.
    const int row = model() ? Grid().ItemAt(Point + ScrollOffset()) : -1;
    return row >= 0 ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

void TDnDListView::scrollTo(const QModelIndex& Index, ScrollHint Hint)
{
    if (!GridStyle()) {
        QTableView::scrollTo(Index, Hint);
        return;
    }
    if (!Index.isValid())
        return;
    const QRect item = Grid().ItemRect(Index.row());
    const QRect shown(ScrollOffset(), viewport()->size());
    // Scrolls only as far as needed. An item before the shown part moves to its start; one past it
    // ends at the shown part's end. With rows 0..199 shown (height 200) and an item at 190..229,
    // the value becomes 229-200+1 = 30.
    auto bring = [](QScrollBar* Bar, int Start, int End, int ShownStart, int ShownEnd, int Length) {
        if (Start < ShownStart)
            Bar->setValue(Start);
        else if (End > ShownEnd)
            Bar->setValue(End - Length + 1);
    };
    bring(horizontalScrollBar(), item.left(), item.right(), shown.left(), shown.right(), shown.width());
    bring(verticalScrollBar(), item.top(), item.bottom(), shown.top(), shown.bottom(), shown.height());
}

QModelIndex TDnDListView::moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers)
{
    if (!GridStyle())
        return QTableView::moveCursor(Action, Modifiers);
    if (!model())
        return {};
    TGridMove move;
    // Qt's cursor actions map onto grid moves; next and previous move sideways like right and
    // left.
    switch (Action) {
    case MoveLeft:
    case MovePrevious:
        move = TGridMove::Left;
        break;
    case MoveRight:
    case MoveNext:
        move = TGridMove::Right;
        break;
    case MoveUp:
        move = TGridMove::Up;
        break;
    case MoveDown:
        move = TGridMove::Down;
        break;
    case MoveHome:
        move = TGridMove::Home;
        break;
    case MoveEnd:
        move = TGridMove::End;
        break;
    case MovePageUp:
        move = TGridMove::PageUp;
        break;
    case MovePageDown:
        move = TGridMove::PageDown;
        break;
    default:
        // Other actions leave the current row where it is.
        return currentIndex();
    }
    // -1 goes in when there is no current row; a negative answer gives an invalid index.
    const int row = Grid().Move(currentIndex().isValid() ? currentIndex().row() : -1, move);
    return row >= 0 ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

int TDnDListView::horizontalOffset() const
{
    // In the grid styles the scroll bars hold pixel offsets directly.
    return GridStyle() ? horizontalScrollBar()->value() : QTableView::horizontalOffset();
}

int TDnDListView::verticalOffset() const
{
    return GridStyle() ? verticalScrollBar()->value() : QTableView::verticalOffset();
}

bool TDnDListView::isIndexHidden(const QModelIndex& Index) const
{
    return GridStyle() ? false : QTableView::isIndexHidden(Index);
}

void TDnDListView::setSelection(const QRect& Rect, QItemSelectionModel::SelectionFlags Flags)
{
    if (!GridStyle()) {
        QTableView::setSelection(Rect, Flags);
        return;
    }
    if (!model() || !selectionModel())
        return;
    // Whole rows, as in the report, joined into runs of adjacent rows.
    const int lastColumn = std::max(0, model()->columnCount(rootIndex()) - 1);
    QItemSelection selection;
    // Rect arrives in viewport coordinates and may be reversed by a rubber band; it is normalized
    // and shifted into content coordinates.
    const std::vector<int> rows = Grid().ItemsIn(Rect.normalized().translated(ScrollOffset()));
    // Rows 3, 4, 5 and 8 become the ranges 3..5 and 8..8, and a single select call applies all of
    // them.
    for (size_t i = 0; i < rows.size();) {
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        selection.select(model()->index(rows[i], 0, rootIndex()), model()->index(rows[j], lastColumn, rootIndex()));
        i = j + 1;
    }
    selectionModel()->select(selection, Flags);
}

QRegion TDnDListView::visualRegionForSelection(const QItemSelection& Selection) const
{
    if (!GridStyle())
        return QTableView::visualRegionForSelection(Selection);
    // Only the shown cells are painted; a selection of many rows repaints them all.
    return Selection.isEmpty() ? QRegion() : QRegion(viewport()->rect());
}

void TDnDListView::updateGeometries()
{
    if (!GridStyle()) {
        QTableView::updateGeometries();
        return;
    }
    // The table's header margins are removed, because the grid styles draw no headers.
    setViewportMargins(0, 0, 0, 0);
    const TItemGrid grid = Grid();
    const QSize content = grid.ContentSize();
    const QSize shown = viewport()->size();
    const QRect first = grid.ItemRect(0);
    // A range is the content's overflow past the viewport: content 600 tall in a 250-pixel
    // viewport gives 0..350, with a page of 250.
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - shown.width()));
    horizontalScrollBar()->setPageStep(shown.width());
    // One step is one cell, or 20 pixels when there are no rows.
    horizontalScrollBar()->setSingleStep(first.isValid() ? first.width() : 20);
    verticalScrollBar()->setRange(0, std::max(0, content.height() - shown.height()));
    verticalScrollBar()->setPageStep(shown.height());
    verticalScrollBar()->setSingleStep(first.isValid() ? first.height() : 20);
    // QAbstractItemView's version is called, not the table's, which would lay out the headers and
    // set its own scroll ranges.
    QAbstractItemView::updateGeometries();
}

void TDnDListView::scrollContentsBy(int Dx, int Dy)
{
    if (!GridStyle()) {
        QTableView::scrollContentsBy(Dx, Dy);
        return;
    }
    // The table would move its headers and scroll by whole rows.
    QAbstractItemView::scrollContentsBy(Dx, Dy);
}

void TDnDListView::initViewItemOption(QStyleOptionViewItem* Option) const
{
    // The table's option is built first; the grid styles then change only placement, sizes and
    // wrapping.
    QTableView::initViewItemOption(Option);
    if (!GridStyle())
        return;
    if (FViewStyle == vsIcon) {
        Option->decorationPosition = QStyleOptionViewItem::Top;
        Option->decorationAlignment = Qt::AlignCenter;
        Option->displayAlignment = Qt::AlignHCenter | Qt::AlignTop;
        Option->decorationSize = QSize(LargeIconSize, LargeIconSize);
        Option->features |= QStyleOptionViewItem::WrapText;
    } else {
        Option->decorationPosition = QStyleOptionViewItem::Left;
        Option->decorationAlignment = Qt::AlignCenter;
        Option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        Option->decorationSize = QSize(SmallIconSize, SmallIconSize);
        Option->features &= ~QStyleOptionViewItem::WrapText;
    }
    Option->textElideMode = Qt::ElideRight;
    Option->showDecorationSelected = false;
}

void TDnDListView::paintEvent(QPaintEvent* Event)
{
    if (!GridStyle()) {
        QTableView::paintEvent(Event);
        return;
    }
    if (!model())
        return;
    QPainter painter(viewport());
    const TItemGrid grid = Grid();
    const QPoint offset = ScrollOffset();
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus() && current.isValid();
    // Only cells meeting the dirty rectangle are painted: the rectangle is shifted into content
    // coordinates, and each cell is shifted back into viewport ones.
    for (int row : grid.ItemsIn(Event->rect().translated(offset))) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        QStyleOptionViewItem option = base;
        // A one-pixel inset on each side leaves a gap between neighbouring cells.
        option.rect = grid.ItemRect(row).translated(-offset).adjusted(1, 1, -1, -1);
        if (selectionModel() && selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (focused && current.row() == row)
            option.state |= QStyle::State_HasFocus;
        // A disabled list, or a row without ItemIsEnabled, is painted in the disabled colours.
        if (!isEnabled() || !(model()->flags(index) & Qt::ItemIsEnabled)) {
            option.state &= ~QStyle::State_Enabled;
            option.palette.setCurrentColorGroup(QPalette::Disabled);
        }
        // Only column 0 of each row is painted, by the delegate set for that index.
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

} // namespace ui
