#include "ui/services/DockSplitter.h"

#include <algorithm>

namespace ui {

namespace {

// The docked window whose bottom edge is the area's bottom edge.
const TDockedWindow* bottomWindow(const TDockArea& area)
{
    for (const TDockedWindow& w : area.Windows)
        if (w.Top + w.Height == area.Height)
            return &w;
    return nullptr;
}

} // namespace

std::optional<int> DockSplitterCanResize(const TDockArea& Area, const TDockSplitter& Splitter, int BackHeight,
                                         int NewSize)
{
    // The height the area's windows take: each one below the top with its 4-pixel
    // gap, and the first one at the top.
    int taken = 0;
    bool topCounted = false;
    for (const TDockedWindow& w : Area.Windows) {
        if (w.Top != 0) {
            taken += w.Height + 4;
        } else if (!topCounted) {
            taken += w.Height;
            topCounted = true;
        }
    }
    const int limit = BackHeight - Splitter.Height;
    if (NewSize + taken - Area.Height > limit)
        NewSize = limit;
    if (const TDockedWindow* bottom = bottomWindow(Area))
        if (bottom->Height + NewSize - Area.Height < Splitter.MinSize)
            return std::nullopt;
    return NewSize;
}

int DockSplitterMovedHeight(const TDockArea& Area, const TDockSplitter& Splitter, int BackHeight, int LastDockSize)
{
    const TDockedWindow* bottom = bottomWindow(Area);
    const int height = (bottom ? bottom->Height : 0) + LastDockSize - Area.Height;
    // The minimum wins when the window is too small to hold even that.
    return std::max(std::min(height, BackHeight - Splitter.Height), Splitter.MinSize);
}

} // namespace ui
