/*
 * Records the controls, tab sequence and open state of each window in memory, and plays user input
 * back through FormEvents. A window enters itself in its toolkit's list when constructed and
 * leaves it when destroyed, so the toolkit must outlive its windows.
 */
#include "headless/HeadlessToolkit.h"

#include "core/MessagePresenter.h"

#include <algorithm>

namespace comp::headless {

Window::Window(Toolkit& toolkit, const TForm& form, FormEvents& events)
    : toolkit_(toolkit)
    , form_(form)
    , events_(events)
{
    toolkit_.windows_.push_back(this);
}

Window::~Window()
{
    std::erase(toolkit_.windows_, this);
}

void Window::Add(
    Kind kind, const TControl& control, TButton* button, const ControlPlacement& placement)
{
    // The values follow the member order of Control. The font is copied, but the component, button
    // and parent stay pointers into the form's tree, which must outlive this record.
    controls_.push_back({ kind, &control, button, &placement.parent, placement.font,
        placement.ownFont, placement.sizeToText, placement.tabPosition, placement.heading,
        placement.caption, placement.background, placement.fillsBackground });
}

void Window::AddPanel(const TPanel& panel, const ControlPlacement& placement)
{
    Add(Kind::Panel, panel, nullptr, placement);
}

void Window::AddGroupBox(const TGroupBox& groupBox, const ControlPlacement& placement)
{
    Add(Kind::GroupBox, groupBox, nullptr, placement);
}

void Window::AddLabel(const TLabel& label, const ControlPlacement& placement)
{
    Add(Kind::Label, label, nullptr, placement);
}

void Window::AddButton(TButton& button, const ControlPlacement& placement)
{
    Add(Kind::Button, button, &button, placement);
}

void Window::AddBitBtn(TBitBtn& button, const ControlPlacement& placement)
{
    Add(Kind::BitBtn, button, &button, placement);
}

void Window::Finish(std::span<TWinControl* const> tabSequence)
{
    // Copied, because the span does not own the sequence it shows.
    tabSequence_.assign(tabSequence.begin(), tabSequence.end());
}

bool Window::Click(const std::string& name)
{
    // Only entries with a button match, so a label's name finds nothing and the dereference below
    // has a target. A closed window gives false without asking FormEvents.
    const auto control = std::ranges::find_if(controls_,
        [&](const Control& c) { return c.button && c.component->Name.ToUtf8() == name; });
    return control != controls_.end() && !closed_ && events_.Click(*control->button);
}

bool Window::RequestClose()
{
    // A window closes once: a second request returns false, and Closed() is not reported again.
    if (closed_ || !events_.MayClose())
        return false;
    // Both flags change before Closed() is called, so whatever runs from there already sees a
    // closed window, and a nested request to close it stops at the check above.
    closed_ = true;
    shown_ = false;
    events_.Closed();
    return true;
}

namespace {

class SilentPresenter final : public MessagePresenter {
public:
    // As Enter would answer it.
    TModalResult Show(const BoxDescription& box) override
    {
        return box.buttons.at(box.defaultButton).result;
    }
};

} // namespace

Toolkit::Toolkit(std::filesystem::path executable)
    : executable_(std::move(executable))
{
}

std::unique_ptr<MessagePresenter> Toolkit::CreatePresenter()
{
    return std::make_unique<SilentPresenter>();
}

std::unique_ptr<NativeWindow> Toolkit::CreateForm(const TForm& form, FormEvents& events)
{
    return std::make_unique<Window>(*this, form, events);
}

Window* Toolkit::WindowOf(const TForm& form) const
{
    // Forms are matched by address, not by name or content.
    const auto window
        = std::ranges::find_if(windows_, [&](const Window* w) { return &w->Form() == &form; });
    return window == windows_.end() ? nullptr : *window;
}

} // namespace comp::headless
