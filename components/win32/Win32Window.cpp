// A form's native window: a top-level window of the class TForm with one child window for each
// control. Group boxes and panels are real parents of what they hold, as in the component tree;
// they hand the notifications of their children on to the form.
#include "Win32Window.h"
#include "Application.h"
#include "Backend.h"
#include "TabOrder.h"
#include "Win32Drawing.h"

#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace comp::win32 {

namespace {

// Why the program cannot go on: without a desktop to draw on, Windows (or Wine without an X
// display) creates no window and gives no error code.
std::string NotCreated(const TControl& control)
{
    const DWORD error = GetLastError();
    return "Das Fenster " + control.Name.ToUtf8() + " lässt sich nicht anlegen"
        + (error ? " (Fehler " + std::to_string(error) + ")"
                 : ": keine grafische Anzeige erreichbar");
}

} // namespace

} // namespace comp::win32

namespace comp::backend {

using namespace win32;

class Window {
public:
    explicit Window(TForm& form);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    void Show() const;
    void Close() const;

    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

private:
    void CreateChildren(const TWinControl& parent, HWND parentHandle);
    HWND CreateControl(TControl& control, HWND parent, int id) const;
    void ApplyTabOrder();
    HFONT FontFor(const TFont& font);
    HBRUSH BrushFor(TColor color);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    TForm& form_;
    std::vector<std::pair<TFont, FontPtr>> fonts_;
    std::map<TColor, BrushPtr> brushes_;
    IconPtr helpIcon_;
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

Window::Window(TForm& form)
    : form_(form)
    , helpIcon_(static_cast<HICON>(
          LoadImageW(nullptr, IDI_QUESTION, IMAGE_ICON, kGlyphSize, kGlyphSize, 0)))
    , background_(BrushFor(form.Color))
{
    int left = form.Left;
    int top = form.Top;
    if (form.Position == TPosition::poScreenCenter) {
        left = (GetSystemMetrics(SM_CXSCREEN) - form.Width) / 2;
        top = (GetSystemMetrics(SM_CYSCREEN) - form.Height) / 2;
    }
    // Width and Height are the outer size, frame and caption included.
    CreateWindowExW(WS_EX_CONTROLPARENT, FormClass, ToWide(form.Caption).c_str(),
        WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, left, top, form.Width, form.Height, nullptr, nullptr,
        GetModuleHandleW(nullptr), this);
    if (!handle_)
        throw std::runtime_error(NotCreated(form));
    try {
        SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(form.Font)), FALSE);
        CreateChildren(form, handle_);
        ApplyTabOrder();
    } catch (...) {
        destroying_ = true;
        DestroyWindow(handle_);
        throw;
    }
}

Window::~Window()
{
    destroying_ = true;
    if (handle_)
        DestroyWindow(handle_);
}

void Window::Show() const
{
    // The first form shown honours how the program was started (a shortcut set to minimised).
    ::ShowWindow(handle_, SW_SHOWDEFAULT);
    UpdateWindow(handle_);
}

void Window::Close() const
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
    return fonts_.emplace_back(font, MakeFont(font)).second.get();
}

HBRUSH Window::BrushFor(TColor color)
{
    BrushPtr& brush = brushes_[color];
    if (!brush)
        brush = MakeBrush(color);
    return brush.get();
}

