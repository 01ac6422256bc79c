// The pictures the layer's bit buttons show beside their caption, one set for every toolkit, so
// that the window looks the same on each desktop; and the decoder that turns such a picture into
// pixels for a toolkit to draw.
#pragma once

#include "core/Components.h"
#include "core/Resources.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace comp {

// A picture as pixels: 0xAARRGGBB, row after row from the top. Alpha is 0 (transparent) or 255.
struct PixelImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Argb;

    std::uint32_t At(int x, int y) const
    {
        return Argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width)
            + static_cast<std::size_t>(x)];
    }
};

// Decodes an XPM picture with one character a pixel whose colours are "#RRGGBB" or "None".
// Throws std::invalid_argument for anything else, or when the rows do not match the size.
PixelImage DecodeXpm(const IconImage& image);

namespace glyphs {

// The side of every glyph at 96 pixels per inch.
inline constexpr int kSize = 16;

struct Glyph {
    // The name of the picture's file in components/core/glyphs/, without ".xpm": the page's
    // build draws its glyphs from those files and names them so.
    std::string_view name;
    IconImage picture;
};

// The glyph of a bit button's kind, the one table of them for every toolkit; nullptr for a
// kind that shows none.
const Glyph* ForKind(TBitBtnKind kind);

} // namespace glyphs

} // namespace comp
