// What the Wine tests of the toolkit part share: reading native windows, pictures of what a
// window draws, a responder to message boxes, and the main window shown in-process.
#pragma once

#include "TForm1.h"
#include "WindowFacts.h"
#include "core/Application.h"
#include "core/Resources.h"
#include "win32/Win32Toolkit.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wine_test {

using comp::Application;

inline std::wstring Wide(const comp::Text& text)
{
    const std::string utf8 = text.ToUtf8();
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(),
        static_cast<int>(utf8.size()), wide.data(), static_cast<int>(wide.size()))));
    return wide;
}

inline std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

inline std::wstring ClassName(HWND window)
{
    wchar_t name[64] {};
    GetClassNameW(window, name, 64);
    std::wstring lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), towlower);
    return lower;
}

inline void ProcessMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

inline std::vector<HWND> Children(HWND parent)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

// The first top-level window of this thread for which `wanted` holds; nullptr where there is
// none.
inline HWND ThreadWindowWhere(const std::function<bool(HWND)>& wanted)
{
    struct Search {
        const std::function<bool(HWND)>& wanted;
        HWND found = nullptr;
    } search { wanted };
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM parameter) noexcept {
            auto& looking = *reinterpret_cast<Search*>(parameter);
            if (!looking.wanted(window))
                return TRUE;
            looking.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The top-level window of this thread with the caption; nullptr where there is none.
inline HWND ThreadWindowCaptioned(const std::wstring& caption)
{
    return ThreadWindowWhere([&caption](HWND window) { return WindowText(window) == caption; });
}

// The native window of a control of the form shown in `form`, found by its caption among its
// parent's.
inline HWND NativeOf(HWND form, const comp::TControl& control)
{
    if (!control.Parent())
        return form;
    const HWND parent = NativeOf(form, *control.Parent());
    for (HWND child : Children(parent)) {
        if (WindowText(child) == Wide(control.Caption))
            return child;
    }
    return nullptr;
}

// A picture of a window's client area, drawn by the window itself through WM_PRINTCLIENT.
class Picture {
public:
    explicit Picture(HWND window)
    {
        RECT client;
        GetClientRect(window, &client);
        width_ = client.right;
        height_ = client.bottom;
        BITMAPINFO info {};
        info.bmiHeader
            = { sizeof(BITMAPINFOHEADER), width_, -height_, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
        void* bits = nullptr;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        // Controls that leave their background to WM_ERASEBKGND show the button face.
        FillRect(dc_, &client, GetSysColorBrush(COLOR_BTNFACE));
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT);
        GdiFlush();
        pixels_ = static_cast<const std::uint32_t*>(bits);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture()
    {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    COLORREF At(int x, int y) const
    {
        const std::uint32_t bgr = pixels_[y * width_ + x];
        return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
    }
    // The smallest rectangle that holds every pixel of the colour; empty when there is none.
    RECT Bounds(COLORREF colour) const
    {
        RECT bounds { width_, height_, -1, -1 };
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                if (At(x, y) == colour) {
                    bounds = { std::min<LONG>(bounds.left, x), std::min<LONG>(bounds.top, y),
                        std::max<LONG>(bounds.right, x), std::max<LONG>(bounds.bottom, y) };
                }
            }
        }
        return bounds;
    }

private:
    int width_ = 0;
    int height_ = 0;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    const std::uint32_t* pixels_ = nullptr;
};

// What one message box showed.
struct BoxSeen {
    std::wstring caption;
    std::wstring text;
    HICON icon = nullptr;
    std::vector<std::wstring> buttons;
    bool ownerEnabled = true;
    // The box's outer rectangle on the screen; its client area, its text's and its buttons'
    // rectangles in the client area's coordinates.
    RECT outer {};
    RECT client {};
    RECT textPlace {};
    std::vector<RECT> buttonPlaces;
};

// Answers the boxes of this thread while it exists: a timer of a window of its own comes
// through the box's modal loop, reads the box and presses one of its buttons.
class BoxAnswerer {
public:
    BoxAnswerer(HWND owner, int answer)
        : owner_(owner)
        , answer_(answer)
    {
        WNDCLASSW windowClass {};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClass;
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
            GetModuleHandleW(nullptr), nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetTimer(window_, 1, 20, nullptr);
    }
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;
    ~BoxAnswerer()
    {
        KillTimer(window_, 1);
        DestroyWindow(window_);
        UnregisterClassW(kClass, GetModuleHandleW(nullptr));
    }

    const std::vector<BoxSeen>& Seen() const { return seen_; }
    // Runs while each box is open, before it is answered: what a user does then.
    std::function<void()> WhileOpen;
    // How each box is answered, in place of the button's command.
    std::function<void(HWND box)> AnswerWith;

private:
    static constexpr wchar_t kClass[] = L"BoxAnswerer";

    static LRESULT CALLBACK Procedure(
        HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
    {
        auto* self = reinterpret_cast<BoxAnswerer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_TIMER && self) {
            EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(self));
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    static BOOL CALLBACK FindBox(HWND window, LPARAM self) noexcept
    {
        if (ClassName(window) != L"#32770" || !IsWindowVisible(window))
            return TRUE;
        reinterpret_cast<BoxAnswerer*>(self)->Answer(window);
        return FALSE;
    }

    void Answer(HWND box)
    {
        BoxSeen seen;
        seen.caption = WindowText(box);
        seen.ownerEnabled = owner_ && IsWindowEnabled(owner_);
        GetWindowRect(box, &seen.outer);
        GetClientRect(box, &seen.client);
        for (HWND child : Children(box)) {
            if (!IsWindowVisible(child))
                continue;
            const LONG style = GetWindowLongW(child, GWL_STYLE);
            RECT place;
            GetWindowRect(child, &place);
            MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&place), 2);
            if (ClassName(child) == L"button") {
                seen.buttons.push_back(WindowText(child));
                seen.buttonPlaces.push_back(place);
            } else if (ClassName(child) == L"static" && (style & SS_TYPEMASK) == SS_ICON) {
                seen.icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
            } else if (ClassName(child) == L"static") {
                seen.text = WindowText(child);
                seen.textPlace = place;
            }
        }
        seen_.push_back(seen);
        if (WhileOpen)
            WhileOpen();
        if (AnswerWith)
            AnswerWith(box);
        else
            PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(answer_), 0);
    }

    HWND owner_;
    int answer_;
    HWND window_ = nullptr;
    std::vector<BoxSeen> seen_;
};

class Win32Window : public testing::Test {
protected:
    void SetUp() override
    {
        application_ = std::make_unique<comp::TApplication>(
            comp::win32::CreateToolkit(comp::resources::MAINICON));
        Application->Initialize();
        Application->CreateForm(Form1);
        Form1->Show();
        ProcessMessages();
        form_ = ThreadWindowCaptioned(Wide(comp::Text::FromUtf8(facts::kWindow.caption)));
        ASSERT_NE(form_, nullptr) << "no window captioned as the form";
    }

    void TearDown() override
    {
        application_.reset();
        Form1 = nullptr;
    }

    HWND HandleOf(const comp::TControl& control) const { return NativeOf(form_, control); }

    std::vector<const comp::TControl*> Controls() const
    {
        std::vector<const comp::TControl*> controls;
        for (const auto& component : Form1->Components()) {
            if (const auto* control = dynamic_cast<const comp::TControl*>(component.get()))
                controls.push_back(control);
        }
        return controls;
    }

    std::unique_ptr<comp::TApplication> application_;
    HWND form_ = nullptr;
};

} // namespace wine_test
