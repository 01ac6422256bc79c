// The controls the Win32 part draws itself: panels, group boxes that hold their controls, bit
// buttons with their glyphs, and push buttons whose captions break into lines.
#pragma once

#include "core/Glyphs.h"
#include "win32/Win32Support.h"

#include <string>

namespace comp::win32 {

// What the form keeps of each of its native controls; the control's GWLP_USERDATA points here.
struct NativeControl {
    const TControl& component;
    // The button a click is for; none for a control that is not one.
    TButton* button = nullptr;
    HWND handle = nullptr;
    // The font as the description has it, and as made for the resolution `dpi`.
    TFont textFont;
    HFONT font = nullptr;
    COLORREF textColor = 0;
    COLORREF backgroundColor = 0;
    HBRUSH background = nullptr;
    // The caption as the panels and the buttons draw it themselves.
    std::wstring caption;
    // Set by AddBitBtn: the button draws its glyph beside a one-line caption.
    bool bitButton = false;
    // A bit button's glyph; empty for every other control.
    PixelImage glyph;
    // The resolution the control is laid out and drawn at.
    UINT dpi = kDesignDpi;
    // A label as large as its text (and its ink), not of its stored size.
    bool sizeToText = false;
    // A group box's own window procedure, which its replacement calls for everything else.
    WNDPROC baseProcedure = nullptr;
};

inline NativeControl* ControlOf(HWND window)
{
    return reinterpret_cast<NativeControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Fills the window's client area.
void FillWith(HWND window, HDC dc, HBRUSH brush);

// The window procedure of group boxes, which replaces the system's and calls it for the rest.
LRESULT CALLBACK GroupBoxProcedure(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
// The window procedure of the panel class.
LRESULT CALLBACK PanelProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

// Draws an owner-drawn button: a bit button with its glyph, or a push button whose caption
// breaks into lines.
void DrawButton(const DRAWITEMSTRUCT& item, const NativeControl& control);

} // namespace comp::win32
