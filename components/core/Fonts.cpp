#include "core/Fonts.h"

#include <algorithm>
#include <cmath>

namespace comp {

namespace {

// The cell of the sans-serif faces these descriptions use, in em.
constexpr double kCellPerEm = 1.15;

// Liberation Sans and Arimo have Arial's metrics; DejaVu Sans is at least installed nearly
// everywhere.
constexpr std::array<std::string_view, 3> kSansSerifStandIns { "Liberation Sans", "Arimo",
    "DejaVu Sans" };

} // namespace

long long FontEmPixels(Integer height)
{
    const long long value = height;
    return value < 0 ? -value : std::llround(static_cast<double>(value) / kCellPerEm);
}

int FontPixelSize(Integer height)
{
    return static_cast<int>(
        std::clamp(FontEmPixels(height), 1LL, static_cast<long long>(kMostFontPixels)));
}

std::span<const std::string_view> FaceStandIns(std::string_view described)
{
    if (std::find(kFacesWithStandIns.begin(), kFacesWithStandIns.end(), described)
        != kFacesWithStandIns.end())
        return kSansSerifStandIns;
    return {};
}

} // namespace comp
