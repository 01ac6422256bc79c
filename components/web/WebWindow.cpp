/*
 * Mirrors a form into the page and turns the page's numbered input back into form events. The
 * constructor creates the page's window, the Add methods send it controls and record their
 * numbers, and Finish() translates the tab sequence into those numbers. Input returns through
 * DeliverToWindow() to Deliver(), which closes the window or clicks a button. The page knows a
 * window by its object's address, so the object must not move while the page has it.
 */
#include "web/WebWindow.h"

#include "core/Glyphs.h"
#include "web/WebSupport.h"

#include <cstdint>
#include <string>

namespace comp::web {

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
    page::CreateWindow(Handle(), form.Caption.ToUtf16(u"\n"), form.Width, form.Height,
        CssFont(form.Font), CssColor(form.Color));
}

Window::~Window()
{
    page::DestroyWindow(Handle());
}

int Window::Handle() const
{
    // DeliverToWindow() casts this number back to the pointer, so an address has to fit in an int,
    // as it does on 32-bit WebAssembly.
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(this));
}

void Window::AddPanel(const TPanel& panel, const ControlPlacement& placement)
{
    Add(placement.heading ? ControlKind::Heading : ControlKind::Panel, panel, nullptr, placement);
}

void Window::AddGroupBox(const TGroupBox& groupBox, const ControlPlacement& placement)
{
    Add(ControlKind::GroupBox, groupBox, nullptr, placement);
}

void Window::AddLabel(const TLabel& label, const ControlPlacement& placement)
{
    Add(ControlKind::Label, label, nullptr, placement);
}

void Window::AddButton(TButton& button, const ControlPlacement& placement)
{
    Add(ControlKind::Button, button, &button, placement);
}

void Window::AddBitBtn(TBitBtn& button, const ControlPlacement& placement)
{
    // The page's build draws each glyph under the core's name for it.
    const glyphs::Glyph* glyph = glyphs::ForKind(button.Kind);
    Add(ControlKind::Button, button, &button, placement,
        glyph ? std::string(glyph->name) : std::string());
}

void Window::Add(ControlKind kind, const TControl& control, TButton* button,
    const ControlPlacement& placement, const std::string& glyph)
{
    // Numbers start at 0: after a panel, a label and a button, buttons_ holds null, null and the
    // button, so input for 2 clicks it and input for 1 does nothing.
    const int index = static_cast<int>(buttons_.size());
    // A parent is found only if it was added earlier; otherwise the page gets -1.
    const auto parent = indices_.find(&placement.parent);
    const bool wordWrap = button && button->WordWrap;
    // The page underlines the mnemonic where the core found it.
    const CaptionParts& caption = placement.caption;
    page::CreateControl(Handle(), parent == indices_.end() ? -1 : parent->second, kind,
        control.Name.ToUtf16(u"\n"), caption.text,
        caption.mnemonicAt ? static_cast<int>(*caption.mnemonicAt) : -1, control.Left, control.Top,
        control.Width, control.Height, placement.ownFont ? CssFont(placement.font) : "",
        placement.ownFont ? CssColor(placement.font.Color) : "",
        placement.fillsBackground ? CssColor(placement.background) : "", wordWrap,
        placement.sizeToText, glyph);
    indices_[&control] = index;
    buttons_.push_back(button);
}

void Window::Finish(std::span<TWinControl* const> tabSequence)
{
    std::vector<int> tabs;
    for (const TWinControl* control : tabSequence) {
        // Controls that were never added have no number and are left out.
        if (const auto found = indices_.find(control); found != indices_.end())
            tabs.push_back(found->second);
    }
    page::SetTabOrder(Handle(), tabs);
}

void Window::Show()
{
    open_ = true;
    page::ShowWindow(Handle());
}

void Window::Close()
{
    if (!open_ || !events_.MayClose())
        return;
    // Cleared before Closed() runs, so that a Close() made during that call returns at once.
    open_ = false;
    page::HideWindow(Handle());
    events_.Closed();
}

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
