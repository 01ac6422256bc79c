// The toolkit in the browser: its event loop waits for the page's input, suspending the program
// through Asyncify, and hands each input to the window it belongs to.
#include "web/WebToolkit.h"
#include "web/WebWindow.h"

#include "core/Glyphs.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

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

// The icon's pixels, four bytes each (red, green, blue, alpha), row after row from the top.
EM_JS(void, web_set_icon, (int width, int height, const unsigned char* rgba), {
    WebToolkit.setIcon(width, height, HEAPU8.slice(rgba, rgba + width * height * 4));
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
        // A program may come without an icon; the page then shows its own file alone.
        if (icon_.Xpm.empty())
            return;
        // Decoded by the core, as every toolkit's pictures are.
        const PixelImage pixels = DecodeXpm(icon_);
        std::vector<unsigned char> rgba;
        rgba.reserve(pixels.Argb.size() * 4);
        for (const std::uint32_t argb : pixels.Argb) {
            for (const int shift : { 16, 8, 0, 24 })
                rgba.push_back(static_cast<unsigned char>(argb >> shift));
        }
        web_set_icon(pixels.Width, pixels.Height, rgba.data());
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
