// The toolkit in the browser: its event loop waits for the page's input, suspending the program
// through Asyncify, and hands each input to the window it belongs to.
#include "web/WebToolkit.h"
#include "web/WebProtocol.h"
#include "web/WebWindow.h"

#include "core/Glyphs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace comp::web {

namespace {

class WebToolkit final : public Toolkit {
public:
    explicit WebToolkit(IconImage icon)
        : icon_(icon)
    {
    }
    // The page's side lets go of everything it holds for this instance.
    ~WebToolkit() override { page::Dispose(); }

    std::filesystem::path ExecutablePath() const override
    {
        // The path of the program's own page: its file name is the program's name.
        return page::ProgramPath();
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
        page::SetIcon(pixels.Width, pixels.Height, rgba);
    }

    void RunEventLoop() override
    {
        quit_ = false;
        while (!quit_)
            DeliverToWindow(page::NextInput());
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
