#pragma once
// Where the items of an icon or list view lie: cells of one size in a grid that
// fills the viewport row by row (icons) or column by column (list, which then
// scrolls sideways). Positions are content coordinates (before scrolling); the
// grid keeps nothing per item, so a folder of 100,000 entries costs no more.
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

namespace ui {

// The styles of a pane's list, in the order the view buttons cycle them.
enum TViewStyle : int { vsIcon = 0, vsSmallIcon = 1, vsList = 2, vsReport = 3 };

enum class TGridMove { Left, Right, Up, Down, Home, End, PageUp, PageDown };

class TItemGrid {
public:
    // ColumnsFirst: item 1 lies below item 0 (list); otherwise beside it (icons).
    TItemGrid(bool ColumnsFirst, QSize Cell, QSize Viewport, int Count);

    int Count() const { return FCount; }
    // Cells across and down the grid (both at least 1).
    int Columns() const { return FColumns; }
    int Rows() const { return FRows; }
    QSize ContentSize() const;
    QRect ItemRect(int Item) const;
    // The item whose cell holds Point, -1 for none.
    int ItemAt(QPoint Point) const;
    // The items whose cells meet Area, in item order.
    std::vector<int> ItemsIn(const QRect& Area) const;
    // The item a cursor key leads to from Item (-1: the first item); stays
    // within 0..Count-1, -1 when there are no items.
    int Move(int Item, TGridMove Direction) const;

private:
    QPoint CellOf(int Item) const; // column, row
    int ItemOfCell(int Column, int Row) const;

    bool FColumnsFirst;
    QSize FCell;
    QSize FViewport;
    int FCount;
    int FColumns = 1;
    int FRows = 1;
};

} // namespace ui
