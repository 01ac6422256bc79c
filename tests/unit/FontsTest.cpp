// How a described font is shown where its face and its cell height are unknown: the em in
// pixels, and the installed faces that stand in for the described ones.
#include "core/Fonts.h"
#include "WindowFacts.h"

#include <gtest/gtest.h>

#include <limits>
#include <string_view>
#include <utility>
#include <vector>

namespace {

TEST(Fonts, EmPixelsOfTheEmAndOfTheCell)
{
    // 50 and 73 tell the face's 1.15 em cell from a rounder guess.
    const std::pair<comp::Integer, long long> cases[] = { { -11, 11 }, { -16, 16 }, { -1, 1 },
        { 13, 11 }, { 15, 13 }, { 50, 43 }, { 73, 63 }, { 0, 0 } };
    for (const auto& [height, pixels] : cases)
        EXPECT_EQ(comp::FontEmPixels(height), pixels) << "height " << height;
    EXPECT_EQ(comp::FontEmPixels(std::numeric_limits<comp::Integer>::min()), 2147483648LL)
        << "the most negative height has an em too";
}

TEST(Fonts, PixelSizeKeepsTheEmBetweenOnePixelAndTheBound)
{
    constexpr comp::Integer most = comp::kMostFontPixels;
    const std::pair<comp::Integer, int> cases[] = { { -11, 11 }, { 13, 11 }, { 0, 1 },
        { -most, most }, { -most - 1, most }, { std::numeric_limits<comp::Integer>::min(), most },
        { std::numeric_limits<comp::Integer>::max(), most } };
    for (const auto& [height, pixels] : cases)
        EXPECT_EQ(comp::FontPixelSize(height), pixels) << "height " << height;
}

TEST(Fonts, EveryFaceTheWindowNamesHasStandInsLedByOneWithArialsMetrics)
{
    std::vector<std::string_view> faces { facts::kWindow.font.name };
    for (const facts::Control& control : facts::kControls)
        faces.emplace_back(control.font.name);
    for (const std::string_view face : faces) {
        const auto standIns = comp::FaceStandIns(face);
        ASSERT_FALSE(standIns.empty()) << face << " would be left to the system's fallback";
        EXPECT_EQ(standIns.front(), "Liberation Sans") << face;
    }
}

TEST(Fonts, AFaceOfItsOwnHasNoStandIn)
{
    EXPECT_TRUE(comp::FaceStandIns("Courier New").empty());
    EXPECT_TRUE(comp::FaceStandIns("").empty());
}

} // namespace
