// The benchmark's floor on Windows: the main window of Demoprogramm written directly against the
// Win32 API, with the same eighteen controls, geometry, captions, fonts, icon and boxes, but
// without the stored description and without the component layer. Whatever the program costs
// beyond this is the price of the description and the layer. The controls are the window's facts
// (tests/facts/window.json, compiled in as WindowFacts.h), so nothing is parsed at start-up. The
// system draws what it can itself: group boxes, labels and one-line buttons. The panel, the
// buttons whose captions wrap and the two bit buttons are drawn in WM_DRAWITEM, as a plain
// program that wants their look does (the system's BS_MULTILINE breaks the longest caption into
// three lines, which the button cannot hold); the bit buttons show the program's own glyph
// pixels. The boxes are the system's MessageBoxW, owned by the window.
#include "core/Glyphs.h" // the bit buttons' pictures, the same pixels the program shows

#include "WindowFacts.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kDesignDpi = 96;
// Control ids start above IDOK and IDCANCEL, which the dialog keys send to the window.
constexpr int kFirstId = 100;
constexpr wchar_t kWindowClass[] = L"FloorWin32";

std::wstring Wide(std::string_view utf8)
{
    const int length
        = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(
        CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

int Dpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kDesignDpi;
}

// The window and what it draws with; the window keeps a pointer to it (GWLP_USERDATA).
struct State {
    int dpi = kDesignDpi;
    HWND window = nullptr;
    HWND firstFocus = nullptr;
    // The control that had the focus when the window was last deactivated.
    HWND lastFocus = nullptr;
    std::vector<HFONT> fonts;
    // Per control of facts::kControls: its window, and its font.
    HWND handles[std::size(facts::kControls)] {};
    HFONT controlFonts[std::size(facts::kControls)] {};
    HBITMAP helpGlyph = nullptr;
    HBITMAP closeGlyph = nullptr;

    int Scaled(int length) const { return MulDiv(length, dpi, kDesignDpi); }
};

HFONT MakeFont(State& state, const facts::Font& font)
{
    HFONT made = CreateFontW(state.Scaled(font.height), 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL,
        font.italic, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
        DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, Wide(font.name).c_str());
    state.fonts.push_back(made);
    return made;
}

// The glyph drawn onto the buttons' face colour, at the screen's resolution.
HBITMAP GlyphBitmap(const State& state, comp::TBitBtnKind kind)
{
    const comp::PixelImage glyph = comp::DecodeXpm(comp::glyphs::ForKind(kind)->picture);
    const int size = state.Scaled(comp::glyphs::kSize);
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
    HDC dc = CreateCompatibleDC(screen);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all { 0, 0, size, size };
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    for (int y = 0; y < glyph.Height; ++y) {
        for (int x = 0; x < glyph.Width; ++x) {
            const std::uint32_t argb = glyph.At(x, y);
            if (argb >> 24 == 0)
                continue;
            SetDCBrushColor(dc, RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
            const RECT block { MulDiv(x, size, glyph.Width), MulDiv(y, size, glyph.Height),
                MulDiv(x + 1, size, glyph.Width), MulDiv(y + 1, size, glyph.Height) };
            FillRect(dc, &block, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        }
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

int IndexOf(std::string_view name)
{
    for (std::size_t i = 0; i < std::size(facts::kControls); ++i) {
        if (name == facts::kControls[i].name)
            return static_cast<int>(i);
    }
    return -1;
}

void CreateControls(State& state)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    for (std::size_t i = 0; i < std::size(facts::kControls); ++i) {
        const facts::Control& control = facts::kControls[i];
        const wchar_t* className = L"BUTTON";
        DWORD style = WS_CHILD | WS_VISIBLE;
        switch (control.type) {
        case facts::Class::TPanel:
            className = L"STATIC";
            style |= SS_OWNERDRAW;
            break;
        case facts::Class::TGroupBox:
            style |= BS_GROUPBOX;
            break;
        case facts::Class::TLabel:
            className = L"STATIC";
            style |= SS_LEFTNOWORDWRAP | SS_NOPREFIX;
            break;
        case facts::Class::TButton:
            style |= control.wordWrap ? BS_OWNERDRAW : BS_PUSHBUTTON;
            break;
        case facts::Class::TBitBtn:
            style |= BS_OWNERDRAW;
            break;
        }
        if (control.type == facts::Class::TButton || control.type == facts::Class::TBitBtn)
            style |= WS_TABSTOP;
        // Group boxes and panels stand behind what they hold, as siblings in a dialog do (the
        // window erases behind them, as it has no WS_CLIPCHILDREN): the place of a control is
        // its parent's place plus its own.
        int left = control.left;
        int top = control.top;
        if (const int parent = IndexOf(control.parent); parent >= 0) {
            left += facts::kControls[parent].left;
            top += facts::kControls[parent].top;
        }
        // A label's italic ink leans past its stored width: it may take its parent's width but
        // for a margin as wide as the one on its left.
        int width = control.width;
        if (const int parent = IndexOf(control.parent);
            control.type == facts::Class::TLabel && parent >= 0)
            width = std::max(width, facts::kControls[parent].width - 2 * control.left);
        HWND handle = CreateWindowExW(0, className, Wide(control.caption).c_str(), style,
            state.Scaled(left), state.Scaled(top), state.Scaled(width),
            state.Scaled(control.height), state.window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstId + static_cast<int>(i))), instance,
            nullptr);
        state.handles[i] = handle;
        state.controlFonts[i] = MakeFont(state, control.font);
        SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(state.controlFonts[i]), FALSE);
        if (!state.firstFocus && (style & WS_TABSTOP))
            state.firstFocus = handle;
    }
    state.helpGlyph = GlyphBitmap(state, comp::TBitBtnKind::bkHelp);
    state.closeGlyph = GlyphBitmap(state, comp::TBitBtnKind::bkClose);
}

// The information text: its lines broken by CR LF, as a message box breaks them.
std::wstring InformationText()
{
    std::wstring text;
    for (const std::string& line : facts::InformationLines(FLOOR_INFO_AUTHOR, FLOOR_INFO_CONTACT)) {
        if (!text.empty())
            text += L"\r\n";
        text += Wide(line);
    }
    return text;
}

void Clicked(const State& state, int index)
{
    const facts::Control& control = facts::kControls[index];
    if (std::string_view(control.name) == facts::kCloseButton) {
        DestroyWindow(state.window);
        return;
    }
    for (const facts::Demonstration& demonstration : facts::kDemonstrations) {
        if (std::string_view(control.name) != demonstration.button)
            continue;
        if (demonstration.information) {
            MessageBoxW(state.window, InformationText().c_str(),
                Wide(facts::kInformationCaption).c_str(),
                MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
        }
        for (const char* message : demonstration.messages) {
            MessageBoxW(state.window, Wide(message).c_str(), Wide(facts::kBoxCaption).c_str(),
                MB_OK | MB_TASKMODAL);
        }
    }
}

void DrawPanel(const State& state, const DRAWITEMSTRUCT& item, int index)
{
    RECT client = item.rcItem;
    FillRect(item.hDC, &client, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(item.hDC, &client, BDR_RAISEDINNER, BF_RECT);
    const HGDIOBJ old = SelectObject(item.hDC, state.controlFonts[index]);
    SetTextColor(item.hDC, RGB(0x00, 0x00, 0x80));
    SetBkMode(item.hDC, TRANSPARENT);
    DrawTextW(item.hDC, Wide(facts::kControls[index].caption).c_str(), -1, &client,
        DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(item.hDC, old);
}

UINT PrefixFlag(const DRAWITEMSTRUCT& item)
{
    return (item.itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0;
}

// A bit button: its glyph and the one-line caption beside it, centred together.
void DrawBitButton(const State& state, const DRAWITEMSTRUCT& item, int index, const RECT& bevel)
{
    HDC dc = item.hDC;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    const std::wstring caption = Wide(facts::kControls[index].caption);
    RECT extent {};
    DrawTextW(dc, caption.c_str(), -1, &extent, DT_CALCRECT | DT_SINGLELINE);
    const int shift = pressed ? 1 : 0;
    const int glyph = state.Scaled(comp::glyphs::kSize);
    const int spacing = state.Scaled(4);
    const int left = (bevel.left + bevel.right - glyph - spacing - extent.right) / 2 + shift;
    const HBITMAP picture = std::string_view(facts::kControls[index].name) == facts::kCloseButton
        ? state.closeGlyph
        : state.helpGlyph;
    HDC source = CreateCompatibleDC(dc);
    const HGDIOBJ oldBitmap = SelectObject(source, picture);
    BitBlt(dc, left, (bevel.top + bevel.bottom - glyph) / 2 + shift, glyph, glyph, source, 0, 0,
        SRCCOPY);
    SelectObject(source, oldBitmap);
    DeleteDC(source);
    RECT text { left + glyph + spacing, bevel.top + shift, bevel.right, bevel.bottom + shift };
    DrawTextW(
        dc, caption.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | PrefixFlag(item));
}

// A caption broken into lines within the bevel, 4 pixels from it, the lines centred across and
// the block of them down; where the lines would not fit, a pixel from the bevel across.
void DrawWrappedCaption(const DRAWITEMSTRUCT& item, int index, const RECT& bevel)
{
    HDC dc = item.hDC;
    const std::wstring caption = Wide(facts::kControls[index].caption);
    const int shift = (item.itemState & ODS_SELECTED) ? 1 : 0;
    const UINT flags = DT_WORDBREAK | DT_CENTER | PrefixFlag(item);
    RECT room = bevel;
    InflateRect(&room, -4, -4);
    RECT measured = room;
    int height = DrawTextW(dc, caption.c_str(), -1, &measured, flags | DT_CALCRECT);
    if (height > room.bottom - room.top) {
        RECT wider = room;
        InflateRect(&wider, 3, 0);
        measured = wider;
        if (const int widerHeight
            = DrawTextW(dc, caption.c_str(), -1, &measured, flags | DT_CALCRECT);
            widerHeight < height) {
            room = wider;
            height = widerHeight;
        }
    }
    const int top = room.top + (room.bottom - room.top - height) / 2 + shift;
    RECT text { room.left + shift, top, room.right + shift, top + height };
    DrawTextW(dc, caption.c_str(), -1, &text, flags);
}

// A push button's bevel, framed in black while it has the focus, and what it shows.
void DrawButton(const State& state, const DRAWITEMSTRUCT& item, int index)
{
    HDC dc = item.hDC;
    RECT bevel = item.rcItem;
    if (item.itemState & ODS_FOCUS) {
        FrameRect(dc, &bevel, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&bevel, -1, -1);
    }
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    DrawFrameControl(dc, &bevel, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    const HGDIOBJ oldFont = SelectObject(dc, state.controlFonts[index]);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    if (facts::kControls[index].type == facts::Class::TBitBtn)
        DrawBitButton(state, item, index, bevel);
    else
        DrawWrappedCaption(item, index, bevel);
    SelectObject(dc, oldFont);
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        InflateRect(&bevel, -3, -3);
        DrawFocusRect(dc, &bevel);
    }
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* created
            = static_cast<State*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        created->window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    State& state = *self;
    switch (message) {
    case WM_COMMAND: {
        const int index = LOWORD(wParam) - kFirstId;
        if (HIWORD(wParam) == BN_CLICKED && lParam && index >= 0
            && index < static_cast<int>(std::size(facts::kControls)))
            Clicked(state, index);
        return 0;
    }
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        const int index = static_cast<int>(item.CtlID) - kFirstId;
        if (index < 0 || index >= static_cast<int>(std::size(facts::kControls)))
            break;
        if (item.CtlType == ODT_STATIC)
            DrawPanel(state, item, index);
        else
            DrawButton(state, item, index);
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(window, focus))
                state.lastFocus = focus;
        }
        break;
    case WM_SETFOCUS:
        SetFocus(state.lastFocus ? state.lastFocus : state.firstFocus);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int main()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    State state;
    state.dpi = Dpi();
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
        GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_SHARED));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassExW(&windowClass))
        return 1;

    // Centred on the screen, its title bar kept within the work area.
    const int width = state.Scaled(facts::kWindow.width);
    const int height = state.Scaled(facts::kWindow.height);
    RECT work {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int left = std::max<int>(
        work.left, std::min<int>((GetSystemMetrics(SM_CXSCREEN) - width) / 2, work.right - width));
    const int top = std::max<int>(work.top,
        std::min<int>((GetSystemMetrics(SM_CYSCREEN) - height) / 2, work.bottom - height));
    if (!CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, Wide(facts::kWindow.caption).c_str(),
            WS_OVERLAPPEDWINDOW, left, top, width, height, nullptr, nullptr, instance, &state))
        return 1;
    CreateControls(state);
    ShowWindow(state.window, SW_SHOWDEFAULT);
    UpdateWindow(state.window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Tab, Space, Enter and the buttons' Alt+letter as in a dialog.
        if (IsDialogMessageW(state.window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    for (HFONT font : state.fonts)
        DeleteObject(font);
    DeleteObject(state.helpGlyph);
    DeleteObject(state.closeGlyph);
    return 0;
}
