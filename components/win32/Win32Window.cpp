// A form's native window: a top-level window of the class TForm with one child window for each
// control. Group boxes and panels are real parents of what they hold, as in the component tree;
// they hand the notifications of their children on to the form.
#include "win32/Win32Window.h"
#include "core/Application.h"
#include "core/Placement.h"
#include "win32/Win32Drawing.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace comp::win32 {

namespace {

// Throws why a window could not be made: without an error code, there is no display
// (docs/DESIGN.md, "Without a display").
[[noreturn]] void ThrowNotCreated(const TControl& control)
{
    const DWORD error = GetLastError();
    if (!error)
        throw NoDisplayError();
    throw std::runtime_error("Das Fenster " + control.Name.ToUtf8()
        + " lässt sich nicht anlegen (Fehler " + std::to_string(error) + ")");
}

class Window final : public NativeWindow {
public:
    Window(const TForm& form, FormEvents& events);
    ~Window() override;

    void AddPanel(const TPanel& panel, const ControlPlacement& placement) override;
    void AddGroupBox(const TGroupBox& groupBox, const ControlPlacement& placement) override;
    void AddLabel(const TLabel& label, const ControlPlacement& placement) override;
    void AddButton(TButton& button, const ControlPlacement& placement) override;
    void AddBitBtn(TBitBtn& button, const ControlPlacement& placement) override;
    void Finish(std::span<TWinControl* const> tabSequence) override;
    void Show() override;
    void Close() override;

    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

private:
    struct Kind {
        const wchar_t* className = L"STATIC";
        DWORD style = 0;
        DWORD exStyle = 0;
        // The caption goes to Windows with its '&' marks, which it reads itself.
        bool systemMarks = false;
    };
    NativeControl& Add(const TControl& control, const ControlPlacement& placement, Kind kind);
    // Sizes and places the form, its controls and their fonts for the resolution `dpi`.
    void ScaleTo(UINT dpi, const RECT* suggested);
    RECT FormRect() const;
    HFONT FontFor(const TFont& font);
    HBRUSH BrushFor(TColor color);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    const TForm& form_;
    FormEvents& events_;
    std::vector<std::pair<TFont, FontPtr>> fonts_;
    std::map<TColor, BrushPtr> brushes_;
    // The resolution the form is laid out for, and its fonts made at.
    UINT dpi_ = kDesignDpi;
    std::vector<std::unique_ptr<NativeControl>> controls_;
    std::map<const TControl*, HWND> handles_;
    HBRUSH background_ = nullptr;
    HWND handle_ = nullptr;
    // The control that had the focus when the form was last deactivated, and the first one.
    HWND focus_ = nullptr;
    HWND firstFocus_ = nullptr;
    // Set while the owner destroys the window, which then reports no closing.
    bool destroying_ = false;
};

Window::Window(const TForm& form, FormEvents& events)
    : form_(form)
    , events_(events)
    , dpi_(DpiOf(nullptr))
    , background_(BrushFor(form.Color))
{
    const RECT place = FormRect();
    CreateWindowExW(WS_EX_CONTROLPARENT, FormClass, ToWide(form.Caption).c_str(),
        WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, place.left, place.top, place.right - place.left,
        place.bottom - place.top, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!handle_)
        ThrowNotCreated(form);
    handles_[&form] = handle_;
    // The monitor the window opened on may have a resolution other than the system's; its
    // controls, made afterwards, take the window's.
    if (const UINT dpi = DpiOf(handle_); dpi != dpi_)
        ScaleTo(dpi, nullptr);
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(form.Font)), FALSE);
}

Window::~Window()
{
    destroying_ = true;
    if (handle_)
        DestroyWindow(handle_);
}

void Window::Show()
{
    // The first form shown honours how the program was started (a shortcut set to minimised).
    ::ShowWindow(handle_, SW_SHOWDEFAULT);
    UpdateWindow(handle_);
}

void Window::Close()
{
    if (handle_)
        SendMessageW(handle_, WM_CLOSE, 0, 0);
}

HFONT Window::FontFor(const TFont& font)
{
    for (const auto& [known, handle] : fonts_) {
        if (known == font)
            return handle.get();
    }
    return fonts_.emplace_back(font, MakeFont(font, dpi_)).second.get();
}

// Width and Height are the outer size, frame and caption included; scaled like the rest.
RECT Window::FormRect() const
{
    const int width = Scaled(form_.Width, dpi_);
    const int height = Scaled(form_.Height, dpi_);
    int left = Scaled(form_.Left, dpi_);
    int top = Scaled(form_.Top, dpi_);
    if (form_.Position == TPosition::poScreenCenter) {
        // Centred, its title bar kept in reach (docs/DESIGN.md, "Placement").
        const ScreenRect screen { 0, 0, GetSystemMetrics(SM_CXSCREEN),
            GetSystemMetrics(SM_CYSCREEN) };
        RECT work {};
        const ScreenRect workArea = SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)
            ? ScreenRect { work.left, work.top, work.right - work.left, work.bottom - work.top }
            : screen;
        const ScreenPoint corner = CentredTopLeft(width, height, screen, workArea);
        left = corner.x;
        top = corner.y;
    }
    return { left, top, left + width, top + height };
}

