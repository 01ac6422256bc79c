#include "web/WebSupport.h"

#include "core/Fonts.h"

#include <span>
#include <string_view>

namespace comp::web {

namespace {

std::string Quoted(std::string_view name)
{
    std::string quoted = "\"";
    for (const char c : name) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace

std::string CssFont(const TFont& font)
{
    // The page ships Liberation Sans as "Demo Sans"; the stand-ins follow where it fails to load.
    // A face that has none is asked for by its own name first.
    const std::string name = font.Name.ToUtf8();
    const std::span<const std::string_view> standIns = FaceStandIns(name);
    std::string family;
    if (standIns.empty() && !name.empty())
        family += Quoted(name) + ", ";
    family += "\"Demo Sans\"";
    for (const std::string_view standIn : standIns)
        family += ", " + Quoted(standIn);
    family += ", sans-serif";
    const int size = FontPixelSize(font.Height);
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

} // namespace comp::web
