// A toolkit that draws nothing: it keeps what the core asked of it, so that the core, the
// routines and the main window run and can be checked without a display. Its inputs are those
// a user's would be: a click on a button's native control, a request to close the window.
//
// Does not honour of a box's description anything it would show, nor its answer for Escape or
// its closed result: each box is answered at once with its default button, as Enter would.
#pragma once

#include "core/Components.h"
#include "core/Toolkit.h"

#include <filesystem>
#include <string>
#include <vector>

namespace comp::headless {

enum class Kind { Panel, GroupBox, Label, Button, BitBtn };

// One native control: what the core settled for it.
struct Control {
    Kind kind;
    const TControl* component;
    // Only for buttons: what a click is for.
    TButton* button = nullptr;
    const TWinControl* parent;
    TFont font;
    bool ownFont;
    bool sizeToText;
    int tabPosition;
    bool heading;
    CaptionParts caption;
    TColor background;
    bool fillsBackground;
};

class Toolkit;

class Window final : public NativeWindow {
public:
    Window(Toolkit& toolkit, const TForm& form, FormEvents& events);
    ~Window() override;

    void AddPanel(const TPanel& panel, const ControlPlacement& placement) override;
    void AddGroupBox(const TGroupBox& groupBox, const ControlPlacement& placement) override;
    void AddLabel(const TLabel& label, const ControlPlacement& placement) override;
    void AddButton(TButton& button, const ControlPlacement& placement) override;
    void AddBitBtn(TBitBtn& button, const ControlPlacement& placement) override;
    void Finish(std::span<TWinControl* const> tabSequence) override;
    void Show() override { shown_ = true; }
    void Close() override { RequestClose(); }

    const TForm& Form() const { return form_; }
    const std::vector<Control>& Controls() const { return controls_; }
    const std::vector<const TWinControl*>& TabSequence() const { return tabSequence_; }
    bool Shown() const { return shown_; }
    bool IsClosed() const { return closed_; }

    // A user's click on the native control of the button named `name`; whether a handler ran.
    bool Click(const std::string& name);
    // The close box: whether the window closed.
    bool RequestClose();

private:
    void Add(
        Kind kind, const TControl& control, TButton* button, const ControlPlacement& placement);

    Toolkit& toolkit_;
    const TForm& form_;
    FormEvents& events_;
    std::vector<Control> controls_;
    std::vector<const TWinControl*> tabSequence_;
    bool shown_ = false;
    bool closed_ = false;
};

class Toolkit final : public comp::Toolkit {
public:
    // `executable` stands for the running executable's path.
    explicit Toolkit(std::filesystem::path executable = {});

    std::filesystem::path ExecutablePath() const override { return executable_; }
    void Start(const std::string& /*programName*/) override { }
    // There is no input to wait for.
    void RunEventLoop() override { }
    void QuitEventLoop() override { }
    // Boxes that show nothing and are answered with their default button at once.
    std::unique_ptr<MessagePresenter> CreatePresenter() override;
    std::unique_ptr<NativeWindow> CreateForm(const TForm& form, FormEvents& events) override;

    // The windows that exist, oldest first.
    const std::vector<Window*>& Windows() const { return windows_; }
    Window* WindowOf(const TForm& form) const;

private:
    friend class Window;
    std::filesystem::path executable_;
    std::vector<Window*> windows_;
};

} // namespace comp::headless
