#pragma once
// Where the main window opens, and the layout values read beside it, from the
// per-user registry key "Windows\Main" (and "Options"). Missing or non-numeric
// values read as their defaults; out-of-range values are clamped.
#include "platform/config/UserRegistry.h"

namespace ui {

enum class TWindowState : int { Normal = 0, Minimised = 1, Maximised = 2 };

struct TWindowPlacement {
    TWindowState State = TWindowState::Maximised;
    int Left = 0;
    int Top = 0;
    int Width = 512;
    int Height = 384;
};

// Left and Top are at most the screen size less 200 (no lower bound: a window
// stored off the left edge stays there); Width and Height at most the screen size.
// A size never stored is DefaultScreenShare percent of the screen's, and a
// position never stored centres the window.
constexpr int DefaultScreenShare = 80;
TWindowPlacement ReadWindowPlacement(const platform::UserRegistry& Registry, int ScreenWidth, int ScreenHeight);

// Writes "State"; the position and size only for a normal window, so a maximised
// window keeps the normal placement it had.
void WriteWindowPlacement(platform::UserRegistry& Registry, const TWindowPlacement& Placement);

struct TToolbarMetrics {
    int LargeHeight; // 68, scaled by the screen's dots per inch / 96
    int SmallHeight = 34;
    int LargeButtonWidth; // 62, scaled the same way
    int SmallButtonWidth = 36;
};
TToolbarMetrics ToolbarMetrics(int DotsPerInch);

// "ToolBarMin" of "Options": the stored toolbar height, 30 when missing, clamped
// to small..large. Below the large height the small toolbar is shown.
int ReadToolbarHeight(const platform::UserRegistry& Registry, const TToolbarMetrics& Metrics);

// "LocalViewStyle" / "HostViewStyle": 0 large icons .. 3 details; default 0, out of range 3.
int ReadViewStyle(const platform::UserRegistry& Registry, const char* ValueName);

} // namespace ui
