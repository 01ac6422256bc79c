// The application object: starts the toolkit, owns the forms, runs the event loop, and shows
// the boxes, one handler at a time.
#pragma once

#include "core/Components.h"
#include "core/MessagePresenter.h"
#include "core/Text.h"
#include "core/Toolkit.h"

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace comp {

class TApplication : public TComponent {
public:
    // Becomes the process's `Application`, drawn by `toolkit`; there is one at a time.
    explicit TApplication(std::unique_ptr<Toolkit> toolkit);
    ~TApplication() override;

    // The caption of the application's boxes: by default derived from the executable's name.
    Text Title;

    // Starts the toolkit; creating the first form does it when still needed.
    void Initialize();
    bool IsInitialized() const { return started_; }

    // Creates a form with its window, stores it in `reference`; the first form created is the
    // main form.
    template <class Form> void CreateForm(Form*& reference)
    {
        Form& form = Insert(std::make_unique<Form>());
        reference = &form;
        AddForm(form);
    }
    TForm* MainForm() const { return mainForm_; }
    // Builds the native window of a form, its controls and their wiring; CreateForm() does it
    // for the forms the application owns, this for one that a test holds.
    void CreateWindowFor(TForm& form);

    // Shows the main form and dispatches input until Terminate() is called.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Runs an event handler the way the event loop does: an exception that leaves it is shown
    // in an error box and goes no further.
    void Dispatch(const std::function<void()>& handler) noexcept;
    void HandleException(const std::exception& error) noexcept;

    // The application's boxes, described here (core/BoxDescription) for the presenter to draw.
    // While one is open, the forms' inputs start no handler and close no form (docs/DESIGN.md,
    // "One handler at a time").
    void ShowMessageBox(const Text& caption, const Text& text);
    TModalResult ShowMessageDialog(
        const Text& caption, const Text& text, TMsgDlgType type, TMsgDlgButtons buttons);
    void ShowErrorBox(const Text& caption, const Text& message);
    bool BoxOpen() const { return openBoxes_ > 0; }

    // Replaces the boxes the application shows, for instance by a recording one in a test, and
    // hands back the one it replaces.
    std::unique_ptr<MessagePresenter> SetPresenter(std::unique_ptr<MessagePresenter> presenter);

private:
    void AddForm(TForm& form);
    MessagePresenter& Presenter();
    TModalResult WhileBoxOpen(const BoxDescription& box);

    std::unique_ptr<Toolkit> toolkit_;
    std::unique_ptr<MessagePresenter> presenter_;
    TForm* mainForm_ = nullptr;
    bool started_ = false;
    bool terminated_ = false;
    int openBoxes_ = 0;
};

// The process's application object, while one exists.
extern TApplication* Application;

// Thrown by a toolkit that finds no display to draw on; its message is the program's one text
// for that on every system (docs/DESIGN.md, "Without a display").
class NoDisplayError : public std::runtime_error {
public:
    NoDisplayError();
};

// The one line on stderr for an error that ends the program: its name, the message, a line
// feed.
std::string ErrorLine(std::string_view programName, std::string_view message);

// Brings up the application object on the toolkit that `makeToolkit` gives, runs `program` and
// tears everything down again. An error that escapes (a form whose description does not load)
// is reported on stderr and gives exit code 1; otherwise the result is 0.
int RunProgram(const std::function<std::unique_ptr<Toolkit>()>& makeToolkit,
    const std::function<void()>& program) noexcept;

} // namespace comp
