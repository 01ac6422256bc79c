/*
 * Runs a GUI program around one application object that owns the toolkit, the message presenter
 * and the forms' windows. RunProgram builds that object and turns whatever escapes startup or the
 * program body into a line on stderr and exit code 1. Window events come in through
 * ApplicationEvents, which refuses clicks while a message box is open or the application is
 * ending, and run their handlers through Dispatch. Exceptions from handlers end there, in an error
 * box or, failing that, on stderr. Forms need a started toolkit before they get windows, so
 * AddForm, CreateWindowFor and Run each call Initialize first.
 */
#include "core/Application.h"

#include "core/FormBuilder.h"
#include "core/Title.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace comp {

TApplication* Application = nullptr;

namespace {

// The executable's file name, for messages on stderr; never throws.
std::string ProgramName(const Toolkit* toolkit) noexcept
{
    try {
        if (toolkit)
            return toolkit->ExecutablePath().filename().string();
    } catch (...) {
    }
    return "Demoprogramm";
}

// What a form's window reports, weighed against one handler at a time, also once the
// application is ending (docs/DESIGN.md, "One handler at a time").
class ApplicationEvents final : public FormEvents {
public:
    ApplicationEvents(TApplication& application, TForm& form)
        : application_(application)
        , form_(form)
    {
    }

    // False means the handler was not run. True only says that it was started: an exception from
    // it is caught in Dispatch and still gives true.
    bool Click(TButton& button) override
    {
        if (!MayClick())
            return false;
        application_.Dispatch([&button] { button.Click(); });
        return true;
    }

    bool MayClick() const override { return !application_.BoxOpen() && !application_.Terminated(); }
    bool MayClose() const override { return !application_.BoxOpen(); }

    void Closed() override
    {
        application_.Dispatch([this] { form_.WindowClosed(); });
    }

private:
    TApplication& application_;
    TForm& form_;
};

} // namespace

TApplication::TApplication(std::unique_ptr<Toolkit> toolkit)
    : toolkit_(std::move(toolkit))
{
    if (!toolkit_)
        throw std::logic_error("Ein Anwendungsobjekt braucht ein Toolkit");
    // The global is set last in this constructor, so a throw before that leaves it null and
    // another attempt can follow.
    if (Application)
        throw std::logic_error("Es gibt schon ein Anwendungsobjekt");
    Title = DefaultTitle(toolkit_->ExecutablePath());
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
    // Repeated calls do nothing. The flag is set only after Start returns, so a failed start can
    // be tried again.
    if (started_)
        return;
    toolkit_->Start(ProgramName(toolkit_.get()));
    started_ = true;
    // A presenter installed through SetPresenter before the start is kept.
    if (!presenter_)
        presenter_ = toolkit_->CreatePresenter();
}

void TApplication::AddForm(TForm& form)
{
    Initialize();
    // The first form added becomes the main form; later ones just get a window.
    if (!mainForm_)
        mainForm_ = &form;
    CreateWindowFor(form);
}

void TApplication::CreateWindowFor(TForm& form)
{
    Initialize();
    // The main form is looked up when the window closes, not now. The handler holds a reference,
    // so the form must outlive it.
    form.SetClosedHandler([this, &form] {
        if (mainForm_ == &form)
            Terminate();
    });
    // BuildWindow needs the events object by reference, so it is made first. It lives on the heap,
    // so its address survives the move into the form.
    auto events = std::make_unique<ApplicationEvents>(*this, form);
    auto window = BuildWindow(*toolkit_, form, *events);
    form.AttachWindow(std::move(events), std::move(window));
}

void TApplication::Run()
{
    Initialize();
    // A Terminate() before Run() is remembered here, so the event loop is never entered.
    if (!mainForm_ || terminated_)
        return;
    mainForm_->Show();
    toolkit_->RunEventLoop();
}

void TApplication::Terminate()
{
    terminated_ = true;
    if (started_)
        toolkit_->QuitEventLoop();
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
        // Without a presenter, Presenter() throws inside this call, and the message goes to stderr
        // instead.
        ShowErrorBox(Title, Text::FromUtf8Lossy(error.what()));
    } catch (...) {
        // The error box itself failed; stderr is the last place left to tell.
        std::fputs(ErrorLine(Title.ToUtf8(), error.what()).c_str(), stderr);
    }
}

// Counts the box as open for as long as it is shown, also when showing it throws.
TModalResult TApplication::WhileBoxOpen(const BoxDescription& box)
{
    // Fetched before counting, so a missing presenter throws with the count unchanged.
    MessagePresenter& presenter = Presenter();
    struct Open {
        // A count, not a flag: a second box opened over the first takes it from 1 to 2 and back to
        // 1.
        int& count;
        explicit Open(int& boxes)
            : count(++boxes)
        {
        }
        Open(const Open&) = delete;
        Open& operator=(const Open&) = delete;
        ~Open() { --count; }
    } open(openBoxes_);
    return presenter.Show(box);
}

void TApplication::ShowMessageBox(const Text& caption, const Text& text)
{
    WhileBoxOpen(DescribeMessage(caption, text));
}

TModalResult TApplication::ShowMessageDialog(
    const Text& caption, const Text& text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    return WhileBoxOpen(DescribeDialog(caption, text, type, buttons));
}

void TApplication::ShowErrorBox(const Text& caption, const Text& message)
{
    WhileBoxOpen(DescribeError(caption, message));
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

int RunProgram(const std::function<std::unique_ptr<Toolkit>()>& makeToolkit,
    const std::function<void()>& program) noexcept
{
    std::string name = ProgramName(nullptr);
    try {
        std::unique_ptr<Toolkit> toolkit = makeToolkit();
        // Read before the toolkit is moved away. If makeToolkit throws, the fallback name stays in
        // the message.
        name = ProgramName(toolkit.get());
        TApplication application(std::move(toolkit));
        program();
        return 0;
    } catch (const std::exception& error) {
        std::fputs(ErrorLine(name, error.what()).c_str(), stderr);
    } catch (...) {
        std::fputs(ErrorLine(name, "unbekannter Fehler").c_str(), stderr);
    }
    return 1;
}

NoDisplayError::NoDisplayError()
    : std::runtime_error("Keine grafische Anzeige erreichbar, das Programm kann nicht starten.")
{
}

std::string ErrorLine(std::string_view programName, std::string_view message)
{
    std::string line(programName);
    line += ": ";
    line += message;
    line += '\n';
    return line;
}

} // namespace comp
