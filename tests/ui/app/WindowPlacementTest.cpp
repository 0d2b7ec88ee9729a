/*
 * Tests reading and writing the main window's stored placement, the toolbar height and the list
 * view styles, each against a registry file in a temporary folder. A parameterised table writes a
 * section's lines, opens a UserRegistry on that file and checks what ReadWindowPlacement returns
 * for a 1024 by 768 screen. The other tests cover a first start on another screen size, a
 * maximised write that follows a normal one, and the toolbar and view-style readers. Each test
 * builds its UserRegistry only after the file it reads has been written.
 */
#include "ui/app/WindowPlacement.h"

#include "tests/platform/config/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using platform::UserRegistry;
using testsupport::TempFolder;
using testsupport::WriteText;

// One table row: the name gtest shows for the case, the stored lines, and the state and rectangle
// expected back.
struct PlacementCase {
    const char* name;
    // Key=value lines joined with \n; an empty string leaves the section with no keys at all.
    const char* stored; // the "Windows\Main" section's lines
    ui::TWindowState state;
    int left, top, width, height;
};

class WindowPlacementTable : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacementTable, ReadsClampedValuesOnA1024By768Screen)
{
    const PlacementCase& c = GetParam();
    TempFolder folder;
    // The section header always comes first, so every case's lines land in the same section and an
    // empty case still writes the header.
    WriteText(folder / "registry.ini", std::string("[Software\\Teluran\\Kelvast\\Windows\\Main]\n") + c.stored);
    UserRegistry registry(UserRegistry::ProgramKey, folder / "registry.ini");
    const ui::TWindowPlacement p = ui::ReadWindowPlacement(registry, 1024, 768);
    EXPECT_EQ(p.State, c.state);
    EXPECT_EQ(p.Left, c.left);
    EXPECT_EQ(p.Top, c.top);
    EXPECT_EQ(p.Width, c.width);
    EXPECT_EQ(p.Height, c.height);
}

// Worked numbers for 1024 by 768: the default width 819 is 1024*4/5 with the fraction dropped,
// height 614 is 768*4/5, and centring gives (1024-819)/2 = 102 and (768-614)/2 = 77. Left 5000
// becomes 1024-200 = 824 and top 9999 becomes 768-200 = 568, while -3000 and -40 stay. A 600 by
// 400 size centres at 212, 184. State=1 reads as minimised; 7, -1 or no State all give maximised.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowPlacementTable,
    ::testing::Values(
        // Nothing stored: maximised; the normal placement is four fifths of the screen, centred.
        PlacementCase{"NothingStored", "", ui::TWindowState::Maximised, 102, 77, 819, 614},
        // Off the right edge: pulled back to screen width - 200; off the left edge: kept.
        PlacementCase{"PastTheRightEdge", "State=0\nLeft=5000\nTop=-40\n", ui::TWindowState::Normal, 824, -40, 819,
                      614},
        PlacementCase{"PastTheLeftAndBottomEdges", "State=0\nLeft=-3000\nTop=9999\n", ui::TWindowState::Normal, -3000,
                      568, 819, 614},
        // Larger than the screen: the screen's size.
        PlacementCase{"LargerThanTheScreen", "State=1\nWidth=4000\nHeight=3000\n", ui::TWindowState::Minimised, 0, 0,
                      1024, 768},
        // A stored size is kept as it is; the missing position centres it.
        PlacementCase{"StoredSizeOnly", "State=0\nWidth=600\nHeight=400\n", ui::TWindowState::Normal, 212, 184, 600,
                      400},
        // A state out of range and values that are no numbers read as their defaults.
        PlacementCase{"StateOutOfRangeAndNoNumbers", "State=7\nLeft=abc\nWidth=\n", ui::TWindowState::Maximised, 102,
                      77, 819, 614},
        PlacementCase{"NegativeState", "State=-1\n", ui::TWindowState::Maximised, 102, 77, 819, 614}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// 1400 by 900: width 1400*4/5 = 1120, height 900*4/5 = 720, left (1400-1120)/2 = 140, top
// (900-720)/2 = 90.
TEST(WindowPlacement, AFirstStartTakesFourFifthsOfTheScreen)
{
    TempFolder folder;
    UserRegistry registry(UserRegistry::ProgramKey, folder / "registry.ini");
    const ui::TWindowPlacement p = ui::ReadWindowPlacement(registry, 1400, 900);
    EXPECT_EQ(p.Width, 1120);
    EXPECT_EQ(p.Height, 720);
    EXPECT_EQ(p.Left, 140);
    EXPECT_EQ(p.Top, 90);
}

// Each write uses its own UserRegistry, closed at the end of its block before the next opens the
// same file. The second write stores a maximised state with a 1920 by 1080 rectangle, yet the read
// gets back the earlier normal rectangle 10, 20, 800, 600 with the maximised state.
TEST(WindowPlacement, AMaximisedWindowKeepsItsNormalPlacement)
{
    TempFolder folder;
    const auto store = folder / "registry.ini";
    {
        UserRegistry registry(UserRegistry::ProgramKey, store);
        ui::WriteWindowPlacement(registry, {ui::TWindowState::Normal, 10, 20, 800, 600});
    }
    {
        UserRegistry registry(UserRegistry::ProgramKey, store);
        ui::WriteWindowPlacement(registry, {ui::TWindowState::Maximised, 0, 0, 1920, 1080});
    }
    UserRegistry registry(UserRegistry::ProgramKey, store);
    const ui::TWindowPlacement p = ui::ReadWindowPlacement(registry, 1920, 1080);
    EXPECT_EQ(p.State, ui::TWindowState::Maximised);
    EXPECT_EQ(p.Left, 10);
    EXPECT_EQ(p.Top, 20);
    EXPECT_EQ(p.Width, 800);
    EXPECT_EQ(p.Height, 600);
}

// The large height grows with dpi (68 at 96, 102 at 144, half as much again) while the small
// height stays 34. A stored toolbar height is held between the two: 500 falls to 68. A view style
// of 9 falls to 3, and a missing one reads as 0.
TEST(WindowPlacement, ToolbarHeightAndViewStyles)
{
    TempFolder folder;
    const auto store = folder / "registry.ini";
    const ui::TToolbarMetrics at96 = ui::ToolbarMetrics(96);
    const ui::TToolbarMetrics at144 = ui::ToolbarMetrics(144);
    EXPECT_EQ(at96.LargeHeight, 68);
    EXPECT_EQ(at144.LargeHeight, 102);
    EXPECT_EQ(at144.LargeButtonWidth, 93);
    EXPECT_EQ(at144.SmallHeight, 34);

    {
        UserRegistry empty(UserRegistry::ProgramKey, store);
        EXPECT_EQ(ui::ReadToolbarHeight(empty, at96), 34); // the default 30 is below the small height
        EXPECT_EQ(ui::ReadViewStyle(empty, "LocalViewStyle"), 0);
    }
    WriteText(store, "[Software\\Teluran\\Kelvast\\Options]\nToolBarMin=500\n"
                     "[Software\\Teluran\\Kelvast\\Windows\\Main]\nLocalViewStyle=9\nHostViewStyle=2\n");
    UserRegistry registry(UserRegistry::ProgramKey, store);
    EXPECT_EQ(ui::ReadToolbarHeight(registry, at96), 68);
    EXPECT_EQ(ui::ReadViewStyle(registry, "LocalViewStyle"), 3);
    EXPECT_EQ(ui::ReadViewStyle(registry, "HostViewStyle"), 2);
}

} // namespace
