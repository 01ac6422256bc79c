// Starting the toolkit and its event loop: the window classes, and the message loop that gives
// forms the keyboard of dialogs.
#include "win32/Win32Toolkit.h"
#include "win32/Win32Drawing.h"
#include "win32/Win32Window.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace comp::win32 {

// Registers the classes of forms and panels for as long as it exists. Forms show the program's
// icon, the resource MAINICON, where the executable has one.
class WindowClasses {
public:
    explicit WindowClasses(HINSTANCE instance);
    WindowClasses(const WindowClasses&) = delete;
    WindowClasses& operator=(const WindowClasses&) = delete;
    ~WindowClasses();

private:
    HINSTANCE instance_;
};

WindowClasses::WindowClasses(HINSTANCE instance)
    : instance_(instance)
{
    const auto icon = [instance](int metric) {
        const int size = GetSystemMetrics(metric);
        return static_cast<HICON>(
            LoadImageW(instance, L"MAINICON", IMAGE_ICON, size, size, LR_SHARED));
    };
    WNDCLASSEXW form {};
    form.cbSize = sizeof form;
    form.lpfnWndProc = FormProcedure;
    form.hInstance = instance;
    form.hIcon = icon(SM_CXICON);
    form.hIconSm = icon(SM_CXSMICON);
    form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    form.lpszClassName = FormClass;

    WNDCLASSEXW panel {};
    panel.cbSize = sizeof panel;
    panel.style = CS_HREDRAW | CS_VREDRAW;
    panel.lpfnWndProc = PanelProcedure;
    panel.hInstance = instance;
    panel.hCursor = form.hCursor;
    panel.lpszClassName = PanelClass;

    if (!RegisterClassExW(&form) || !RegisterClassExW(&panel)) {
        UnregisterClassW(FormClass, instance);
        throw std::runtime_error("Die Fensterklassen lassen sich nicht anmelden");
    }
}

WindowClasses::~WindowClasses()
{
    UnregisterClassW(PanelClass, instance_);
    UnregisterClassW(FormClass, instance_);
}

namespace {

std::filesystem::path RunningExecutable()
{
    // The buffer grows until the name fits: a longer one comes back cut to the buffer's size.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length
            = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            // The path keeps the UTF-16 name; u8string() gives it as UTF-8.
            return std::filesystem::path(std::move(name));
        }
        name.resize(name.size() * 2);
    }
}

class Win32Toolkit final : public Toolkit {
public:
    std::filesystem::path ExecutablePath() const override { return RunningExecutable(); }

    void Start(const std::string& programName) override
    {
        if (classes_)
            return;
        try {
            classes_.emplace(GetModuleHandleW(nullptr));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: %s\n", programName.c_str(), error.what());
            std::fflush(stderr);
            std::_Exit(1);
        }
    }

    void RunEventLoop() override
    {
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            // Tab, Alt with a button's underlined letter, Space and Enter work in a form as they
            // do in a dialog; IsDialogMessageW translates and dispatches what it takes.
            const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
            if (root && IsForm(root) && IsDialogMessageW(root, &message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    void QuitEventLoop() override { PostQuitMessage(0); }

    std::unique_ptr<MessagePresenter> CreatePresenter() override
    {
        return win32::CreatePresenter();
    }

    std::unique_ptr<NativeWindow> CreateForm(const TForm& form, FormEvents& events) override
    {
        return CreateWindow(form, events);
    }

private:
    std::optional<WindowClasses> classes_;
};

} // namespace

std::unique_ptr<Toolkit> CreateToolkit(IconImage /*icon*/)
{
    return std::make_unique<Win32Toolkit>();
}

} // namespace comp::win32
