#include "Components.h"

#include "Application.h"

namespace comp {

TComponent::~TComponent()
{
    DestroyComponents();
}

void TComponent::DestroyComponents()
{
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
    if (parent_)
        std::erase(parent_->controls_, this);
    parent_ = parent;
    if (parent_)
        parent_->controls_.push_back(this);
}

// Controls destroyed after their parent must not report to it.
TWinControl::~TWinControl()
{
    for (TControl* control : controls_)
        control->parent_ = nullptr;
}

const TFont& TControl::EffectiveFont() const
{
    const TControl* control = this;
    while (control->ParentFont && control->parent_)
        control = control->parent_;
    return control->Font;
}

TForm* TControl::ParentForm()
{
    TControl* control = this;
    while (control->parent_)
        control = control->parent_;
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

void TForm::CreateWindow()
{
    if (!window_)
        window_ = backend::CreateWindow(*this);
}

void TForm::Show()
{
    CreateWindow();
    backend::ShowWindow(*window_);
}

void TForm::Close()
{
    if (window_)
        backend::CloseWindow(*window_);
    else
        WindowClosed();
}

void TForm::WindowClosed()
{
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

} // namespace comp
