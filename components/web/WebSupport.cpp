#include "web/WebSupport.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace comp::web {

std::string ToPageText(const Text& text)
{
    const std::string utf8 = text.ToUtf8();
    std::string result;
    result.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != LineBreak) {
            result += utf8[i];
            continue;
        }
        result += '\n';
        if (i + 1 < utf8.size() && utf8[i + 1] == '\n')
            ++i;
    }
    return result;
}

std::string CssFont(const TFont& font)
{
    // Liberation Sans, shipped with the page as "Demo Sans", has Arial's metrics, so captions
    // wrap where they do on the desktop; it stands in for the old bitmap face as well.
    const std::string name = font.Name.ToUtf8();
    std::string family = "\"Demo Sans\", \"Liberation Sans\", Arial, sans-serif";
    if (name != "Arial" && name != "MS Sans Serif" && !name.empty()) {
        std::string quoted;
        for (const char c : name) {
            if (c == '"' || c == '\\')
                quoted += '\\';
            quoted += c;
        }
        family = '"' + quoted + "\", " + family;
    }
    // A negative height is the em in pixels; a positive one the whole cell, which in this face
    // is 1.149 em high.
    constexpr double cellPerEm = 1.149;
    const double pixels = font.Height < 0 ? -static_cast<double>(font.Height)
                                          : static_cast<double>(font.Height) / cellPerEm;
    const long size = std::lround(std::clamp(pixels, 1.0, 1000.0));
    std::string css;
    if (font.Style.Contains(TFontStyle::fsItalic))
        css += "italic ";
    if (font.Style.Contains(TFontStyle::fsBold))
        css += "bold ";
    css += std::to_string(size) + "px " + family;
    return css;
}

std::string CssColor(TColor color)
{
    switch (color) {
    case TColor::clBtnFace:
        return "#f0f0f0";
    case TColor::clWindowText:
    case TColor::clBlack:
        return "#000000";
    case TColor::clWindow:
    case TColor::clWhite:
        return "#ffffff";
    case TColor::clNavy:
        break;
    }
    return "#000080";
}

std::string ToUtf8(std::u16string_view utf16)
{
    std::string result;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t code = utf16[i];
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00
            && utf16[i + 1] < 0xE000)
            code = 0x10000 + ((code - 0xD800) << 10) + (utf16[++i] - 0xDC00u);
        else if (code >= 0xD800 && code < 0xE000)
            code = 0xFFFD;
        const auto byte = [&result](char32_t value) { result += static_cast<char>(value); };
        if (code < 0x80) {
            byte(code);
        } else if (code < 0x800) {
            byte(0xC0 | (code >> 6));
            byte(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            byte(0xE0 | (code >> 12));
            byte(0x80 | ((code >> 6) & 0x3F));
            byte(0x80 | (code & 0x3F));
        } else {
            byte(0xF0 | (code >> 18));
            byte(0x80 | ((code >> 12) & 0x3F));
            byte(0x80 | ((code >> 6) & 0x3F));
            byte(0x80 | (code & 0x3F));
        }
    }
    return result;
}

} // namespace comp::web
