#include "Win32Drawing.h"

#include <iterator>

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

// The close button's glyph: a door standing open, its leaf turned towards the viewer.
void DrawDoorGlyph(HDC dc, int left, int top)
{
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
    const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
    SetDCPenColor(dc, RGB(0x00, 0x00, 0x00));
    SetDCBrushColor(dc, RGB(0x40, 0x40, 0x40));
    Rectangle(dc, left + 5, top + 1, left + 15, top + 16);
    SetDCBrushColor(dc, RGB(0x80, 0x80, 0x00));
    const POINT leaf[] = { { left + 1, top + 3 }, { left + 9, top + 1 }, { left + 9, top + 15 },
        { left + 1, top + 14 } };
    Polygon(dc, leaf, static_cast<int>(std::size(leaf)));
    SetDCBrushColor(dc, RGB(0xFF, 0xFF, 0x00));
    Rectangle(dc, left + 6, top + 8, left + 8, top + 10);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

} // namespace

// A bit button: the push button's bevel, its kind's glyph and the caption beside it, the two
// centred together.
void DrawBitButton(const DRAWITEMSTRUCT& item, const NativeControl& control, HICON helpIcon)
{
    HDC dc = item.hDC;
    RECT bevel = item.rcItem;
    const bool pushed = (item.itemState & ODS_SELECTED) != 0;
    const bool focused = (item.itemState & ODS_FOCUS) != 0;
    if (focused) {
        FrameRect(dc, &bevel, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&bevel, -1, -1);
    }
    DrawFrameControl(dc, &bevel, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));

    const HGDIOBJ oldFont = SelectObject(dc, control.font);
    RECT extent {};
    DrawTextW(dc, control.caption.c_str(), -1, &extent, DT_CALCRECT | DT_SINGLELINE);
    const int shift = pushed ? 1 : 0;
    const int width = kGlyphSize + kGlyphSpacing + (extent.right - extent.left);
    const int left = (bevel.left + bevel.right - width) / 2 + shift;
    const int glyphTop = (bevel.top + bevel.bottom - kGlyphSize) / 2 + shift;
    if (control.kind == TBitBtnKind::bkHelp && helpIcon)
        DrawIconEx(dc, left, glyphTop, helpIcon, kGlyphSize, kGlyphSize, 0, nullptr, DI_NORMAL);
    else if (control.kind == TBitBtnKind::bkClose)
        DrawDoorGlyph(dc, left, glyphTop);

    RECT text { left + kGlyphSize + kGlyphSpacing, bevel.top + shift, bevel.right,
        bevel.bottom + shift };
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, control.textColor);
    DrawTextW(dc, control.caption.c_str(), -1, &text,
        DT_SINGLELINE | DT_VCENTER | DT_LEFT
            | ((item.itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0));
    SelectObject(dc, oldFont);

    if (focused && !(item.itemState & ODS_NOFOCUSRECT)) {
        InflateRect(&bevel, -3, -3);
        DrawFocusRect(dc, &bevel);
    }
}

} // namespace comp::win32
