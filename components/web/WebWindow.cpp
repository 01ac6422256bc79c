/*
 * Mirrors a form in the page and brings the page's input back to it. A window is known to the page
 * by its address, a control by its position in the order of adding, counted from 0. NextInput
 * suspends the program until the page reports something, and DeliverToWindow turns the address
 * back into the window, which passes clicks and closing on to the form's events. Parents must be
 * added before their children, and Finish comes after the last control, since both look up numbers
 * given earlier.
 */
#include "web/WebWindow.h"

#include "core/Caption.h"
#include "web/WebSupport.h"

#include <emscripten.h>

#include <array>
#include <cstdint>
#include <string>

namespace comp::web {

namespace {

// clang-format off
EM_JS(void, web_create_window, (int handle, const char16_t* caption, int width, int height,
    const char* font, const char* color), {
    WebToolkit.createWindow(handle, UTF16ToString(caption), width, height, UTF8ToString(font),
        UTF8ToString(color));
});

// The strings are copied into JavaScript ones during the call, so the caller's temporaries may go
// right after it.
EM_JS(void, web_create_control, (int handle, int parent, const char* kind, const char16_t* name,
    const char16_t* caption, int mnemonic, int left, int top, int width, int height,
    const char* font, const char* color, const char* background, int wordWrap, int autoSize,
    const char* glyph), {
    WebToolkit.createControl(handle, parent, UTF8ToString(kind), UTF16ToString(caption), left,
        top, width, height, UTF8ToString(font), UTF8ToString(color), {
            name: UTF16ToString(name),
            mnemonic: mnemonic,
            background: UTF8ToString(background),
            wordWrap: wordWrap !== 0,
            autoSize: autoSize !== 0,
            glyph: UTF8ToString(glyph),
        });
});

EM_JS(void, web_set_tab_order, (int handle, const int* indices, int count), {
    WebToolkit.setTabOrder(handle, Array.from(HEAP32.subarray(indices >> 2, (indices >> 2) + count)));
});

// Fields the page leaves out become 0, but a missing answer becomes -1, because 0 is the first
// button of a box.
EM_ASYNC_JS(void, web_next_input, (int* fields), {
    const input = await WebToolkit.nextInput();
    HEAP32.set([input.window ?? 0, input.control ?? 0, input.box ?? 0, input.answer ?? -1],
        fields >> 2);
});

EM_JS(void, web_show_window, (int handle), { WebToolkit.showWindow(handle); });
EM_JS(void, web_hide_window, (int handle), { WebToolkit.hideWindow(handle); });
EM_JS(void, web_destroy_window, (int handle), { WebToolkit.destroyWindow(handle); });
// clang-format on

} // namespace

PageInput NextInput()
{
    std::array<int, 4> fields {};
    web_next_input(fields.data());
    return { fields[0], fields[1], fields[2], fields[3] };
}

// Input that names no window carries 0 and is dropped.
void DeliverToWindow(const PageInput& input)
{
    // The page reports input only for windows that still exist.
    if (input.window != 0)
        reinterpret_cast<Window*>(static_cast<std::uintptr_t>(input.window))
            ->Deliver(input.control);
}

Window::Window(const TForm& form, FormEvents& events)
    : events_(events)
{
    web_create_window(Handle(), form.Caption.ToUtf16(u"\n").c_str(), form.Width, form.Height,
        CssFont(form.Font).c_str(), CssColor(form.Color).c_str());
}

Window::~Window()
{
    web_destroy_window(Handle());
}

int Window::Handle() const
{
    // The handle is the object's address, so a window must stay where it was constructed for as
    // long as the page knows it.
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(this));
}

void Window::AddPanel(const TPanel& panel, const ControlPlacement& placement)
{
    Add(placement.heading ? "heading" : "panel", panel, nullptr, placement);
}

void Window::AddGroupBox(const TGroupBox& groupBox, const ControlPlacement& placement)
{
    Add("groupbox", groupBox, nullptr, placement);
}

void Window::AddLabel(const TLabel& label, const ControlPlacement& placement)
{
    Add("label", label, nullptr, placement);
}

void Window::AddButton(TButton& button, const ControlPlacement& placement)
{
    Add("button", button, &button, placement);
}

void Window::AddBitBtn(TBitBtn& button, const ControlPlacement& placement)
{
    const char* glyph = button.Kind == TBitBtnKind::bkHelp ? "help"
        : button.Kind == TBitBtnKind::bkClose              ? "close"
                                                           : "";
    Add("button", button, &button, placement, glyph);
}

// Gives the control the next number and records it both ways: indices_ from control to number,
// buttons_ from number to button. Controls that cannot be clicked get a null entry, which keeps
// the two in step: after a panel, a label and a button, buttons_ holds null, null and the button,
// whose number is 2.
void Window::Add(const char* kind, const TControl& control, TButton* button,
    const ControlPlacement& placement, const char* glyph)
{
    const int index = static_cast<int>(buttons_.size());
    // A parent without a number is passed as -1.
    const auto parent = indices_.find(&placement.parent);
    // Compared as text, since comparing the bare pointers would compare addresses. Labels and
    // buttons pass an empty background.
    const bool filled = std::string_view(kind) != "label" && !button;
    const bool wordWrap = button && button->WordWrap;
    // The page underlines the mnemonic where the core found it.
    const CaptionParts caption = ParseCaption(control.Caption.ToUtf16(u"\n"));
    // The temporary strings behind the c_str() calls live until this whole call has ended. An
    // empty font and colour stand for a control without a font of its own.
    web_create_control(Handle(), parent == indices_.end() ? -1 : parent->second, kind,
        control.Name.ToUtf16(u"\n").c_str(), caption.text.c_str(),
        caption.mnemonicAt ? static_cast<int>(*caption.mnemonicAt) : -1, control.Left, control.Top,
        control.Width, control.Height, placement.ownFont ? CssFont(placement.font).c_str() : "",
        placement.ownFont ? CssColor(placement.font.Color).c_str() : "",
        filled ? CssColor(control.Color).c_str() : "", wordWrap, placement.sizeToText, glyph);
    indices_[&control] = index;
    buttons_.push_back(button);
}

void Window::Finish(std::span<TWinControl* const> tabSequence)
{
    std::vector<int> tabs;
    for (const TWinControl* control : tabSequence) {
        // Controls that were never added have no number and are left out of the order.
        if (const auto found = indices_.find(control); found != indices_.end())
            tabs.push_back(found->second);
    }
    web_set_tab_order(Handle(), tabs.data(), static_cast<int>(tabs.size()));
}

void Window::Show()
{
    open_ = true;
    web_show_window(Handle());
}

void Window::Close()
{
    // A window that is not open asks nothing, so a repeated request to close has no effect.
    if (!open_ || !events_.MayClose())
        return;
    // Cleared before Closed() runs, so that a Close() called from there returns at once. No member
    // is used after Closed().
    open_ = false;
    web_hide_window(Handle());
    events_.Closed();
}

// A negative number asks to close the window. With buttons_ holding null and one button, 1 clicks
// that button, while 0 and 2 do nothing.
void Window::Deliver(int control)
{
    if (control < 0) {
        Close();
        return;
    }
    if (static_cast<std::size_t>(control) < buttons_.size()
        && buttons_[static_cast<std::size_t>(control)])
        events_.Click(*buttons_[static_cast<std::size_t>(control)]);
}

} // namespace comp::web
