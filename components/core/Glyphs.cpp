/*
 * Turns XPM text into pixels and hands out the two built-in bit button pictures. DecodeXpm works
 * strictly from top to bottom: the header gives the sizes, the colour lines fill a palette, and
 * the rows are looked up in it. Input that breaks the expected form ends in std::invalid_argument,
 * so a caller gets a whole picture or none.
 */
#include "core/Glyphs.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <stdexcept>
#include <string_view>

namespace comp {

namespace {

// The pictures are data files of their own, which the build also draws the page's glyphs from.
#include "glyphs/close.xpm"
#include "glyphs/help.xpm"

// The picture is a span over the included array and owns nothing; both have static storage, so the
// pointers ForKind returns stay valid.
const glyphs::Glyph kHelpGlyph { "help", { help_xpm } };
const glyphs::Glyph kCloseGlyph { "close", { close_xpm } };

// The next number of the header line, after blanks; `rest` keeps what follows it.
int ReadNumber(std::string_view& rest)
{
    // With only blanks left, find_first_not_of gives npos; the clamp to size() empties the view,
    // and from_chars then reports the error.
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    int value = -1;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc {} || value < 0)
        throw std::invalid_argument("XPM: the first line needs width, height, colours, 1");
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    return value;
}

std::uint32_t ReadColour(std::string_view value)
{
    if (value == "None" || value == "none")
        return 0;
    std::uint32_t rgb = 0;
    // The end pointer must reach the end of the value, since from_chars stops quietly at the first
    // character that is no hex digit: "#12G456" would otherwise pass as 0x12.
    if (value.size() != 7 || value.front() != '#'
        || std::from_chars(value.data() + 1, value.data() + value.size(), rgb, 16).ptr
            != value.data() + value.size())
        throw std::invalid_argument("XPM: a colour is neither #RRGGBB nor None");
    // Opaque alpha goes on top: "#FF8000" becomes 0xFFFF8000.
    return 0xFF000000U | rgb;
}

} // namespace

PixelImage DecodeXpm(const IconImage& image)
{
    if (image.Xpm.empty() || !image.Xpm.front())
        throw std::invalid_argument("XPM: no picture");
    std::string_view header(image.Xpm.front());
    PixelImage pixels;
    pixels.Width = ReadNumber(header);
    pixels.Height = ReadNumber(header);
    const int colours = ReadNumber(header);
    if (ReadNumber(header) != 1)
        throw std::invalid_argument("XPM: only one character a pixel is read");
    // Header, colours and rows must add up: 16 rows in 3 colours take 1 + 3 + 16 = 20 lines. The
    // loops below index by these counts.
    if (image.Xpm.size() != static_cast<std::size_t>(1 + colours + pixels.Height))
        throw std::invalid_argument("XPM: the number of lines does not match the header");

    std::map<char, std::uint32_t> palette;
    for (int i = 1; i <= colours; ++i) {
        const std::string_view line = image.Xpm[static_cast<std::size_t>(i)];
        // "K c VALUE": the key, then the colour's kind and value.
        if (line.size() < 5 || line.substr(1, 3) != " c ")
            throw std::invalid_argument("XPM: a colour line is not \"K c VALUE\"");
        // A key given twice keeps its last colour.
        palette[line.front()] = ReadColour(line.substr(4));
    }
    pixels.Argb.reserve(
        static_cast<std::size_t>(pixels.Width) * static_cast<std::size_t>(pixels.Height));
    for (std::size_t row = 1 + static_cast<std::size_t>(colours); row < image.Xpm.size(); ++row) {
        const std::string_view line = image.Xpm[row];
        // Equal row lengths keep Argb at Width × Height entries, which PixelImage::At relies on
        // for its index.
        if (line.size() != static_cast<std::size_t>(pixels.Width))
            throw std::invalid_argument("XPM: a row does not match the width");
        for (const char key : line) {
            const auto colour = palette.find(key);
            if (colour == palette.end())
                throw std::invalid_argument("XPM: a pixel has no colour");
            pixels.Argb.push_back(colour->second);
        }
    }
    return pixels;
}

namespace glyphs {

const Glyph* ForKind(TBitBtnKind kind)
{
    switch (kind) {
    case TBitBtnKind::bkHelp:
        return &kHelpGlyph;
    case TBitBtnKind::bkClose:
        return &kCloseGlyph;
    case TBitBtnKind::bkCustom:
        break;
    }
    return nullptr;
}

} // namespace glyphs

} // namespace comp
