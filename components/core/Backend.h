// What the component layer needs of a toolkit. The toolkit part of the layer implements these
// functions; nothing else in the layer, nor in the program, sees a toolkit type.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace comp {

class TForm;
class MessagePresenter;

namespace backend {

class Toolkit;
struct ToolkitDeleter {
    void operator()(Toolkit* toolkit) const noexcept;
};
using ToolkitPtr = std::unique_ptr<Toolkit, ToolkitDeleter>;

// The running executable's real path (not argv[0]); empty when the system does not tell.
std::filesystem::path ExecutablePath();

// Starts the toolkit for a process that passes it nothing but its own name. Where no display
// can be reached at all, it writes one line to stderr and ends the process with exit code 1.
ToolkitPtr StartToolkit(const std::string& programName);
// Dispatches input until QuitEventLoop() is called.
void RunEventLoop(Toolkit& toolkit);
void QuitEventLoop(Toolkit& toolkit);
// The boxes the application shows, drawn by the toolkit.
std::unique_ptr<MessagePresenter> CreateMessagePresenter(Toolkit& toolkit);

// The native window of a form, with a native control for each of its controls.
class Window;
struct WindowDeleter {
    void operator()(Window* window) const noexcept;
};
using WindowPtr = std::unique_ptr<Window, WindowDeleter>;

WindowPtr CreateWindow(TForm& form);
void ShowWindow(Window& window);
// Closes the window as its close box would; the toolkit then calls TForm::WindowClosed().
void CloseWindow(Window& window);

} // namespace backend
} // namespace comp
