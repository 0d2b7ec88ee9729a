/*
 * Reads and writes the main window's placement and reads the toolbar height and view styles from
 * the per-user registry; ReadToolbarHeight needs the metrics ToolbarMetrics computes for the
 * screen's dots per inch.
 */
#include "ui/app/WindowPlacement.h"

#include <algorithm>
#include <limits>

namespace ui {

namespace {
constexpr const char* kMainKey = "Windows\\Main";
}

TWindowPlacement ReadWindowPlacement(const platform::UserRegistry& Registry, int ScreenWidth, int ScreenHeight)
{
    TWindowPlacement p;
    const int state = Registry.ReadInteger(kMainKey, "State", 2);
    // A stored state outside 0..2 reads as maximised, like the missing default 2.
    p.State = state >= 0 && state <= 2 ? static_cast<TWindowState>(state) : TWindowState::Maximised;
    // Values never stored (a first start) take a share of the screen, centred.
    constexpr int missing = std::numeric_limits<int>::min();
    // The int minimum marks a value never stored. With a 1920x1080 screen and nothing stored:
    // width 1536, height 864, left 192, top 108.
    const int width = Registry.ReadInteger(kMainKey, "Width", missing);
    const int height = Registry.ReadInteger(kMainKey, "Height", missing);
    p.Width = std::min(width == missing ? ScreenWidth * DefaultScreenShare / 100 : width, ScreenWidth);
    p.Height = std::min(height == missing ? ScreenHeight * DefaultScreenShare / 100 : height, ScreenHeight);
    const int left = Registry.ReadInteger(kMainKey, "Left", missing);
    const int top = Registry.ReadInteger(kMainKey, "Top", missing);
    // Keeps the left and top edges at least 200 pixels inside the right and bottom screen edges.
    p.Left = std::min(left == missing ? std::max(0, (ScreenWidth - p.Width) / 2) : left, ScreenWidth - 200);
    p.Top = std::min(top == missing ? std::max(0, (ScreenHeight - p.Height) / 2) : top, ScreenHeight - 200);
    return p;
}

void WriteWindowPlacement(platform::UserRegistry& Registry, const TWindowPlacement& Placement)
{
    Registry.WriteInteger(kMainKey, "State", static_cast<int>(Placement.State));
    if (Placement.State != TWindowState::Normal)
        return;
    Registry.WriteInteger(kMainKey, "Left", Placement.Left);
    Registry.WriteInteger(kMainKey, "Top", Placement.Top);
    Registry.WriteInteger(kMainKey, "Width", Placement.Width);
    Registry.WriteInteger(kMainKey, "Height", Placement.Height);
}

TToolbarMetrics ToolbarMetrics(int DotsPerInch)
{
    // At 144 dots per inch LargeHeight is 68*144/96 = 102.
    if (DotsPerInch <= 0)
        DotsPerInch = 96;
    TToolbarMetrics m{};
    m.LargeHeight = 68 * DotsPerInch / 96;
    m.LargeButtonWidth = 62 * DotsPerInch / 96;
    return m;
}

int ReadToolbarHeight(const platform::UserRegistry& Registry, const TToolbarMetrics& Metrics)
{
    const int stored = Registry.ReadInteger("Options", "ToolBarMin", 30);
    // The max keeps the upper bound at least SmallHeight, so clamp's bounds stay ordered when low
    // dots per inch shrink LargeHeight (40 gives 28); the missing default 30 reads as 34.
    return std::clamp(stored, Metrics.SmallHeight, std::max(Metrics.SmallHeight, Metrics.LargeHeight));
}

int ReadViewStyle(const platform::UserRegistry& Registry, const char* ValueName)
{
    const int style = Registry.ReadInteger(kMainKey, ValueName, 0);
    return style >= 0 && style <= 3 ? style : 3;
}

} // namespace ui
