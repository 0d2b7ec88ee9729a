// Pure geometry of the controls: drop-down placement, value position, the
// toolbar button's layout and marks, accelerator stripping.
#include <gtest/gtest.h>

#include "controls/widgets/ExplorerButtonLayout.h"
#include "controls/widgets/ViewComboGeometry.h"

using namespace controls;

TEST(ViewComboGeometry, PopupPlacement)
{
    // Most cases use this 1024 × 768 screen; the two cases about screen edges pass their own
    // screen rectangle.
    const QRect screen(0, 0, 1024, 768);
    struct Case {
        const char* name;
        QRect combo;
        int dropDownWidth, itemHeight, rows;
        TDropDownAlign align;
        QRect screen;
        QRect expected;
    };
    // Traces: the popup's top is the combo's bottom (100 + 23 = 123), and its height is rows ×
    // itemHeight + 2 (8 × 16 + 2 = 130). A drop-down width of 0 keeps the combo's width, and any
    // other width gains 2. When the popup runs past the screen's right edge it is moved to end on
    // that edge (1024 − 121 = 903). Past the bottom it goes directly above the combo (700 − 130 =
    // 570), and if that is above the screen it is clamped to the screen's top.
    const Case cases[] = {
        {"below, combo width", {100, 100, 121, 23}, 0, 16, 8, daLeft, screen, {100, 123, 121, 130}},
        {"empty tree: rows × 16 + 2", {100, 100, 121, 23}, 0, 16, 16, daLeft, screen, {100, 123, 121, 258}},
        {"drop-down width 200 gives 202", {100, 100, 121, 23}, 200, 16, 8, daLeft, screen, {100, 123, 202, 130}},
        {"right aligned", {300, 100, 100, 23}, 150, 18, 4, daRight, screen, {248, 123, 152, 74}},
        {"centre: 10 wider starts 5 left", {300, 100, 100, 23}, 108, 16, 8, daCenter, screen, {295, 123, 110, 130}},
        {"centre truncates toward zero", {300, 100, 100, 23}, 109, 16, 8, daCenter, screen, {295, 123, 111, 130}},
        {"right edge: ends on the edge", {950, 100, 121, 23}, 0, 16, 8, daLeft, screen, {903, 123, 121, 130}},
        {"bottom edge: directly above", {100, 700, 121, 23}, 0, 16, 8, daLeft, screen, {100, 570, 121, 130}},
        {"both edges: above, top at 0", {100, 100, 121, 23}, 0, 16, 60, daLeft, {0, 0, 1024, 200}, {100, 0, 121, 962}},
        {"no clamp at the left edge", {10, 100, 100, 23}, 300, 16, 8, daRight, screen, {-192, 123, 302, 130}},
        {"second screen to the right",
         {1950, 500, 121, 23},
         0,
         16,
         8,
         daLeft,
         {1024, 0, 1000, 600},
         {1903, 370, 121, 130}},
    };
    // Each case is copied field by field into a PopupPlacement; the case name is streamed so a
    // failure names its row.
    for (const Case& c : cases) {
        PopupPlacement p;
        p.combo = c.combo;
        p.screen = c.screen;
        p.dropDownWidth = c.dropDownWidth;
        p.itemHeight = c.itemHeight;
        p.rows = c.rows;
        p.align = c.align;
        EXPECT_EQ(PopupRect(p), c.expected) << c.name;
    }
}

TEST(ViewComboGeometry, ValueLeft)
{
    // Left justification gives 4 whatever the sizes. The right-justified expectations leave 6 past
    // both sizes: 100 − 16 − 40 − 6 = 38, and 100 − 6 = 94 when both are zero.
    EXPECT_EQ(ValueLeft(taLeftJustify, 100, 16, 40), 4);
    EXPECT_EQ(ValueLeft(taRightJustify, 100, 16, 40), 38);
    EXPECT_EQ(ValueLeft(taCenter, 100, 16, 40), 21);
    EXPECT_EQ(ValueLeft(taCenter, 100, 16, 41), 20);
    // The centre expectations fit (width − fourth) / 2 − third / 2 − 1. Here (10 − 41) / 2
    // truncates to −15, not −16, giving −15 − 8 − 1 = −24.
    EXPECT_EQ(ValueLeft(taCenter, 10, 16, 41), -24); // truncated toward zero
    EXPECT_EQ(ValueLeft(taRightJustify, 100, 0, 0), 94);
}

