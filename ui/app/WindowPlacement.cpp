#include "ui/app/WindowPlacement.h"

#include <algorithm>

namespace ui {

namespace {
constexpr const char* kMainKey = "Windows\\Main";
}

TWindowPlacement ReadWindowPlacement(const platform::UserRegistry& Registry, int ScreenWidth, int ScreenHeight)
{
    TWindowPlacement p;
    const int state = Registry.ReadInteger(kMainKey, "State", 2);
    p.State = state >= 0 && state <= 2 ? static_cast<TWindowState>(state) : TWindowState::Maximised;
    p.Left = std::min(Registry.ReadInteger(kMainKey, "Left", 0), ScreenWidth - 200);
    p.Top = std::min(Registry.ReadInteger(kMainKey, "Top", 0), ScreenHeight - 200);
    p.Width = std::min(Registry.ReadInteger(kMainKey, "Width", 512), ScreenWidth);
    p.Height = std::min(Registry.ReadInteger(kMainKey, "Height", 384), ScreenHeight);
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
    return std::clamp(stored, Metrics.SmallHeight, std::max(Metrics.SmallHeight, Metrics.LargeHeight));
}

int ReadViewStyle(const platform::UserRegistry& Registry, const char* ValueName)
{
    const int style = Registry.ReadInteger(kMainKey, ValueName, 0);
    return style >= 0 && style <= 3 ? style : 3;
}

} // namespace ui