// How far right of the pen's start the ink of a line of text in the selected font reaches.
// An italic font (a slanted one above all, which the system makes from the upright) leans past
// the advance widths that DrawText measures; this is read from the text drawn.
int InkRight(HDC dc, const std::wstring& line, const SIZE& extent)
{
    const int width = extent.cx + extent.cy;
    const int height = extent.cy;
    BITMAPINFO info {};
    info.bmiHeader = { sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits)
        return extent.cx;
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    const RECT all { 0, 0, width, height };
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, 0, 0, line.c_str(), static_cast<int>(line.size()));
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    int right = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = width - 1; x >= right; --x) {
            if ((pixels[y * width + x] & 0xFFFFFF) != 0xFFFFFF) {
                right = x + 1;
                break;
            }
        }
    }
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    return right;
}

// Where a control stands at the resolution it is drawn at. A label takes the size of its text
// and of its ink, which may reach past the text's advance.
RECT PlaceOf(const NativeControl& native)
{
    const TControl& control = native.component;
    RECT place { Scaled(control.Left, native.dpi), Scaled(control.Top, native.dpi), 0, 0 };
    place.right = place.left + Scaled(control.Width, native.dpi);
    place.bottom = place.top + Scaled(control.Height, native.dpi);
    if (!native.sizeToText)
        return place;
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ oldFont = SelectObject(dc, native.font);
    RECT extent {};
    DrawTextW(dc, native.caption.c_str(), -1, &extent, DT_CALCRECT | DT_NOPREFIX);
    int width = extent.right;
    for (std::size_t start = 0; start <= native.caption.size();) {
        const std::size_t end
            = std::min(native.caption.find(L"\r\n", start), native.caption.size());
        const std::wstring line = native.caption.substr(start, end - start);
        SIZE size {};
        GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
        width = std::max(width, InkRight(dc, line, size));
        start = end + 2;
    }
    SelectObject(dc, oldFont);
    DeleteDC(dc);
    place.right = place.left + width;
    place.bottom = place.top + extent.bottom;
    return place;
}

void Window::ScaleTo(UINT dpi, const RECT* suggested)
{
    dpi_ = dpi;
    // The fonts of the old resolution go once every control has its new one.
    const auto oldFonts = std::move(fonts_);
    fonts_.clear();
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(form_.Font)), FALSE);
    for (const auto& native : controls_) {
        native->dpi = dpi;
        native->font = FontFor(native->textFont);
        SendMessageW(native->handle, WM_SETFONT, reinterpret_cast<WPARAM>(native->font), FALSE);
        const RECT place = PlaceOf(*native);
        SetWindowPos(native->handle, nullptr, place.left, place.top, place.right - place.left,
            place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const RECT place = suggested ? *suggested : FormRect();
    SetWindowPos(handle_, nullptr, place.left, place.top, place.right - place.left,
        place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(handle_, nullptr, TRUE);
}

HBRUSH Window::BrushFor(TColor color)
{
    BrushPtr& brush = brushes_[color];
    if (!brush)
        brush = MakeBrush(color);
    return brush.get();
}

NativeControl& Window::Add(const TControl& control, const ControlPlacement& placement, Kind kind)
{
    auto& native = *controls_.emplace_back(std::make_unique<NativeControl>(NativeControl {
        .component = control,
        .textFont = placement.font,
        .font = FontFor(placement.font),
        .textColor = ToColorRef(placement.font.Color),
        .backgroundColor = ToColorRef(placement.background),
        .background = BrushFor(placement.background),
        // Windows reads a button's and a group box's marks itself, by the same rules.
        .caption = kind.systemMarks ? ToWide(control.Caption) : ToWide(placement.caption.text),
        .glyph = {},
        .dpi = dpi_,
        .sizeToText = placement.sizeToText,
    }));
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | kind.style;
    if (placement.tabPosition >= 0)
        style |= WS_TABSTOP;
    // Control ids start above IDOK and IDCANCEL, which the dialog keys send to the form.
    constexpr int kFirstId = 100;
    const int id = kFirstId + static_cast<int>(controls_.size() - 1);
    const RECT place = PlaceOf(native);
    native.handle = CreateWindowExW(kind.exStyle, kind.className, native.caption.c_str(), style,
        place.left, place.top, place.right - place.left, place.bottom - place.top,
        handles_.at(&placement.parent), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        GetModuleHandleW(nullptr), nullptr);
    if (!native.handle)
        ThrowNotCreated(control);
    handles_[&control] = native.handle;
    SetWindowLongPtrW(native.handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&native));
    SendMessageW(native.handle, WM_SETFONT, reinterpret_cast<WPARAM>(native.font), FALSE);
    return native;
}

void Window::AddPanel(const TPanel& panel, const ControlPlacement& placement)
{
    Add(panel, placement, { .className = PanelClass, .exStyle = WS_EX_CONTROLPARENT });
}

void Window::AddGroupBox(const TGroupBox& groupBox, const ControlPlacement& placement)
{
    NativeControl& native = Add(groupBox, placement,
        { .className = L"BUTTON",
            .style = BS_GROUPBOX,
            .exStyle = WS_EX_CONTROLPARENT,
            .systemMarks = true });
    native.baseProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        native.handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GroupBoxProcedure)));
}

