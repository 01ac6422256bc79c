// The contrast ratio by which the heading's navy is kept readable and drawn text is measured.
#include "core/Contrast.h"

#include <gtest/gtest.h>

namespace {

using comp::ContrastRatio;
using comp::Rgb;

constexpr Rgb kBlack { 0, 0, 0 };
constexpr Rgb kWhite { 1, 1, 1 };

TEST(Contrast, RunsFromOneForEqualColoursToTwentyOneForBlackOnWhite)
{
    EXPECT_DOUBLE_EQ(ContrastRatio(kBlack, kWhite), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(kWhite, kBlack), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(kWhite, kWhite), 1.0);
}

TEST(Contrast, NavyOnButtonFaceIsReadableAndOnADarkFaceIsNot)
{
    // Navy #000080 on the light button face #f0f0f0 and on a dark one #353535.
    const Rgb navy { 0, 0, 128 / 255.0 };
    EXPECT_NEAR(ContrastRatio(navy, { 240 / 255.0, 240 / 255.0, 240 / 255.0 }), 14.0, 0.1);
    EXPECT_LT(ContrastRatio(navy, { 53 / 255.0, 53 / 255.0, 53 / 255.0 }), 2.0);
}

} // namespace
