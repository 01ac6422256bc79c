// The toolkit in the browser: its event loop waits for the page's input, suspending the program
// through Asyncify, and hands each input to the window it belongs to.
#include "web/WebToolkit.h"
#include "web/WebWindow.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

namespace comp::web {

namespace {

// clang-format off
// The path of the program's own page: its file name is the program's name.
EM_JS(char*, web_program_path, (), {
    const path = Module.programPath || "Demoprogramm.html";
    const size = lengthBytesUTF8(path) + 1;
    const copy = _malloc(size);
    stringToUTF8(path, copy, size);
    return copy;
});

// The XPM picture's lines, one after another, each ending with a NUL.
EM_JS(void, web_set_icon, (const char* lines, int count), {
    const xpm = [];
    for (let at = lines; xpm.length < count; at += lengthBytesUTF8(xpm[xpm.length - 1]) + 1)
        xpm.push(UTF8ToString(at));
    WebToolkit.setIcon(xpm);
});

// The page's side lets go of everything it holds for this instance.
EM_JS(void, web_dispose, (), { WebToolkit.dispose(); });
// clang-format on

class WebToolkit final : public Toolkit {
public:
    explicit WebToolkit(IconImage icon)
        : icon_(icon)
    {
    }
    ~WebToolkit() override { web_dispose(); }

    std::filesystem::path ExecutablePath() const override
    {
        char* path = web_program_path();
        std::filesystem::path result(path ? path : "");
        std::free(path);
        return result;
    }

    void Start(const std::string& /*programName*/) override
    {
        std::string lines;
        for (const char* line : icon_.Xpm) {
            lines += line;
            lines += '\0';
        }
        web_set_icon(lines.data(), static_cast<int>(icon_.Xpm.size()));
    }

    void RunEventLoop() override
    {
        quit_ = false;
        while (!quit_)
            DeliverToWindow(NextInput());
    }

    void QuitEventLoop() override { quit_ = true; }

    std::unique_ptr<MessagePresenter> CreatePresenter() override { return web::CreatePresenter(); }

    std::unique_ptr<NativeWindow> CreateForm(const TForm& form, FormEvents& events) override
    {
        return std::make_unique<Window>(form, events);
    }

private:
    IconImage icon_;
    bool quit_ = false;
};

} // namespace

std::unique_ptr<Toolkit> CreateToolkit(IconImage icon)
{
    return std::make_unique<WebToolkit>(icon);
}

} // namespace comp::web
