#include "ui/model/ItemGrid.h"

#include <gtest/gtest.h>

namespace {

using ui::TGridMove;
using ui::TItemGrid;

// Cells of 10 x 10 in a viewport of 35 x 25: icons fill rows of three, a list
// fills columns of two.
TEST(ItemGrid, IconsFillRowsAndListsFillColumns)
{
    const TItemGrid icons(false, QSize(10, 10), QSize(35, 25), 7);
    EXPECT_EQ(icons.Columns(), 3);
    EXPECT_EQ(icons.Rows(), 3);
    EXPECT_EQ(icons.ItemRect(0), QRect(0, 0, 10, 10));
    EXPECT_EQ(icons.ItemRect(4), QRect(10, 10, 10, 10));
    EXPECT_EQ(icons.ItemRect(6), QRect(0, 20, 10, 10));
    EXPECT_EQ(icons.ContentSize(), QSize(30, 30));

    const TItemGrid list(true, QSize(10, 10), QSize(35, 25), 7);
    EXPECT_EQ(list.Rows(), 2);
    EXPECT_EQ(list.Columns(), 4);
    EXPECT_EQ(list.ItemRect(1), QRect(0, 10, 10, 10));
    EXPECT_EQ(list.ItemRect(6), QRect(30, 0, 10, 10));
    EXPECT_EQ(list.ContentSize(), QSize(40, 20));

    // Out of range: no rectangle.
    EXPECT_TRUE(icons.ItemRect(7).isNull());
    EXPECT_TRUE(icons.ItemRect(-1).isNull());
}

TEST(ItemGrid, HitsAndAreasFindOnlyExistingItems)
{
    const TItemGrid icons(false, QSize(10, 10), QSize(35, 25), 7);
    EXPECT_EQ(icons.ItemAt(QPoint(15, 15)), 4);
    EXPECT_EQ(icons.ItemAt(QPoint(15, 25)), -1); // the last row holds one item
    EXPECT_EQ(icons.ItemAt(QPoint(32, 5)), -1);  // beyond the last column
    EXPECT_EQ(icons.ItemAt(QPoint(-1, 5)), -1);
    EXPECT_EQ(icons.ItemsIn(QRect(QPoint(5, 5), QPoint(15, 25))), (std::vector<int>{0, 1, 3, 4, 6}));
    // A reversed rectangle (a drag upwards) finds the same items.
    EXPECT_EQ(icons.ItemsIn(QRect(QPoint(15, 25), QPoint(5, 5))), (std::vector<int>{0, 1, 3, 4, 6}));
    EXPECT_TRUE(icons.ItemsIn(QRect(-20, -20, 5, 5)).empty());

    const TItemGrid none(false, QSize(10, 10), QSize(35, 25), 0);
    EXPECT_EQ(none.ItemAt(QPoint(1, 1)), -1);
    EXPECT_TRUE(none.ItemsIn(QRect(0, 0, 100, 100)).empty());
    EXPECT_EQ(none.ContentSize(), QSize(0, 0));
    EXPECT_EQ(none.Move(-1, TGridMove::Down), -1);

    // A viewport narrower than one cell still shows one column.
    const TItemGrid narrow(false, QSize(10, 10), QSize(4, 4), 3);
    EXPECT_EQ(narrow.Columns(), 1);
    EXPECT_EQ(narrow.ItemRect(2), QRect(0, 20, 10, 10));
}

TEST(ItemGrid, CursorKeysFollowTheGrid)
{
    // Icons, 7 items in rows of three:  0 1 2 / 3 4 5 / 6
    const TItemGrid icons(false, QSize(10, 10), QSize(35, 25), 7);
    struct Case {
        int From;
        TGridMove Move;
        int To;
    };
    const Case iconCases[] = {
        {4, TGridMove::Right, 5},    {5, TGridMove::Right, 5}, // no wrap at a row's end
        {3, TGridMove::Left, 3},     {4, TGridMove::Left, 3},   {1, TGridMove::Down, 4},
        {4, TGridMove::Down, 4}, // nothing below 4
        {3, TGridMove::Down, 6},     {1, TGridMove::Up, 1},     {4, TGridMove::Up, 1},
        {4, TGridMove::Home, 0},     {0, TGridMove::End, 6},    {-1, TGridMove::Down, 0}, // no current: the first
        {0, TGridMove::PageDown, 6}, {6, TGridMove::PageUp, 0},
    };
    for (const Case& c : iconCases)
        EXPECT_EQ(icons.Move(c.From, c.Move), c.To) << "icons from " << c.From << " move " << int(c.Move);

    // List, 7 items in columns of two:  0 2 4 6 / 1 3 5
    const TItemGrid list(true, QSize(10, 10), QSize(35, 25), 7);
    const Case listCases[] = {
        {0, TGridMove::Down, 1},  {1, TGridMove::Down, 1},  {6, TGridMove::Down, 6},  {1, TGridMove::Up, 0},
        {0, TGridMove::Up, 0},    {1, TGridMove::Right, 3}, {5, TGridMove::Right, 6}, // the shorter last column
        {6, TGridMove::Right, 6}, {3, TGridMove::Left, 1},  {1, TGridMove::Left, 1},
    };
    for (const Case& c : listCases)
        EXPECT_EQ(list.Move(c.From, c.Move), c.To) << "list from " << c.From << " move " << int(c.Move);
}

} // namespace
