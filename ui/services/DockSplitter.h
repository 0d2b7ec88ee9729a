#pragma once
// The splitters beside the main window's two dock areas (top and bottom), where the
// transfer manager window docks: how far a drag may go, and the height the docked
// window gets after it.
#include <optional>
#include <vector>

namespace ui {

// A window docked in an area: its top edge (relative to the area) and its height.
struct TDockedWindow {
    int Top = 0;
    int Height = 0;
};

struct TDockArea {
    int Height = 0;
    std::vector<TDockedWindow> Windows;
};

struct TDockSplitter {
    int Height = 3;
    int MinSize = 25; // 19 for the top splitter, 25 for the bottom one
};

constexpr bool DockSplitterVisible(const TDockArea& Area) { return Area.Height > 0; }

// A drag proposes NewSize for the area: the size accepted (cut down to what the
// window holds), or none when the window at the area's bottom would become lower
// than the splitter's minimum size.
std::optional<int> DockSplitterCanResize(const TDockArea& Area, const TDockSplitter& Splitter, int BackHeight,
                                         int NewSize);

// After the drag: the new height of the window at the area's bottom, from the size
// last accepted, kept between the splitter's minimum and the window's height less
// the splitter's.
int DockSplitterMovedHeight(const TDockArea& Area, const TDockSplitter& Splitter, int BackHeight, int LastDockSize);

} // namespace ui
