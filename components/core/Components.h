// The component tree: the window, its controls and their properties, free of any toolkit.
//
// Components are built from a stored description (Loader.h) and handed to the toolkit once,
// when their form's window is created; nothing here changes a control on screen later.
#pragma once

#include "core/Text.h"
#include "core/Toolkit.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace comp {

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

// A click or similar event; the sender is the component that raised it.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Owns the components inserted into it and destroys them with itself, newest first.
class TComponent : public TObject {
public:
    ~TComponent() override;

    Text Name;

    TComponent* Owner() const { return owner_; }
    const std::vector<std::unique_ptr<TComponent>>& Components() const { return components_; }
    TComponent& InsertComponent(std::unique_ptr<TComponent> component);
    template <class T> T& Insert(std::unique_ptr<T> component)
    {
        return static_cast<T&>(InsertComponent(std::move(component)));
    }

    // Called once all stored properties of the component have been set.
    virtual void Loaded() { }

protected:
    // Destroys the owned components now, newest first, instead of with the base class.
    void DestroyComponents();

private:
    TComponent* owner_ = nullptr;
    std::vector<std::unique_ptr<TComponent>> components_;
};

enum class TColor : std::uint8_t { clBtnFace, clWindowText, clWindow, clBlack, clWhite, clNavy };

enum class TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A set of enumeration values, as font styles and dialog buttons use it.
template <class E> class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> values)
    {
        for (const E value : values)
            Include(value);
    }
    constexpr void Include(E value) { bits_ |= Bit(value); }
    constexpr bool Contains(E value) const { return (bits_ & Bit(value)) != 0; }
    constexpr bool IsEmpty() const { return bits_ == 0; }
    friend constexpr bool operator==(TSet, TSet) = default;

private:
    static constexpr std::uint32_t Bit(E value) { return 1u << static_cast<unsigned>(value); }
    std::uint32_t bits_ = 0;
};

using TFontStyles = TSet<TFontStyle>;

enum class TFontCharset : std::uint8_t { DEFAULT_CHARSET, ANSI_CHARSET };

struct TFont {
    Text Name = "MS Sans Serif";
    // Negative: the em height in pixels at 96 dpi; positive: the cell height.
    Integer Height = -11;
    TColor Color = TColor::clWindowText;
    TFontStyles Style;
    TFontCharset Charset = TFontCharset::DEFAULT_CHARSET;
    friend bool operator==(const TFont&, const TFont&) = default;
};

class TWinControl;
class TForm;

class TControl : public TComponent {
public:
    ~TControl() override;

    Integer Left = 0;
    Integer Top = 0;
    Integer Width = 0;
    Integer Height = 0;
    Text Caption;
    TFont Font;
    // The control shows its parent's font; assigning a font of its own clears it.
    bool ParentFont = true;
    TColor Color = TColor::clBtnFace;

    TWinControl* Parent() const { return parent_; }
    void SetParent(TWinControl* parent);
    // The font the control shows: its own, or the nearest parent's that has one.
    const TFont& EffectiveFont() const;
    // The form that holds the control, or the control itself when it is a form.
    TForm* ParentForm();

    // Asks the toolkit's window for the native control of this class of control.
    virtual void AddTo(NativeWindow& window, const ControlPlacement& placement) = 0;

private:
    friend class TWinControl;
    TWinControl* parent_ = nullptr;
};

// A control that can hold other controls and take part in the tab order.
class TWinControl : public TControl {
public:
    ~TWinControl() override;

    // Place among the parent's windowed children in the tab sequence; -1 keeps creation order.
    Integer TabOrder = -1;
    bool TabStop = false;

    // The controls whose parent this is, in creation order.
    const std::vector<TControl*>& Controls() const { return controls_; }
    // Whether the description may place controls inside this one.
    virtual bool AcceptsControls() const { return false; }

private:
    friend class TControl;
    std::vector<TControl*> controls_;
};

class TPanel : public TWinControl {
public:
    bool AcceptsControls() const override { return true; }
    void AddTo(NativeWindow& window, const ControlPlacement& placement) override;
};

class TGroupBox : public TWinControl {
public:
    bool AcceptsControls() const override { return true; }
    void AddTo(NativeWindow& window, const ControlPlacement& placement) override;
};

class TLabel : public TControl {
public:
    // The label takes the size of its text; the stored size is what the text took at design.
    bool AutoSize = true;
    void AddTo(NativeWindow& window, const ControlPlacement& placement) override;
};

class TButton : public TWinControl {
public:
    TButton() { TabStop = true; }

    bool WordWrap = false;
    TNotifyEvent OnClick;

    // What a click on the button does: raise OnClick.
    virtual void Click();
    void AddTo(NativeWindow& window, const ControlPlacement& placement) override;
};

enum class TBitBtnKind : std::uint8_t { bkCustom, bkHelp, bkClose };

class TBitBtn : public TButton {
public:
    TBitBtnKind Kind = TBitBtnKind::bkCustom;

    // A close button closes its form instead of raising OnClick.
    void Click() override;
    // A button with no caption of its own shows its kind's.
    void Loaded() override;
    void AddTo(NativeWindow& window, const ControlPlacement& placement) override;
};

enum class TPosition : std::uint8_t { poDesigned, poScreenCenter };

class TForm : public TWinControl {
public:
    TForm();
    ~TForm() override;

    TPosition Position = TPosition::poDesigned;
    // The screen metrics the stored geometry was designed for.
    Integer PixelsPerInch = 96;
    Integer TextHeight = 13;

    bool AcceptsControls() const override { return true; }
    // A form is a window of its own, never a control inside another.
    void AddTo(NativeWindow& window, const ControlPlacement& placement) override;

    // The window the application built for the form, and where it reports.
    void AttachWindow(std::unique_ptr<FormEvents> events, std::unique_ptr<NativeWindow> window);
    bool HasWindow() const { return window_ != nullptr; }
    void Show();
    // Closes the window; closing the application's main form ends the application.
    void Close();
    // The window has been closed, by whichever road; tells whoever set the handler.
    void WindowClosed();
    void SetClosedHandler(std::function<void()> handler) { closed_ = std::move(handler); }

private:
    std::function<void()> closed_;
    // The events outlive the window that reports to them.
    std::unique_ptr<FormEvents> events_;
    std::unique_ptr<NativeWindow> window_;
};

} // namespace comp
