#include "ui/app/ViewStyleRules.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(ViewStyleRules, ButtonCycleAndMenuChecks)
{
    // Position before a click, position after it.
    const std::array<std::pair<int, int>, 6> cycle{{{0, 1}, {1, 2}, {2, 3}, {3, 0}, {-1, 0}, {7, 0}}};
    for (const auto& [before, after] : cycle)
        EXPECT_EQ(ui::NextViewStyle(before), after) << before;

    // Four clicks bring a list back to the style it had.
    for (int start = 0; start < 4; ++start) {
        int tag = start;
        for (int i = 0; i < 4; ++i)
            tag = ui::NextViewStyle(tag);
        EXPECT_EQ(tag, start);
    }

    // Exactly the list's own style is checked; nothing for a style out of range.
    for (int style = 0; style < 4; ++style) {
        const std::array<bool, 4> checks = ui::ViewStyleChecks(style);
        for (int item = 0; item < 4; ++item)
            EXPECT_EQ(checks[item], item == style) << style << " " << item;
    }
    for (int style : {-1, 4})
        EXPECT_EQ(ui::ViewStyleChecks(style), (std::array<bool, 4>{}));
    EXPECT_STREQ(ui::ViewStyleCaptions[0], "Large Icons");
    EXPECT_STREQ(ui::ViewStyleCaptions[3], "Details");
}

TEST(ViewStyleRules, GripSwitchesOnlyPastTheOtherLayoutsHeight)
{
    const ui::TToolbarMetrics metrics = ui::ToolbarMetrics(96); // small 34, large 68
    struct Case {
        bool Large;
        int Height;
        int Y;
        ui::TToolbarChange Expected;
    };
    const Case cases[] = {
        {false, 34, 10, ui::TToolbarChange::None},    // 44: not past the large height
        {false, 34, 34, ui::TToolbarChange::None},    // exactly 68 is not past it
        {false, 34, 35, ui::TToolbarChange::ToLarge}, // 69
        {false, 34, -20, ui::TToolbarChange::None},   // a small bar dragged up stays small
        {true, 68, -33, ui::TToolbarChange::None},    // 35: still above the small height
        {true, 68, -34, ui::TToolbarChange::None},    // exactly 34 is not below it
        {true, 68, -35, ui::TToolbarChange::ToSmall}, // 33
        {true, 68, 50, ui::TToolbarChange::None},     // a large bar dragged down stays large
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::ToolbarGripMoved(c.Large, c.Height, c.Y, metrics), c.Expected)
            << c.Large << " " << c.Height << " " << c.Y;

    // The large height scales with the screen: at 192 dpi a small bar must pass 136.
    const ui::TToolbarMetrics doubled = ui::ToolbarMetrics(192);
    EXPECT_EQ(ui::ToolbarGripMoved(false, 34, 102, doubled), ui::TToolbarChange::None);
    EXPECT_EQ(ui::ToolbarGripMoved(false, 34, 103, doubled), ui::TToolbarChange::ToLarge);
}

} // namespace
