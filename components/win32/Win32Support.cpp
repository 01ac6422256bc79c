/*
 * Turns the layer's text, fonts and colours into the values Win32 calls take, and answers
 * questions about a window's resolution and class. Fonts and brushes come back in owning pointers
 * that delete the GDI object, so a caller must keep the pointer while the object is in use.
 * MakeFont expects the resolution from its caller, which DpiOf can supply.
 */
#include "win32/Win32Support.h"

#include <iterator>
#include <string_view>

namespace comp::win32 {

std::wstring ToWide(const Text& text)
{
    const std::u16string utf16 = text.ToUtf16(u"\r\n");
    return std::wstring(utf16.begin(), utf16.end());
}

std::wstring ToWide(std::u16string_view lines)
{
    std::wstring wide;
    wide.reserve(lines.size());
    for (const char16_t c : lines) {
        // Each '\n' gains a '\r' in front, so "a\nb" becomes "a\r\nb"; input that already holds CR
        // LF would end up with two carriage returns.
        if (c == u'\n')
            wide += L'\r';
        wide += static_cast<wchar_t>(c);
    }
    return wide;
}

namespace {

BYTE CharsetOf(TFontCharset charset)
{
#pragma push_macro("ANSI_CHARSET")
#undef ANSI_CHARSET
    // With the macro of <windows.h> undefined, the name reaches the enumerator; the pop restores
    // the macro for the return below.
    const bool ansi = charset == TFontCharset::ANSI_CHARSET;
#pragma pop_macro("ANSI_CHARSET")
    return ansi ? ANSI_CHARSET : DEFAULT_CHARSET;
}

} // namespace

namespace {

// A function of user32.dll that older Windows lacks, or nullptr. The detour through void (*)()
// is the cast between function types that the compiler takes as intended.
template <typename Function> Function FromUser32(const char* name)
{
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    const FARPROC found = user32 ? GetProcAddress(user32, name) : nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

} // namespace

UINT DpiOf(HWND window)
{
    // GetDpiForWindow and GetDpiForSystem came with Windows 10; the program starts on older
    // systems too, which have one resolution for every screen.
    if (window) {
        if (const auto forWindow = FromUser32<UINT(WINAPI*)(HWND)>("GetDpiForWindow")) {
            // A zero result, as for an invalid window, falls through to the system's resolution.
            if (const UINT dpi = forWindow(window))
                return dpi;
        }
    }
    if (const auto forSystem = FromUser32<UINT(WINAPI*)()>("GetDpiForSystem")) {
        if (const UINT dpi = forSystem())
            return dpi;
    }
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

FontPtr MakeFont(const TFont& font, UINT dpi)
{
    const TFontStyles style = font.Style;
    // The sign of the height survives scaling: -12 at 144 dpi gives -18.
    return FontPtr(CreateFontW(Scaled(font.Height, dpi), 0, 0, 0,
        style.Contains(TFontStyle::fsBold) ? FW_BOLD : FW_NORMAL,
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
    // Navy, and a value outside the cases above, ends here.
    return RGB(0x00, 0x00, 0x80);
}

BrushPtr MakeBrush(TColor color)
{
    return BrushPtr(CreateSolidBrush(ToColorRef(color)));
}

// The window classes' names are the layer's class names.
bool IsForm(HWND window)
{
    // One element more than the name needs: "TFormX" would otherwise be cut to "TForm" and match.
    wchar_t name[std::size(FormClass) + 1] {};
    return GetClassNameW(window, name, static_cast<int>(std::size(name)))
        && std::wstring_view(name) == FormClass;
}

} // namespace comp::win32
