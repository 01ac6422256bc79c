// How a toolkit without the described faces and their cell heights shows a described font.
#pragma once

#include "core/Text.h"

#include <array>
#include <span>
#include <string_view>

namespace comp {

// The em height in pixels of a described height: a negative one is the em itself, a positive
// one the whole cell (docs/DESIGN.md, "Fonts").
long long FontEmPixels(Integer height);

// The largest em a toolkit draws, in pixels: far above any text a screen shows, and where a
// broken description asks for more, Qt draws nothing sensible and a page's layout runs off.
inline constexpr int kMostFontPixels = 1000;
// The em in pixels a toolkit draws a described height with: FontEmPixels, at least 1 and at
// most kMostFontPixels.
int FontPixelSize(Integer height);

// The installed faces that stand in for a described face, nearest first; none for a face that
// has no stand-in here (docs/DESIGN.md, "Fonts").
std::span<const std::string_view> FaceStandIns(std::string_view described);

// The described faces that have stand-ins.
inline constexpr std::array<std::string_view, 2> kFacesWithStandIns { "MS Sans Serif", "Arial" };

} // namespace comp
