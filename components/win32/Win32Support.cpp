#include "Win32Support.h"

#include <iterator>
#include <string_view>

namespace comp::win32 {

std::wstring ToWide(const Text& text)
{
    const std::u16string utf16 = text.ToUtf16(u"\r\n");
    return std::wstring(utf16.begin(), utf16.end());
}

namespace {

BYTE CharsetOf(TFontCharset charset)
{
#pragma push_macro("ANSI_CHARSET")
#undef ANSI_CHARSET
    const bool ansi = charset == TFontCharset::ANSI_CHARSET;
#pragma pop_macro("ANSI_CHARSET")
    return ansi ? ANSI_CHARSET : DEFAULT_CHARSET;
}

} // namespace

FontPtr MakeFont(const TFont& font)
{
    const TFontStyles style = font.Style;
    return FontPtr(
        CreateFontW(font.Height, 0, 0, 0, style.Contains(TFontStyle::fsBold) ? FW_BOLD : FW_NORMAL,
            style.Contains(TFontStyle::fsItalic), style.Contains(TFontStyle::fsUnderline),
            style.Contains(TFontStyle::fsStrikeOut), CharsetOf(font.Charset), OUT_DEFAULT_PRECIS,
            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
            ToWide(font.Name).c_str()));
}

COLORREF ToColorRef(TColor color)
{
    switch (color) {
    case TColor::clBtnFace:
        return GetSysColor(COLOR_BTNFACE);
    case TColor::clWindowText:
        return GetSysColor(COLOR_WINDOWTEXT);
    case TColor::clWindow:
        return GetSysColor(COLOR_WINDOW);
    case TColor::clBlack:
        return RGB(0x00, 0x00, 0x00);
    case TColor::clWhite:
        return RGB(0xFF, 0xFF, 0xFF);
    case TColor::clNavy:
        break;
    }
    return RGB(0x00, 0x00, 0x80);
}

BrushPtr MakeBrush(TColor color)
{
    return BrushPtr(CreateSolidBrush(ToColorRef(color)));
}

// The window classes' names are the layer's class names.
bool IsForm(HWND window)
{
    wchar_t name[std::size(FormClass) + 1] {};
    return GetClassNameW(window, name, static_cast<int>(std::size(name)))
        && std::wstring_view(name) == FormClass;
}

} // namespace comp::win32
