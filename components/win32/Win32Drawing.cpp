#include "win32/Win32Drawing.h"

namespace comp::win32 {

namespace {

// Clicks, colour requests and drawing requests of a container's children go to the form.
bool IsForFormOnly(UINT message)
{
    return message == WM_COMMAND || message == WM_DRAWITEM || message == WM_CTLCOLORSTATIC
        || message == WM_CTLCOLORBTN;
}

LRESULT ForwardToForm(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageW(GetAncestor(window, GA_ROOT), message, wParam, lParam);
}

} // namespace

void FillWith(HWND window, HDC dc, HBRUSH brush)
{
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, brush);
}

LRESULT CALLBACK GroupBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    const NativeControl* control = ControlOf(window);
    if (IsForFormOnly(message))
        return ForwardToForm(window, message, wParam, lParam);
    if (message == WM_ERASEBKGND) {
        FillWith(window, reinterpret_cast<HDC>(wParam), control->background);
        return TRUE;
    }
    // A group box holds its controls: the mouse over its empty parts stays with it.
    if (message == WM_NCHITTEST)
        return HTCLIENT;
    return CallWindowProcW(control->baseProcedure, window, message, wParam, lParam);
}

namespace {

// A panel: its colour, a one-pixel raised bevel and its caption centred on one line.
void PaintPanel(HWND window, HDC dc, const NativeControl& control)
{
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, control.background);
    DrawEdge(dc, &client, BDR_RAISEDINNER, BF_RECT);
    const HGDIOBJ oldFont = SelectObject(dc, control.font);
    SetTextColor(dc, control.textColor);
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, control.caption.c_str(), -1, &client,
        DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
}

} // namespace

LRESULT CALLBACK PanelProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    NativeControl* control = ControlOf(window);
    if (!control)
        return DefWindowProcW(window, message, wParam, lParam);
    if (IsForFormOnly(message))
        return ForwardToForm(window, message, wParam, lParam);
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        PaintPanel(window, dc, *control);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_PRINTCLIENT:
        PaintPanel(window, reinterpret_cast<HDC>(wParam), *control);
        return 0;
    case WM_SETFONT:
        control->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(control->font);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

namespace {

constexpr int kGlyphSpacing = 4;
// Between a button's bevel and its caption: the system's buttons keep as much.
constexpr int kCaptionMargin = 4;

// A glyph enlarged pixel by pixel to `size`, so that it stays sharp at every resolution: each
// picture pixel becomes a block whose edges are rounded to whole screen pixels.
void DrawGlyph(HDC dc, const PixelImage& glyph, int left, int top, int size)
{
    for (int y = 0; y < glyph.Height; ++y) {
        for (int x = 0; x < glyph.Width; ++x) {
            const std::uint32_t argb = glyph.At(x, y);
            if (argb >> 24 == 0)
                continue;
            SetDCBrushColor(dc, RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
            const RECT block { left + MulDiv(x, size, glyph.Width),
                top + MulDiv(y, size, glyph.Height), left + MulDiv(x + 1, size, glyph.Width),
                top + MulDiv(y + 1, size, glyph.Height) };
            FillRect(dc, &block, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        }
    }
}

// The push button's bevel, framed in black while it has the focus; the rectangle inside it.
RECT DrawBevel(const DRAWITEMSTRUCT& item)
{
    RECT bevel = item.rcItem;
    if (item.itemState & ODS_FOCUS) {
        FrameRect(item.hDC, &bevel, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&bevel, -1, -1);
    }
    DrawFrameControl(item.hDC, &bevel, DFC_BUTTON,
        DFCS_BUTTONPUSH | ((item.itemState & ODS_SELECTED) ? DFCS_PUSHED : 0));
    return bevel;
}

void DrawFocus(const DRAWITEMSTRUCT& item, RECT bevel)
{
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        InflateRect(&bevel, -3, -3);
        DrawFocusRect(item.hDC, &bevel);
    }
}

UINT PrefixFlag(const DRAWITEMSTRUCT& item)
{
    return (item.itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0;
}

// A bit button: its kind's glyph and the caption beside it, the two centred together.
void DrawBitButton(const DRAWITEMSTRUCT& item, const NativeControl& control, RECT bevel)
{
    HDC dc = item.hDC;
    RECT extent {};
    DrawTextW(dc, control.caption.c_str(), -1, &extent, DT_CALCRECT | DT_SINGLELINE);
    const int shift = (item.itemState & ODS_SELECTED) ? 1 : 0;
    const int glyphSize = control.glyph.Width ? Scaled(glyphs::kSize, control.dpi) : 0;
    const int spacing = glyphSize ? Scaled(kGlyphSpacing, control.dpi) : 0;
    const int width = glyphSize + spacing + (extent.right - extent.left);
    const int left = (bevel.left + bevel.right - width) / 2 + shift;
    if (glyphSize)
        DrawGlyph(
            dc, control.glyph, left, (bevel.top + bevel.bottom - glyphSize) / 2 + shift, glyphSize);
    RECT text { left + glyphSize + spacing, bevel.top + shift, bevel.right, bevel.bottom + shift };
    DrawTextW(dc, control.caption.c_str(), -1, &text,
        DT_SINGLELINE | DT_VCENTER | DT_LEFT | PrefixFlag(item));
}

// A push button whose caption breaks into lines at the room inside its bevel, the lines centred
// across and the block of them centred down, in place of the system's (docs/DESIGN.md, "The
// Win32 part").
void DrawWrappedCaption(const DRAWITEMSTRUCT& item, const NativeControl& control, RECT bevel)
{
    HDC dc = item.hDC;
    const int shift = (item.itemState & ODS_SELECTED) ? 1 : 0;
    RECT room = bevel;
    InflateRect(&room, -kCaptionMargin, -kCaptionMargin);
    const UINT flags = DT_WORDBREAK | DT_CENTER | PrefixFlag(item);
    const auto measure = [&](RECT within) {
        return DrawTextW(dc, control.caption.c_str(), -1, &within, flags | DT_CALCRECT);
    };
    int height = measure(room);
    // Where the lines would not fit the margin's room, the margin across gives way, down to a
    // pixel from the bevel, before a line breaks once more (docs/DESIGN.md, "The Win32 part").
    if (height > room.bottom - room.top) {
        RECT wider = room;
        InflateRect(&wider, kCaptionMargin - 1, 0);
        if (const int widerHeight = measure(wider); widerHeight < height) {
            room = wider;
            height = widerHeight;
        }
    }
    const int top = room.top + (room.bottom - room.top - height) / 2 + shift;
    RECT text { room.left + shift, top, room.right + shift, top + height };
    DrawTextW(dc, control.caption.c_str(), -1, &text, flags);
}

} // namespace

void DrawButton(const DRAWITEMSTRUCT& item, const NativeControl& control)
{
    const RECT bevel = DrawBevel(item);
    const HGDIOBJ oldFont = SelectObject(item.hDC, control.font);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, control.textColor);
    if (control.bitButton)
        DrawBitButton(item, control, bevel);
    else
        DrawWrappedCaption(item, control, bevel);
    SelectObject(item.hDC, oldFont);
    DrawFocus(item, bevel);
}

} // namespace comp::win32
