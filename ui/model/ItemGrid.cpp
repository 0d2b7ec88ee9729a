/*
 * Computes cell geometry from the cell size, viewport and item count alone. The constructor fixes
 * the grid's line length, and every position query is integer arithmetic on an item's index.
 */
#include "ui/model/ItemGrid.h"

#include <algorithm>

namespace ui {

TItemGrid::TItemGrid(bool ColumnsFirst, QSize Cell, QSize Viewport, int Count)
    : FColumnsFirst(ColumnsFirst),
      FCell(Cell.expandedTo(QSize(1, 1))),
      FViewport(Viewport),
      FCount(std::max(0, Count))
{
    if (FColumnsFirst) {
        // A viewport 100 high with 20-high cells gives 5 rows; then 12 items need ceil(12/5) = 3
        // columns.
        FRows = std::max(1, FViewport.height() / FCell.height());
        FColumns = std::max(1, (FCount + FRows - 1) / FRows);
    } else {
        FColumns = std::max(1, FViewport.width() / FCell.width());
        FRows = std::max(1, (FCount + FColumns - 1) / FColumns);
    }
}

QSize TItemGrid::ContentSize() const
{
    if (FCount == 0)
        return {0, 0};
    if (FColumnsFirst)
        return {FColumns * FCell.width(), std::min(FCount, FRows) * FCell.height()};
    return {std::min(FCount, FColumns) * FCell.width(), FRows * FCell.height()};
}

QPoint TItemGrid::CellOf(int Item) const
{
    // With 5 rows, item 7 lies in column 1, row 2.
    return FColumnsFirst ? QPoint(Item / FRows, Item % FRows) : QPoint(Item % FColumns, Item / FColumns);
}

int TItemGrid::ItemOfCell(int Column, int Row) const
{
    if (Column < 0 || Row < 0 || Column >= FColumns || Row >= FRows)
        return -1;
    // A 64-bit product avoids overflow. Cells past the last item of a short final line give -1.
    const long long item = FColumnsFirst ? (long long)Column * FRows + Row : (long long)Row * FColumns + Column;
    return item < FCount ? int(item) : -1;
}

QRect TItemGrid::ItemRect(int Item) const
{
    if (Item < 0 || Item >= FCount)
        return {};
    const QPoint cell = CellOf(Item);
    return {cell.x() * FCell.width(), cell.y() * FCell.height(), FCell.width(), FCell.height()};
}

int TItemGrid::ItemAt(QPoint Point) const
{
    // This test is needed because integer division truncates toward zero: x = -5 with 20-wide
    // cells would give column 0.
    if (Point.x() < 0 || Point.y() < 0)
        return -1;
    return ItemOfCell(Point.x() / FCell.width(), Point.y() / FCell.height());
}

std::vector<int> TItemGrid::ItemsIn(const QRect& Area) const
{
    std::vector<int> items;
    const QRect area = Area.normalized();
    if (FCount == 0 || area.isEmpty())
        return items;
    const int firstColumn = std::max(0, area.left() / FCell.width());
    const int lastColumn = std::min(FColumns - 1, area.right() / FCell.width());
    const int firstRow = std::max(0, area.top() / FCell.height());
    const int lastRow = std::min(FRows - 1, area.bottom() / FCell.height());
    // QRect's right() and bottom() are inclusive. An area wholly left of or above the grid has no
    // cells, even though the clamped bounds above would name cell 0.
    if (area.right() < 0 || area.bottom() < 0)
        return items;
    for (int c = firstColumn; c <= lastColumn; ++c)
        for (int r = firstRow; r <= lastRow; ++r)
            if (const int item = ItemOfCell(c, r); item >= 0)
                items.push_back(item);
    // Without this sort, a row-by-row grid walked column by column would return items out of
    // order.
    std::sort(items.begin(), items.end());
    return items;
}

int TItemGrid::Move(int Item, TGridMove Direction) const
{
    if (FCount == 0)
        return -1;
    // An item out of range, such as -1, leads to the first item whatever the key.
    if (Item < 0 || Item >= FCount)
        return 0;
    // One step along the flow, one line across it, one viewport's worth of lines.
    const int line = FColumnsFirst ? FRows : FColumns;
    const int pageLines = FColumnsFirst ? std::max(1, FViewport.width() / FCell.width())
                                        : std::max(1, FViewport.height() / FCell.height());
    int next = Item;
    switch (Direction) {
    case TGridMove::Left:
        next = FColumnsFirst ? Item - line : (Item % line > 0 ? Item - 1 : Item);
        break;
    case TGridMove::Right:
        if (FColumnsFirst) // the next column's item, or its last when it is shorter
            next = Item / line < FColumns - 1 ? std::min(Item + line, FCount - 1) : Item;
        else
            next = Item % line < line - 1 ? Item + 1 : Item;
        break;
    case TGridMove::Up:
        next = FColumnsFirst ? (Item % line > 0 ? Item - 1 : Item) : Item - line;
        break;
    case TGridMove::Down:
        next = FColumnsFirst ? (Item % line < line - 1 ? Item + 1 : Item) : Item + line;
        if (!FColumnsFirst && next >= FCount)
            next = Item; // no cell below: the cursor stays
        break;
    case TGridMove::Home:
        next = 0;
        break;
    case TGridMove::End:
        next = FCount - 1;
        break;
    case TGridMove::PageUp:
        next = Item - pageLines * line;
        break;
    case TGridMove::PageDown:
        next = Item + pageLines * line;
        break;
    }
    if (next < 0)
        next = Direction == TGridMove::Left || Direction == TGridMove::Up ? Item : 0;
    return std::clamp(next, 0, FCount - 1);
}

} // namespace ui
