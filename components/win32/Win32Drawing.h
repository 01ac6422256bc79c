// The controls the Win32 part draws itself: panels, group boxes that hold their controls, and
// bit buttons with their glyphs.
#pragma once

#include "Win32Support.h"

#include <string>

namespace comp::win32 {

// What the form keeps of each of its native controls; the control's GWLP_USERDATA points here.
struct NativeControl {
    const TControl& component;
    // The button a click is for; none for a control that is not one.
    TButton* button = nullptr;
    // A bit button's kind, for its glyph.
    TBitBtnKind kind = TBitBtnKind::bkCustom;
    HWND handle = nullptr;
    HFONT font = nullptr;
    COLORREF textColor = 0;
    COLORREF backgroundColor = 0;
    HBRUSH background = nullptr;
    // The caption as the panels and the bit buttons draw it themselves.
    std::wstring caption;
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

inline constexpr int kGlyphSize = 16;

// Draws an owner-drawn bit button.
void DrawBitButton(const DRAWITEMSTRUCT& item, const NativeControl& control, HICON helpIcon);

} // namespace comp::win32
