#include "Application.h"

#include "Title.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace comp {

TApplication* Application = nullptr;

namespace {

// The executable's file name, for messages on stderr; never throws.
std::string ProgramName() noexcept
{
    try {
        return backend::ExecutablePath().filename().string();
    } catch (...) {
        return "Demoprogramm";
    }
}

} // namespace

TApplication::TApplication()
    : Title(DefaultTitle(backend::ExecutablePath()))
{
    if (Application)
        throw std::logic_error("Es gibt schon ein Anwendungsobjekt");
    Application = this;
}

TApplication::~TApplication()
{
    // Forms and their windows go before the toolkit that draws them.
    DestroyComponents();
    presenter_.reset();
    toolkit_.reset();
    Application = nullptr;
}

void TApplication::Initialize()
{
    if (toolkit_)
        return;
    toolkit_ = backend::StartToolkit(ProgramName());
    if (!presenter_)
        presenter_ = backend::CreateMessagePresenter(*toolkit_);
}

void TApplication::AddForm(TForm& form)
{
    if (!mainForm_)
        mainForm_ = &form;
    if (toolkit_)
        form.CreateWindow();
}

void TApplication::Run()
{
    if (!toolkit_)
        throw std::logic_error("Initialize() muss vor Run() aufgerufen werden");
    if (!mainForm_ || terminated_)
        return;
    mainForm_->Show();
    backend::RunEventLoop(*toolkit_);
}

void TApplication::Terminate()
{
    terminated_ = true;
    if (toolkit_)
        backend::QuitEventLoop(*toolkit_);
}

void TApplication::Dispatch(const std::function<void()>& handler) noexcept
{
    try {
        handler();
    } catch (const std::exception& error) {
        HandleException(error);
    } catch (...) {
        HandleException(std::runtime_error("Unbekannter Fehler"));
    }
}

void TApplication::HandleException(const std::exception& error) noexcept
{
    try {
        Presenter().ShowError(Title, Text::FromUtf8Lossy(error.what()));
    } catch (...) {
        // The error box itself failed; stderr is the last place left to tell.
        std::fprintf(stderr, "%s: %s\n", Title.ToUtf8().c_str(), error.what());
    }
}

MessagePresenter& TApplication::Presenter()
{
    if (!presenter_)
        throw std::logic_error("Die Anwendung zeigt keine Meldungen vor Initialize()");
    return *presenter_;
}

std::unique_ptr<MessagePresenter> TApplication::SetPresenter(
    std::unique_ptr<MessagePresenter> presenter)
{
    return std::exchange(presenter_, std::move(presenter));
}

int RunProgram(const std::function<void()>& program) noexcept
{
    try {
        TApplication application;
        program();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", ProgramName().c_str(), error.what());
    } catch (...) {
        std::fprintf(stderr, "%s: unbekannter Fehler\n", ProgramName().c_str());
    }
    return 1;
}

} // namespace comp
