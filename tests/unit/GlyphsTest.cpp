// The bit buttons' glyphs and the decoder both toolkits draw them with.
#include "core/Glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using comp::DecodeXpm;
using comp::IconImage;
using comp::TBitBtnKind;

TEST(DecodeXpm, GivesEveryPixelItsColourAndNoneIsTransparent)
{
    // The header gives width 3, height 2, two colours and one character a pixel; two colour lines
    // and two rows of pixels follow.
    constexpr std::array<const char*, 5> xpm { "3 2 2 1", ". c None", "r c #FF8000", "r.r", ".r." };
    const comp::PixelImage image = DecodeXpm(IconImage { xpm });
    ASSERT_EQ(image.Width, 3);
    ASSERT_EQ(image.Height, 2);
    // Row by row, "r.r" then ".r.": 'r' turns #FF8000 into 0xFFFF8000 with full alpha, and '.'
    // becomes 0. At(1, 1) is therefore element 1 * 3 + 1 = 4.
    EXPECT_EQ(image.Argb,
        (std::vector<std::uint32_t> {
            0xFFFF8000, 0x00000000, 0xFFFF8000, 0x00000000, 0xFFFF8000, 0x00000000 }));
    EXPECT_EQ(image.At(1, 1), 0xFFFF8000);
}

// `what` also becomes the test's name suffix, so it has to be unique and made of letters, digits
// or underscores.
struct Malformed {
    const char* what;
    std::vector<const char*> lines;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Malformed.
void PrintTo(const Malformed& malformed, std::ostream* out)
{
    *out << malformed.what;
}

class DecodeXpmRejects : public testing::TestWithParam<Malformed> { };

TEST_P(DecodeXpmRejects, APictureItCannotRead)
{
    const std::vector<const char*>& lines = GetParam().lines;
    EXPECT_THROW(DecodeXpm(IconImage { lines }), std::invalid_argument);
}

// Some cases break the format: MissingRow promises two rows and has one, and ShortRow ends in one
// character where the width is 2. Others, such as TwoCharactersAPixel and NamedColour, are proper
// XPM that the decoder still has to refuse.
INSTANTIATE_TEST_SUITE_P(Cases, DecodeXpmRejects,
    testing::Values(Malformed { "Empty", {} }, Malformed { "NoHeader", { "two by two" } },
        Malformed { "TwoCharactersAPixel", { "1 1 1 2", "aa c #000000", "aa" } },
        Malformed { "MissingRow", { "2 2 1 1", "a c #000000", "aa" } },
        Malformed { "ShortRow", { "2 2 1 1", "a c #000000", "aa", "a" } },
        Malformed { "UnknownPixel", { "1 1 1 1", "a c #000000", "b" } },
        Malformed { "NamedColour", { "1 1 1 1", "a c red", "a" } },
        Malformed { "ShortHexColour", { "1 1 1 1", "a c #FFF", "a" } },
        Malformed { "BadColourLine", { "1 1 1 1", "a #000000", "a" } }),
    [](const testing::TestParamInfo<Malformed>& param) { return std::string(param.param.what); });

TEST(Glyphs, HelpAndCloseHaveAPictureOfTheGlyphSizeCustomNone)
{
    EXPECT_EQ(comp::glyphs::ForKind(TBitBtnKind::bkCustom), nullptr);
    std::vector<comp::PixelImage> pictures;
    for (const TBitBtnKind kind : { TBitBtnKind::bkHelp, TBitBtnKind::bkClose }) {
        const comp::glyphs::Glyph* glyph = comp::glyphs::ForKind(kind);
        ASSERT_NE(glyph, nullptr);
        // The reference holds only until the next emplace_back, which may move the vector's
        // elements, so it is used within this round alone.
        const comp::PixelImage& picture = pictures.emplace_back(DecodeXpm(glyph->picture));
        EXPECT_EQ(picture.Width, comp::glyphs::kSize);
        EXPECT_EQ(picture.Height, comp::glyphs::kSize);
        // Drawn on the button's face: transparent round the edge, most of it opaque.
        EXPECT_EQ(picture.At(0, 0) >> 24, 0u);
        const auto opaque = std::count_if(picture.Argb.begin(), picture.Argb.end(),
            [](std::uint32_t pixel) { return pixel >> 24 == 0xFF; });
        EXPECT_GT(opaque, comp::glyphs::kSize * comp::glyphs::kSize / 2);
    }
    // Guards against both kinds being given the same picture.
    EXPECT_NE(pictures[0].Argb, pictures[1].Argb);
}

// The rows between the quotes of an XPM file, as the compiler reads them.
std::vector<std::string> XpmRows(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) {
        // First and last quote, so a line may hold only one string. `"r.r",` has them at 0 and 4,
        // which leaves the three characters between. With a single quote both positions are equal
        // and the line is skipped.
        const auto open = line.find('"');
        const auto close = line.rfind('"');
        if (open != std::string::npos && close > open)
            rows.push_back(line.substr(open + 1, close - open - 1));
    }
    return rows;
}

// The page draws a kind's glyph from the file the core names; it must be the core's picture.
TEST(Glyphs, EachKindsNameIsTheFileOfItsPicture)
{
    for (const TBitBtnKind kind : { TBitBtnKind::bkHelp, TBitBtnKind::bkClose }) {
        const comp::glyphs::Glyph* glyph = comp::glyphs::ForKind(kind);
        ASSERT_NE(glyph, nullptr);
        const std::filesystem::path file
            = std::filesystem::path(DEMO_GLYPHS_DIR) / (std::string(glyph->name) + ".xpm");
        // Checked first because XpmRows returns an empty list for a file it cannot open, which
        // would hide the reason for the mismatch.
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        // The header and colour lines are compared too, so a file that draws the same picture with
        // other colour characters fails.
        EXPECT_EQ(XpmRows(file),
            std::vector<std::string>(glyph->picture.Xpm.begin(), glyph->picture.Xpm.end()))
            << file;
    }
}

} // namespace
