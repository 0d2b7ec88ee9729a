#include "ui/services/DockSplitter.h"

#include <gtest/gtest.h>

namespace {

const ui::TDockSplitter Bottom{3, 25};
constexpr int Back = 600;

TEST(DockSplitter, DragIsCutAtTheWindowAndRefusedBelowTheMinimum)
{
    const ui::TDockArea one{200, {{0, 200}}};
    const ui::TDockArea two{200, {{0, 100}, {104, 96}}}; // two windows, 4 pixels apart
    struct Case {
        const ui::TDockArea* area;
        int proposed;
        std::optional<int> accepted;
    };
    const Case cases[] = {
        {&one, 250, 250},
        {&one, 5000, 597},   // beyond the window: the window's height less the splitter's
        {&one, 25, 25},      // the bottom window keeps exactly the minimum
        {&one, 24, std::nullopt},
        {&two, 150, 150},    // the lower window becomes 46 high
        {&two, 120, std::nullopt}, // it would become 16
        {&two, 598, 597},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::DockSplitterCanResize(*c.area, Bottom, Back, c.proposed), c.accepted) << c.proposed;
    EXPECT_FALSE(ui::DockSplitterVisible({0, {}}));
    EXPECT_TRUE(ui::DockSplitterVisible(one));
}

TEST(DockSplitter, HeightAfterTheDrag)
{
    const ui::TDockArea one{200, {{0, 200}}};
    EXPECT_EQ(ui::DockSplitterMovedHeight(one, Bottom, Back, 250), 250);
    EXPECT_EQ(ui::DockSplitterMovedHeight(one, Bottom, Back, 597), 597);
    EXPECT_EQ(ui::DockSplitterMovedHeight(one, Bottom, Back, 900), 597); // at most the window less the splitter
    EXPECT_EQ(ui::DockSplitterMovedHeight(one, Bottom, Back, 10), 25);   // at least the minimum
    const ui::TDockArea two{200, {{0, 100}, {104, 96}}};
    EXPECT_EQ(ui::DockSplitterMovedHeight(two, Bottom, Back, 150), 46);
    // A window too small for the minimum: the minimum wins.
    EXPECT_EQ(ui::DockSplitterMovedHeight(one, Bottom, 20, 250), 25);
}

} // namespace