HWND Window::CreateControl(TControl& control, HWND parent, int id) const
{
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    DWORD exStyle = 0;
    const wchar_t* className = L"STATIC";
    if (const auto* windowed = dynamic_cast<const TWinControl*>(&control);
        windowed && windowed->TabStop)
        style |= WS_TABSTOP;
    if (const auto* button = dynamic_cast<const TButton*>(&control)) {
        className = L"BUTTON";
        style |= dynamic_cast<const TBitBtn*>(button) ? BS_OWNERDRAW : BS_PUSHBUTTON;
        if (button->WordWrap)
            style |= BS_MULTILINE;
    } else if (dynamic_cast<const TGroupBox*>(&control)) {
        className = L"BUTTON";
        style |= BS_GROUPBOX;
        exStyle |= WS_EX_CONTROLPARENT;
    } else if (dynamic_cast<const TPanel*>(&control)) {
        className = PanelClass;
        exStyle |= WS_EX_CONTROLPARENT;
    } else if (dynamic_cast<const TLabel*>(&control)) {
        style |= SS_LEFTNOWORDWRAP | SS_NOPREFIX;
    }
    // Control ids start above IDOK and IDCANCEL, which the dialog keys send to the form.
    HWND handle = CreateWindowExW(exStyle, className, ToWide(control.Caption).c_str(), style,
        control.Left, control.Top, control.Width, control.Height, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (!handle)
        throw std::runtime_error(NotCreated(control));
    return handle;
}

void Window::CreateChildren(const TWinControl& parent, HWND parentHandle)
{
    for (TControl* control : parent.Controls()) {
        constexpr int kFirstId = 100;
        const int id = kFirstId + static_cast<int>(controls_.size());
        const TFont& font = control->EffectiveFont();
        auto& native = *controls_.emplace_back(std::make_unique<NativeControl>(NativeControl {
            .component = *control,
            .font = FontFor(font),
            .textColor = ToColorRef(font.Color),
            .backgroundColor = ToColorRef(control->Color),
            .background = BrushFor(control->Color),
            .caption = ToWide(control->Caption),
        }));
        native.handle = CreateControl(*control, parentHandle, id);
        handles_[control] = native.handle;
        SetWindowLongPtrW(native.handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&native));
        SendMessageW(native.handle, WM_SETFONT, reinterpret_cast<WPARAM>(native.font), FALSE);
        if (dynamic_cast<const TGroupBox*>(control)) {
            native.baseProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
                native.handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GroupBoxProcedure)));
        }
        // A label takes the size of its text.
        if (const auto* label = dynamic_cast<const TLabel*>(control); label && label->AutoSize) {
            HDC dc = CreateCompatibleDC(nullptr);
            const HGDIOBJ oldFont = SelectObject(dc, native.font);
            RECT extent {};
            DrawTextW(dc, native.caption.c_str(), -1, &extent, DT_CALCRECT | DT_NOPREFIX);
            SelectObject(dc, oldFont);
            DeleteDC(dc);
            SetWindowPos(native.handle, nullptr, 0, 0, extent.right, extent.bottom,
                SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (const auto* container = dynamic_cast<const TWinControl*>(control))
            CreateChildren(*container, native.handle);
    }
}

// Tab moves through the controls that have WS_TABSTOP in z-order, a container's contents in its
// place; so each control of the tab sequence, and each container on the way to it, goes to the
// bottom of its siblings in turn.
void Window::ApplyTabOrder()
{
    const std::vector<TWinControl*> sequence = TabSequence(form_);
    std::set<const TControl*> placed;
    for (const TWinControl* control : sequence) {
        std::vector<const TControl*> path;
        for (const TControl* step = control; step && step != &form_; step = step->Parent())
            path.push_back(step);
        for (auto step = path.rbegin(); step != path.rend(); ++step) {
            if (placed.insert(*step).second)
                SetWindowPos(handles_.at(*step), HWND_BOTTOM, 0, 0, 0, 0,
                    SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    firstFocus_ = sequence.empty() ? nullptr : handles_.at(sequence.front());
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
        // A click, by the mouse, Space, Enter or the button's Alt+letter. IDOK and IDCANCEL
        // from Enter and Escape elsewhere have no button behind them.
        const auto source = reinterpret_cast<HWND>(lParam);
        const NativeControl* control = source ? ControlOf(source) : nullptr;
        if (HIWORD(wParam) == BN_CLICKED && control) {
            if (auto* button = dynamic_cast<TButton*>(&control->component))
                Application->Dispatch([button] { button->Click(); });
        }
        return 0;
    }
    case DM_GETDEFID: {
        // Enter clicks the focused button, as Space does.
        HWND focus = GetFocus();
        const NativeControl* control
            = focus && IsChild(handle_, focus) ? ControlOf(focus) : nullptr;
        if (control && dynamic_cast<const TButton*>(&control->component))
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
        DrawBitButton(item, *control, helpIcon_.get());
        return TRUE;
    }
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
    case WM_DESTROY:
        if (!destroying_ && Application)
            Application->Dispatch([this] { form_.WindowClosed(); });
        return 0;
    default:
        break;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

void WindowDeleter::operator()(Window* window) const noexcept
{
    delete window;
}

WindowPtr CreateWindow(TForm& form)
{
    return WindowPtr(new Window(form));
}

void ShowWindow(Window& window)
{
    window.Show();
}

void CloseWindow(Window& window)
{
    window.Close();
}

} // namespace comp::backend

namespace comp::win32 {

LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    return backend::Window::Procedure(window, message, wParam, lParam);
}

} // namespace comp::win32
