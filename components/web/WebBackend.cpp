// Starting the browser part and its event loop, which waits for the page's input.
#include "Backend.h"
#include "Dialogs.h"
#include "WebWindow.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

namespace comp::backend {

namespace {

// clang-format off
// The page's path of the program's own page: its file name is the program's name.
EM_JS(char*, web_program_path, (), {
    const path = Module.programPath || "Demoprogramm.html";
    const size = lengthBytesUTF8(path) + 1;
    const copy = _malloc(size);
    stringToUTF8(path, copy, size);
    return copy;
});

// Suspends the program until the page reports input: a window and a control of it.
EM_ASYNC_JS(void, web_next_event, (int* window, int* control), {
    const event = await WebToolkit.nextEvent();
    HEAP32[window >> 2] = event.window;
    HEAP32[control >> 2] = event.control;
});
// clang-format on

struct FreeDeleter {
    void operator()(char* text) const noexcept { std::free(text); }
};

} // namespace

class Toolkit {
public:
    bool quit = false;
};

void ToolkitDeleter::operator()(Toolkit* toolkit) const noexcept
{
    delete toolkit;
}

std::filesystem::path ExecutablePath()
{
    const std::unique_ptr<char, FreeDeleter> path(web_program_path());
    return path ? std::filesystem::path(path.get()) : std::filesystem::path {};
}

ToolkitPtr StartToolkit(const std::string& /*programName*/)
{
    return ToolkitPtr(new Toolkit);
}

void RunEventLoop(Toolkit& toolkit)
{
    toolkit.quit = false;
    while (!toolkit.quit) {
        int window = 0;
        int control = 0;
        web_next_event(&window, &control);
        // The page reports input only for windows that still exist.
        reinterpret_cast<Window*>(static_cast<std::uintptr_t>(window))->Deliver(control);
    }
}

void QuitEventLoop(Toolkit& toolkit)
{
    toolkit.quit = true;
}

} // namespace comp::backend
