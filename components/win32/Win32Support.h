// Conversions from the layer's values to Win32's, shared by the toolkit part's sources.
#pragma once

// The layer's headers come before <windows.h>: some of their names (DEFAULT_CHARSET,
// ANSI_CHARSET, CreateWindow) are macros there.
#include "core/Components.h"
#include "core/Text.h"

#include <windows.h>
// The part's own win32::CreateWindow, not the macro for CreateWindowW.
#undef CreateWindow

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace comp::win32 {

// The window classes the toolkit registers: the form's, and the panel's.
inline constexpr wchar_t FormClass[] = L"TForm";
inline constexpr wchar_t PanelClass[] = L"TPanel";

// Decodes Windows-1252 to UTF-16. A single carriage return becomes CR LF, the line break that
// static controls, buttons and message boxes draw.
std::wstring ToWide(const Text& text);
// UTF-16 whose lines are broken by '\n', with CR LF in their place.
std::wstring ToWide(std::u16string_view lines);

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};
using FontPtr = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using BrushPtr = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;

struct IconDeleter {
    void operator()(HICON icon) const noexcept { DestroyIcon(icon); }
};
using IconPtr = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

// Stored sizes and font heights are pixels at 96 pixels per inch; on a screen of another
// resolution the toolkit part scales them, so the window keeps its proportions.
inline constexpr int kDesignDpi = 96;

// The resolution of the monitor `window` is on; without a window, or where Windows is too old to
// tell, the system's.
UINT DpiOf(HWND window);
// A stored length in pixels at `dpi`.
inline int Scaled(int length, UINT dpi)
{
    return MulDiv(length, static_cast<int>(dpi), kDesignDpi);
}

// The font as the system has it at `dpi`: the stored height (negative: the em in pixels at the
// design resolution), weight, slant and lines.
FontPtr MakeFont(const TFont& font, UINT dpi);
COLORREF ToColorRef(TColor color);
BrushPtr MakeBrush(TColor color);

// Whether `window` is the window of one of the layer's forms.
bool IsForm(HWND window);

} // namespace comp::win32