void Window::AddLabel(const TLabel& label, const ControlPlacement& placement)
{
    Add(label, placement, { .style = SS_LEFTNOWORDWRAP | SS_NOPREFIX });
}

void Window::AddButton(TButton& button, const ControlPlacement& placement)
{
    // A caption that breaks into lines the form draws itself.
    Add(button, placement,
        { .className = L"BUTTON",
            .style = static_cast<DWORD>(button.WordWrap ? BS_OWNERDRAW : BS_PUSHBUTTON),
            .systemMarks = true })
        .button
        = &button;
}

void Window::AddBitBtn(TBitBtn& button, const ControlPlacement& placement)
{
    NativeControl& native = Add(button, placement,
        { .className = L"BUTTON",
            .style = static_cast<DWORD>(BS_OWNERDRAW | (button.WordWrap ? BS_MULTILINE : 0)),
            .systemMarks = true });
    native.button = &button;
    native.bitButton = true;
    if (const glyphs::Glyph* glyph = glyphs::ForKind(button.Kind))
        native.glyph = DecodeXpm(glyph->picture);
}

// Tab moves through the controls that have WS_TABSTOP in z-order, a container's contents in its
// place; so each control of the tab sequence, and each container on the way to it, goes to the
// bottom of its siblings in turn.
void Window::Finish(std::span<TWinControl* const> tabSequence)
{
    std::set<const TControl*> placed;
    for (const TWinControl* control : tabSequence) {
        std::vector<const TControl*> path;
        for (const TControl* step = control; step && step != &form_; step = step->Parent())
            path.push_back(step);
        for (auto step = path.rbegin(); step != path.rend(); ++step) {
            if (placed.insert(*step).second)
                SetWindowPos(handles_.at(*step), HWND_BOTTOM, 0, 0, 0, 0,
                    SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    firstFocus_ = tabSequence.empty() ? nullptr : handles_.at(tabSequence.front());
}

LRESULT Window::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->handle_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->handle_ = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->Handle(message, wParam, lParam);
}

LRESULT Window::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        // A click, by the mouse, Space, Enter, the button's Alt+letter or assistive technology's
        // default action. IDOK and IDCANCEL from Enter and Escape elsewhere have no button behind
        // them.
        const auto source = reinterpret_cast<HWND>(lParam);
        const NativeControl* control = source ? ControlOf(source) : nullptr;
        if (HIWORD(wParam) == BN_CLICKED && control && control->button)
            events_.Click(*control->button);
        return 0;
    }
    case DM_GETDEFID: {
        // Enter clicks the focused button, as Space does.
        HWND focus = GetFocus();
        const NativeControl* control
            = focus && IsChild(handle_, focus) ? ControlOf(focus) : nullptr;
        if (control && control->button)
            return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
        return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        const NativeControl* control = ControlOf(reinterpret_cast<HWND>(lParam));
        if (!control)
            break;
        const auto dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, control->textColor);
        SetBkColor(dc, control->backgroundColor);
        return reinterpret_cast<LRESULT>(control->background);
    }
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        const NativeControl* control = ControlOf(item.hwndItem);
        if (item.CtlType != ODT_BUTTON || !control)
            break;
        DrawButton(item, *control);
        return TRUE;
    }
    case WM_DPICHANGED:
        // Moved to a monitor of another resolution: Windows suggests the place and size.
        ScaleTo(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_ERASEBKGND:
        FillWith(handle_, reinterpret_cast<HDC>(wParam), background_);
        return TRUE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(handle_, focus))
                focus_ = focus;
        }
        break; // activating, DefWindowProcW gives the form the focus, which WM_SETFOCUS passes on
    case WM_SETFOCUS:
        if (HWND target = focus_ && IsWindow(focus_) ? focus_ : firstFocus_)
            SetFocus(target);
        return 0;
    case WM_CLOSE:
        // Still reaches the owner a box disabled (docs/DESIGN.md, "One handler at a time").
        if (!events_.MayClose())
            return 0;
        break;
    case WM_DESTROY:
        if (!destroying_)
            events_.Closed();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

} // namespace

LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    return Window::Procedure(window, message, wParam, lParam);
}

std::unique_ptr<NativeWindow> CreateWindow(const TForm& form, FormEvents& events)
{
    return std::make_unique<Window>(form, events);
}

} // namespace comp::win32
