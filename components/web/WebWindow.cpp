#include "WebWindow.h"

#include "Application.h"
#include "TabOrder.h"
#include "WebSupport.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace comp::backend {

namespace {

// clang-format off
EM_JS(void, web_create_window, (int handle, const char* caption, int width, int height,
    const char* font, const char* color), {
    WebToolkit.createWindow(handle, UTF8ToString(caption), width, height, UTF8ToString(font),
        UTF8ToString(color));
});

EM_JS(void, web_create_control, (int handle, int parent, const char* kind, const char* name,
    const char* caption, int left, int top, int width, int height, const char* font,
    const char* color, const char* background, int wordWrap, int autoSize, const char* glyph), {
    WebToolkit.createControl(handle, parent, UTF8ToString(kind), UTF8ToString(caption), left, top,
        width, height, UTF8ToString(font), UTF8ToString(color), {
            name: UTF8ToString(name),
            background: UTF8ToString(background),
            wordWrap: wordWrap !== 0,
            autoSize: autoSize !== 0,
            glyph: UTF8ToString(glyph),
        });
});

EM_JS(void, web_set_tab_order, (int handle, const int* indices, int count), {
    WebToolkit.setTabOrder(handle, Array.from(HEAP32.subarray(indices >> 2, (indices >> 2) + count)));
});

EM_JS(void, web_show_window, (int handle), { WebToolkit.showWindow(handle); });
EM_JS(void, web_hide_window, (int handle), { WebToolkit.hideWindow(handle); });
EM_JS(void, web_destroy_window, (int handle), { WebToolkit.destroyWindow(handle); });
// clang-format on

const char* Kind(const TControl& control)
{
    if (dynamic_cast<const TButton*>(&control))
        return "button";
    if (dynamic_cast<const TGroupBox*>(&control))
        return "groupbox";
    if (const auto* panel = dynamic_cast<const TPanel*>(&control)) {
        // A panel that shows nothing but its caption heads the window.
        return panel->Controls().empty() && !panel->Caption.IsEmpty() ? "heading" : "panel";
    }
    if (dynamic_cast<const TLabel*>(&control))
        return "label";
    return "panel";
}

const char* Glyph(const TControl& control)
{
    if (const auto* button = dynamic_cast<const TBitBtn*>(&control)) {
        switch (button->Kind) {
        case TBitBtnKind::bkHelp:
            return "help";
        case TBitBtnKind::bkClose:
            return "close";
        case TBitBtnKind::bkCustom:
            break;
        }
    }
    return "";
}

} // namespace

Window::Window(TForm& form)
    : form_(form)
{
    const TFont& font = form.EffectiveFont();
    web_create_window(Handle(), web::ToPageText(form.Caption).c_str(), form.Width, form.Height,
        web::CssFont(font).c_str(), web::CssColor(form.Color).c_str());
    CreateChildren(form, -1);
    std::vector<int> tabs;
    for (TWinControl* control : TabSequence(form)) {
        const auto at = std::find(controls_.begin(), controls_.end(), control);
        if (at != controls_.end())
            tabs.push_back(static_cast<int>(at - controls_.begin()));
    }
    web_set_tab_order(Handle(), tabs.data(), static_cast<int>(tabs.size()));
}

Window::~Window()
{
    web_destroy_window(Handle());
}

int Window::Handle() const
{
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(this));
}

void Window::CreateChildren(const TWinControl& parent, int parentIndex)
{
    for (TControl* control : parent.Controls()) {
        const int index = static_cast<int>(controls_.size());
        controls_.push_back(control);
        const auto* button = dynamic_cast<const TButton*>(control);
        const auto* label = dynamic_cast<const TLabel*>(control);
        const bool ownFont = !control->ParentFont;
        const bool filled = !label && !button;
        web_create_control(Handle(), parentIndex, Kind(*control),
            web::ToPageText(control->Name).c_str(), web::ToPageText(control->Caption).c_str(),
            control->Left, control->Top, control->Width, control->Height,
            ownFont ? web::CssFont(control->Font).c_str() : "",
            ownFont ? web::CssColor(control->Font.Color).c_str() : "",
            filled ? web::CssColor(control->Color).c_str() : "", button && button->WordWrap,
            label && label->AutoSize, Glyph(*control));
        if (const auto* container = dynamic_cast<const TWinControl*>(control))
            CreateChildren(*container, index);
    }
}

void Window::Show()
{
    open_ = true;
    web_show_window(Handle());
}

void Window::Close()
{
    if (!open_)
        return;
    open_ = false;
    web_hide_window(Handle());
    Application->Dispatch([this] { form_.WindowClosed(); });
}

void Window::Deliver(int control)
{
    if (control < 0) {
        Close();
        return;
    }
    if (static_cast<std::size_t>(control) >= controls_.size())
        return;
    if (auto* button = dynamic_cast<TButton*>(controls_[static_cast<std::size_t>(control)]))
        Application->Dispatch([button] { button->Click(); });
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
