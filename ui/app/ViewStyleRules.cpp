/*
 * Widget-free rules: the next view style for a button click, the radio checks for a style, and how
 * a grip drag changes the toolbar.
 */
#include "ui/app/ViewStyleRules.h"

namespace ui {

const std::array<const char*, 4> ViewStyleCaptions = {"Large Icons", "Small Icons", "List", "Details"};

int NextViewStyle(int Tag)
{
    // Tag 3 or any out-of-range tag gives 0: 2 gives 3, 3 gives 0, -1 gives 0.
    return Tag >= 0 && Tag < 3 ? Tag + 1 : 0;
}

std::array<bool, 4> ViewStyleChecks(int Style)
{
    std::array<bool, 4> checks{};
    if (Style >= 0 && Style < 4)
        checks[Style] = true;
    return checks;
}

TToolbarChange ToolbarGripMoved(bool Large, int Height, int Y, const TToolbarMetrics& Metrics)
{
    const int reached = Height + Y;
    if (Large && reached < Metrics.SmallHeight)
        return TToolbarChange::ToSmall;
    if (!Large && reached > Metrics.LargeHeight)
        return TToolbarChange::ToLarge;
    return TToolbarChange::None;
}

} // namespace ui
