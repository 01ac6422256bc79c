// What the component layer asks of a toolkit: one native control per component, through one
// function per class of the layer, and every input that could start a handler or close a form
// back through FormEvents, which the core implements (docs/DESIGN.md, "The core and the toolkit
// interface").
#pragma once

#include "core/Caption.h"
#include "core/Resources.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace comp {

class MessagePresenter;
class TBitBtn;
class TButton;
class TForm;
class TGroupBox;
class TLabel;
class TPanel;
class TWinControl;
struct TFont;
enum class TColor : std::uint8_t;

// The one road from a native window back into the program: while the application shows a box,
// no control of a window starts a handler and no form closes, whichever input asked
// (docs/DESIGN.md, "One handler at a time").
class FormEvents {
public:
    FormEvents() = default;
    FormEvents(const FormEvents&) = delete;
    FormEvents& operator=(const FormEvents&) = delete;
    virtual ~FormEvents() = default;

    // The user clicked the button, by whichever road: raises its click now, or does nothing
    // and returns false while a box is open.
    virtual bool Click(TButton& button) = 0;
    // Whether a click would start its handler now; false while a box is open. For a toolkit
    // that must answer an input before it can carry it out (an accessibility call waiting for
    // its reply), and so decides at the input and clicks a moment later.
    virtual bool MayClick() const = 0;
    // Whether a request to close the window (its close box, Alt+F4, the system menu, a close
    // button) may go ahead now.
    virtual bool MayClose() const = 0;
    // The window has closed.
    virtual void Closed() = 0;
};

// What the core has settled for a control before the toolkit makes its native control.
struct ControlPlacement {
    // The form or container whose native control holds this one; it was made before.
    const TWinControl& parent;
    // The font the control shows: its own, or the nearest parent's.
    const TFont& font;
    // Whether the control has a font of its own, or shows its parent's.
    bool ownFont = false;
    // The control takes the size of its text instead of its stored size.
    bool sizeToText = false;
    // Its place in the form's tab sequence; -1 when Tab does not stop there.
    int tabPosition = -1;
    // It heads the window: assistive technology reads it as a heading, not as plain text.
    bool heading = false;
    // The caption as the control shows it, lines broken by '\n'. A button's and a group box's
    // '&' marks the letter that Alt reaches (core/Caption.h); a label and a panel, which no key
    // reaches, show their caption as written, every '&' with it (docs/DESIGN.md, "Captions").
    CaptionParts caption;
    // The colour behind the control's caption: a panel's and a group box's own, since they fill
    // themselves with it; for a label or a button, what its parent shows.
    TColor background;
    // Whether the control fills its area with `background` itself.
    bool fillsBackground = false;
};

// A form's native window while the core builds it, and after.
class NativeWindow {
public:
    NativeWindow() = default;
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;
    virtual ~NativeWindow() = default;

    // One native control for each class of the layer, in the order of the component tree, a
    // parent before what it holds.
    virtual void AddPanel(const TPanel& panel, const ControlPlacement& placement) = 0;
    virtual void AddGroupBox(const TGroupBox& groupBox, const ControlPlacement& placement) = 0;
    virtual void AddLabel(const TLabel& label, const ControlPlacement& placement) = 0;
    virtual void AddButton(TButton& button, const ControlPlacement& placement) = 0;
    virtual void AddBitBtn(TBitBtn& button, const ControlPlacement& placement) = 0;
    // All controls are there; Tab moves through `tabSequence` in this order.
    virtual void Finish(std::span<TWinControl* const> tabSequence) = 0;

    virtual void Show() = 0;
    // Closes the window as its close box would; FormEvents::Closed() follows once it has.
    virtual void Close() = 0;
};

class Toolkit {
public:
    Toolkit() = default;
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;
    virtual ~Toolkit() = default;

    // The running executable's real path (not argv[0]); empty when the system does not tell.
    virtual std::filesystem::path ExecutablePath() const = 0;
    // Starts the toolkit for a process that passes it nothing but its own name. Where no display
    // can be reached at all, it writes one line to stderr and ends the process with exit code 1.
    virtual void Start(const std::string& programName) = 0;
    // Dispatches input until QuitEventLoop() is called.
    virtual void RunEventLoop() = 0;
    virtual void QuitEventLoop() = 0;
    // The boxes the application shows, drawn by the toolkit.
    virtual std::unique_ptr<MessagePresenter> CreatePresenter() = 0;
    // The form's own native window, still empty; every input of it reports to `events`.
    virtual std::unique_ptr<NativeWindow> CreateForm(const TForm& form, FormEvents& events) = 0;
};

} // namespace comp