TEST(ExplorerButtonLayout, Layouts)
{
    struct Case {
        const char* name;
        ButtonLayoutInput in;
        QPoint image;
        QRect caption;
        int margin;
    };
    // Builds a ButtonLayoutInput from the few fields each case varies; the mark flag and style
    // default to off and bsNormal.
    auto input = [](QRect client, QSize image, QSize caption, TButtonLayout layout, int margin, int spacing,
                    bool popupMark = false, TButtonStyle style = bsNormal) {
        ButtonLayoutInput in;
        in.client = client;
        // Only the split style reserves an arrow part, 11 wide; every other style lays out with an
        // arrow width of 0.
        in.arrowWidth = style == bsSplitMenu ? 11 : 0;
        in.image = image;
        in.caption = caption;
        in.popupMark = popupMark;
        in.style = style;
        in.layout = layout;
        in.margin = margin;
        in.spacing = spacing;
        return in;
    };
    const QRect inset(1, 1, 23, 23); // a 25 × 25 button after the bevel inset
    // A margin of −1 asks for one to be computed, and the result reports the margin used. For
    // example, icon-only on the 23-high inset gives (23 − 16) / 2 = 3, placing the image at 1 + 3
    // = 4. A kept margin of 2 puts it at 1 + 2 = 3. The empty button gives 23 / 2 = 11, so the
    // image point is 12. With the image on the right and margin 2, the image sits at 1 + 80 − 2 −
    // 16 = 63.
    const Case cases[] = {
        // Nothing to show, default options: the mark's room widens the caption only.
        {"empty 25x25 gives margin 11", input(inset, {}, {}, blBitmapTop, -1, 4, true), {12, 12}, {7, 11, 9, 0}, 11},
        {"icon only, top", input(inset, {16, 16}, {}, blBitmapTop, -1, 4), {4, 4}, {11, 19, 0, 0}, 3},
        {"icon with mark room", input(inset, {16, 16}, {}, blBitmapTop, -1, 4, true), {1, 4}, {11, 19, 0, 0}, 3},
        {"kept margin", input(inset, {16, 16}, {}, blBitmapTop, 2, 4), {4, 3}, {11, 18, 0, 0}, 2},
        {"caption under image",
         input(QRect(1, 1, 60, 40), {24, 24}, {30, 13}, blBitmapTop, -1, 4),
         {19, 1},
         {15, 28, 30, 13},
         0},
        {"caption above image",
         input(QRect(1, 1, 60, 40), {24, 24}, {30, 13}, blBitmapBottom, 0, 4),
         {19, 17},
         {15, -1, 30, 13},
         0},
        {"image left, caption after",
         input(QRect(1, 1, 80, 24), {16, 16}, {40, 13}, blBitmapLeft, -1, 4, true),
         {7, 5},
         {26, 6, 49, 13},
         6},
        {"image right",
         input(QRect(1, 1, 80, 24), {16, 16}, {40, 13}, blBitmapRight, 2, 4),
         {63, 5},
         {18, 6, 40, 13},
         2},
        {"auto margin and spacing",
         input(QRect(1, 1, 80, 24), {16, 16}, {40, 13}, blBitmapLeft, -1, -1),
         {9, 5},
         {32, 6, 40, 13},
         8},
        {"kept margin, auto spacing",
         input(QRect(1, 1, 80, 24), {16, 16}, {40, 13}, blBitmapLeft, 5, -1),
         {6, 5},
         {30, 6, 40, 13},
         5},
        {"split style: no mark room, arrow part off",
         input(QRect(1, 1, 36, 23), {16, 16}, {}, blBitmapTop, -1, 4, true, bsSplitMenu),
         {5, 4},
         {12, 19, 0, 0},
         3},
    };
    // Each case checks the image position, the caption rectangle and the margin, in that order.
    for (const Case& c : cases) {
        ButtonLayoutResult r = LayoutButton(c.in);
        EXPECT_EQ(r.imagePos, c.image) << c.name;
        EXPECT_EQ(r.captionRect, c.caption) << c.name;
        EXPECT_EQ(r.margin, c.margin) << c.name;
    }
}

TEST(ExplorerButtonLayout, StripAccelerators)
{
    // A single & before a character is dropped and && becomes a literal &. A lone or trailing & is
    // kept. So "&&&x" turns the pair into & and drops the third, giving "&x".
    const std::pair<const char*, const char*> cases[] = {
        {"&Connect", "Connect"},
        {"Save &As", "Save As"},
        {"Drag && Drop", "Drag & Drop"},
        {"End&", "End&"},
        {"&&&x", "&x"},
        {"", ""},
        {"plain", "plain"},
        {"&", "&"},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(StripAccelerators(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(ExplorerButtonLayout, MarksPixels)
{
    // The popup arrow is a downward triangle of rows 7, 5, 3 and 1 pixels wide (16 in all). The
    // first row starts at the anchor's x, one pixel above it, and each row below is inset one
    // pixel on each side.
    std::vector<QPoint> arrow = PopupArrowPixels(QPoint(10, 20));
    ASSERT_EQ(arrow.size(), 16u);
    EXPECT_EQ(arrow.front(), QPoint(10, 19));
    EXPECT_EQ(arrow[6], QPoint(16, 19));
    EXPECT_EQ(arrow[7], QPoint(11, 20));
    EXPECT_EQ(arrow[12], QPoint(12, 21));
    EXPECT_EQ(arrow.back(), QPoint(13, 22));
    EXPECT_EQ(SeparatorLength(22, 3), 11);
    // A margin that leaves no room yields a length of 0 rather than a negative one.
    EXPECT_EQ(SeparatorLength(22, 6), 0);
    EXPECT_EQ(SeparatorLength(8, 2), 1);
}
