/*
 * Keeps two relations over the components: ownership, which decides lifetime, and parenthood,
 * which SetParent records on both sides in plain pointers and the font and form lookups follow
 * upwards. AddTo hands a control to the toolkit by its class, while a form refuses it and drives
 * its own window.
 */
#include "core/Components.h"

#include <stdexcept>

namespace comp {

TComponent::~TComponent()
{
    DestroyComponents();
}

void TComponent::DestroyComponents()
{
    // A vector's own destructor leaves the order of its elements open; popping from the back one
    // by one gives newest first.
    while (!components_.empty())
        components_.pop_back();
}

TComponent& TComponent::InsertComponent(std::unique_ptr<TComponent> component)
{
    component->owner_ = this;
    components_.push_back(std::move(component));
    return *components_.back();
}

TControl::~TControl()
{
    SetParent(nullptr);
}

void TControl::SetParent(TWinControl* parent)
{
    // The old list is left before the new one is joined, so setting the same parent again moves
    // the control to the end.
    if (parent_)
        std::erase(parent_->controls_, this);
    parent_ = parent;
    if (parent_)
        parent_->controls_.push_back(this);
}

// Controls destroyed after their parent must not report to it.
TWinControl::~TWinControl()
{
    // The owned components die later, in ~TComponent, when controls_ is already gone; a pointer
    // left here would send their SetParent(nullptr) into a dead list.
    for (TControl* control : controls_)
        control->parent_ = nullptr;
}

const TFont& TControl::EffectiveFont() const
{
    const TControl* control = this;
    // The topmost control's own Font counts even if its ParentFont is set.
    while (control->ParentFont && control->parent_)
        control = control->parent_;
    return control->Font;
}

TForm* TControl::ParentForm()
{
    TControl* control = this;
    while (control->parent_)
        control = control->parent_;
    // Gives null when the topmost parent is no form.
    return dynamic_cast<TForm*>(control);
}

void TButton::Click()
{
    if (OnClick)
        OnClick(this);
}

void TBitBtn::Click()
{
    if (Kind != TBitBtnKind::bkClose) {
        TButton::Click();
        return;
    }
    if (TForm* form = ParentForm())
        form->Close();
}

void TBitBtn::Loaded()
{
    if (!Caption.IsEmpty())
        return;
    switch (Kind) {
    case TBitBtnKind::bkHelp:
        Caption = "&Hilfe";
        break;
    case TBitBtnKind::bkClose:
        Caption = "&Schließen";
        break;
    case TBitBtnKind::bkCustom:
        break;
    }
}

TForm::TForm()
{
    ParentFont = false;
}

// The window goes first, so that no widget outlives the component it reports to.
TForm::~TForm()
{
    window_.reset();
}

void TForm::AddTo(NativeWindow& /*window*/, const ControlPlacement& /*placement*/)
{
    throw std::logic_error("Ein Formular liegt in keinem anderen");
}

void TForm::AttachWindow(std::unique_ptr<FormEvents> events, std::unique_ptr<NativeWindow> window)
{
    // The old window reports to the old events, so it must go before they are replaced.
    window_.reset();
    events_ = std::move(events);
    window_ = std::move(window);
}

void TForm::Show()
{
    if (!window_)
        throw std::logic_error("Das Formular " + Name.ToUtf8() + " hat kein Fenster");
    window_->Show();
}

void TForm::Close()
{
    if (window_)
        window_->Close();
}

void TForm::WindowClosed()
{
    if (closed_)
        closed_();
}

void TPanel::AddTo(NativeWindow& window, const ControlPlacement& placement)
{
    window.AddPanel(*this, placement);
}

void TGroupBox::AddTo(NativeWindow& window, const ControlPlacement& placement)
{
    window.AddGroupBox(*this, placement);
}

void TLabel::AddTo(NativeWindow& window, const ControlPlacement& placement)
{
    window.AddLabel(*this, placement);
}

void TButton::AddTo(NativeWindow& window, const ControlPlacement& placement)
{
    window.AddButton(*this, placement);
}

void TBitBtn::AddTo(NativeWindow& window, const ControlPlacement& placement)
{
    window.AddBitBtn(*this, placement);
}

} // namespace comp
