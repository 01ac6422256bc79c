// Where a window opens: centred on the screen where it fits the work area, and where it does
// not, moved as little as keeps it inside, its title bar in reach.
#include "core/Placement.h"

#include "WindowFacts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using comp::ScreenPoint;
using comp::ScreenRect;

struct PlacementCase {
    const char* name;
    int width, height;
    ScreenRect screen, work;
    ScreenPoint expected;
};

void PrintTo(const PlacementCase& c, std::ostream* out)
{
    *out << c.name;
}

class Placement : public ::testing::TestWithParam<PlacementCase> { };

TEST_P(Placement, CentresAndGivesWayAtTheWorkArea)
{
    const PlacementCase& c = GetParam();
    const ScreenPoint corner = comp::CentredTopLeft(c.width, c.height, c.screen, c.work);
    EXPECT_EQ(corner.x, c.expected.x);
    EXPECT_EQ(corner.y, c.expected.y);
}

constexpr ScreenRect kScreen { 0, 0, 1024, 768 };

INSTANTIATE_TEST_SUITE_P(Window, Placement,
    ::testing::Values(PlacementCase { "fits", 682, 585, kScreen, kScreen, { 171, 91 } },
        // An odd remainder goes to the right and the bottom.
        PlacementCase { "odd", 683, 586, kScreen, kScreen, { 170, 91 } },
        // A panel at the top that the centred window clears: the centre stands.
        PlacementCase {
            "clear_of_a_top_panel", 682, 585, kScreen, { 0, 30, 1024, 738 }, { 171, 91 } },
        // Centred, its title bar would be under the panel: moved down just below it.
        PlacementCase { "under_a_top_panel", 682, 730, kScreen, { 0, 30, 1024, 738 }, { 171, 30 } },
        // Centred, its bottom would be under a panel at the bottom: moved up as far.
        PlacementCase { "over_a_bottom_panel", 682, 720, kScreen, { 0, 0, 1024, 728 }, { 171, 8 } },
        // Taller and wider than the work area: its top-left corner stays inside.
        PlacementCase { "larger", 1364, 1170, kScreen, { 40, 30, 984, 738 }, { 40, 30 } },
        // A second screen to the right of the first, with a panel at its left.
        PlacementCase { "second_screen", 682, 585, { 1024, 0, 1920, 1080 }, { 1084, 0, 1860, 1080 },
            { 1643, 247 } }),
    [](const ::testing::TestParamInfo<PlacementCase>& param) { return param.param.name; });

// The page: a view smaller than the window shows a larger desktop scaled down, on which the
// window is centred as on a screen that is all work area. The page's suites hold the window
// drawn in a browser to the same numbers.
class PageView : public ::testing::TestWithParam<facts::View> { };

TEST_P(PageView, ScalesTheDesktopToFitAndCentresTheWindowOnIt)
{
    const facts::View& view = GetParam();
    const double width = facts::kWindow.width;
    const double height = facts::kWindow.height;
    const double scale = comp::FitScale<double>(view.width, view.height, width, height);
    EXPECT_DOUBLE_EQ(scale, view.scale);
    const double areaWidth = view.width / scale;
    const double areaHeight = view.height / scale;
    EXPECT_EQ(comp::CentredAlong(width, 0.0, areaWidth, 0.0, areaWidth), view.left);
    EXPECT_EQ(comp::CentredAlong(height, 0.0, areaHeight, 0.0, areaHeight), view.top);
}

INSTANTIATE_TEST_SUITE_P(Facts, PageView, ::testing::ValuesIn(facts::kViews),
    [](const ::testing::TestParamInfo<facts::View>& param) {
        return std::to_string(param.param.width) + "x" + std::to_string(param.param.height);
    });

} // namespace
