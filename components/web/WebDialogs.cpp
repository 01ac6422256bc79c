// The application's modal boxes: <dialog>s shown with showModal(). The program waits until the
// box is answered, taking the page's input meanwhile, as in a desktop's nested event loop.
#include "core/BoxText.h"
#include "core/Dialogs.h"
#include "web/WebSupport.h"
#include "web/WebWindow.h"

#include <emscripten.h>

#include <string>
#include <vector>

namespace comp::web {

namespace {

// clang-format off
EM_JS(int, web_open_box, (const char* caption, const char* text, const char* icon,
    const char* buttons, int defaultIndex, int escapeIndex, const char* copyText), {
    return WebToolkit.openBox(UTF8ToString(caption), UTF8ToString(text), UTF8ToString(icon),
        UTF8ToString(buttons).split("\n"), defaultIndex, escapeIndex, UTF8ToString(copyText));
});
// clang-format on

const char* IconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return "warning";
    case TMsgDlgType::mtError:
        return "error";
    case TMsgDlgType::mtInformation:
        return "information";
    case TMsgDlgType::mtConfirmation:
        return "question";
    case TMsgDlgType::mtCustom:
        break;
    }
    return "";
}

struct Choice {
    std::string caption;
    TModalResult result;
};

// What Ctrl+C copies from a box, as the layer lays it out for every toolkit.
std::string CopyText(const Text& caption, const Text& text, const std::vector<Choice>& choices)
{
    std::vector<std::u16string> buttons;
    for (const Choice& choice : choices)
        buttons.push_back(Text::FromUtf8(choice.caption).ToUtf16(u"\n"));
    return ToUtf8(BoxClipboardText(
        caption.ToUtf16(u"\n"), text.ToUtf16(u"\n"), buttons, BoxTextStyle::LineFeed));
}

// Shows a box until it is answered; Escape and the close box choose `escape`.
TModalResult Show(const Text& caption, const Text& text, const char* icon,
    const std::vector<Choice>& choices, std::size_t escape)
{
    std::string buttons;
    for (const Choice& choice : choices) {
        if (!buttons.empty())
            buttons += '\n';
        buttons += choice.caption;
    }
    const int box = web_open_box(ToPageText(caption).c_str(), ToPageText(text).c_str(), icon,
        buttons.c_str(), 0, static_cast<int>(escape), CopyText(caption, text, choices).c_str());
    // The box's own loop: it takes the page's input until the box is answered, and hands a
    // window's to the window, as a desktop's nested loop does; the window's form events refuse
    // what came while the box is open, a click still queued from before it opened too.
    PageInput input = NextInput();
    for (; input.box != box; input = NextInput())
        DeliverToWindow(input);
    const int chosen = input.answer;
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= choices.size())
        return choices[escape].result;
    return choices[static_cast<std::size_t>(chosen)].result;
}

class WebPresenter final : public MessagePresenter {
public:
    void ShowMessage(const Text& caption, const Text& text) override
    {
        Show(caption, text, "", { Ok() }, 0);
    }

    TModalResult MessageDlg(
        const Text& caption, const Text& text, TMsgDlgType type, TMsgDlgButtons buttons) override
    {
        std::vector<Choice> choices;
        std::size_t escape = 0;
        bool escapeFound = false;
        for (const auto button :
            { TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel }) {
            if (!buttons.Contains(button))
                continue;
            const TModalResult result = ButtonResult(button);
            // Escape answers Cancel where there is one, else No, else the only button.
            if (result == TModalResult::mrCancel
                || (result == TModalResult::mrNo && !escapeFound)) {
                escape = choices.size();
                escapeFound = true;
            }
            choices.push_back({ ButtonCaption(button).ToUtf8(), result });
        }
        if (choices.empty())
            choices.push_back(Ok());
        if (!escapeFound && choices.size() > 1)
            return Show(caption, text, IconOf(type), choices, choices.size() - 1);
        return Show(caption, text, IconOf(type), choices, escape);
    }

    void ShowError(const Text& caption, const Text& message) override
    {
        Show(caption, message, "error", { Ok() }, 0);
    }

private:
    static Choice Ok() { return { ButtonCaption(TMsgDlgBtn::mbOK).ToUtf8(), TModalResult::mrOk }; }
};

} // namespace

std::unique_ptr<MessagePresenter> CreatePresenter()
{
    return std::make_unique<WebPresenter>();
}

} // namespace comp::web
