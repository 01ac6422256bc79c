// The application object: starts the toolkit, owns the forms, runs the event loop.
#pragma once

#include "Backend.h"
#include "Components.h"
#include "Dialogs.h"
#include "Text.h"

#include <exception>
#include <functional>
#include <memory>

namespace comp {

class TApplication : public TComponent {
public:
    // Becomes the process's `Application`; there is one at a time.
    TApplication();
    ~TApplication() override;

    // The caption of the application's boxes: by default derived from the executable's name.
    Text Title;

    // Starts the toolkit. Until then forms are built without windows.
    void Initialize();
    bool IsInitialized() const { return toolkit_ != nullptr; }

    // Creates a form, stores it in `reference`; the first form created is the main form.
    template <class Form> void CreateForm(Form*& reference)
    {
        Form& form = Insert(std::make_unique<Form>());
        reference = &form;
        AddForm(form);
    }
    TForm* MainForm() const { return mainForm_; }

    // Shows the main form and dispatches input until Terminate() is called.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Runs an event handler the way the event loop does: an exception that leaves it is shown
    // in an error box and goes no further.
    void Dispatch(const std::function<void()>& handler) noexcept;
    void HandleException(const std::exception& error) noexcept;

    MessagePresenter& Presenter();
    // Replaces the boxes the application shows, for instance by a recording one in a test, and
    // hands back the one it replaces.
    std::unique_ptr<MessagePresenter> SetPresenter(std::unique_ptr<MessagePresenter> presenter);

private:
    void AddForm(TForm& form);

    backend::ToolkitPtr toolkit_;
    std::unique_ptr<MessagePresenter> presenter_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
};

// The process's application object, while one exists.
extern TApplication* Application;

// Brings up the application object, runs `program` and tears everything down again. An error
// that escapes (a form whose description does not load) is reported on stderr and gives exit
// code 1; otherwise the result is 0.
int RunProgram(const std::function<void()>& program) noexcept;

} // namespace comp
