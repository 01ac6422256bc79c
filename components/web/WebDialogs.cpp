// The application's modal boxes: <dialog>s shown with showModal(). The program waits until the
// box is answered, taking the page's input meanwhile, as in a desktop's nested event loop.
#include "core/BoxDescription.h"
#include "core/Caption.h"
#include "core/MessagePresenter.h"
#include "web/WebSupport.h"
#include "web/WebWindow.h"

#include <emscripten.h>

#include <string>
#include <vector>

namespace comp::web {

namespace {

// clang-format off
EM_JS(int, web_open_box, (const char16_t* caption, const char16_t* text, const char* icon,
    const char16_t* iconName, const char16_t* buttons, const int* mnemonics, int defaultIndex,
    int escapeIndex, const char16_t* copyText, double textShare), {
    const captions = UTF16ToString(buttons).split("\n");
    const marks = Array.from(HEAP32.subarray(mnemonics >> 2, (mnemonics >> 2) + captions.length));
    return WebToolkit.openBox(UTF16ToString(caption), UTF16ToString(text), UTF8ToString(icon),
        UTF16ToString(iconName), captions, marks, defaultIndex, escapeIndex,
        UTF16ToString(copyText), textShare);
});
// clang-format on

// The page's picture of each icon.
const char* IconPicture(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::Warning:
        return "warning";
    case BoxIcon::Error:
        return "error";
    case BoxIcon::Information:
        return "information";
    case BoxIcon::Question:
        return "question";
    case BoxIcon::None:
        break;
    }
    return "";
}

// Shows a box until it is answered.
TModalResult ShowBox(const BoxDescription& box)
{
    std::u16string buttons;
    std::vector<int> mnemonics;
    for (const BoxButton& button : box.buttons) {
        const CaptionParts parts = ParseCaption(button.caption.ToUtf16(u" "));
        if (!buttons.empty())
            buttons += u'\n';
        buttons += parts.text;
        mnemonics.push_back(parts.mnemonicAt ? static_cast<int>(*parts.mnemonicAt) : -1);
    }
    const int number = web_open_box(box.caption.ToUtf16(u"\n").c_str(),
        box.text.ToUtf16(u"\n").c_str(), IconPicture(box.icon), box.iconName.ToUtf16(u"\n").c_str(),
        buttons.c_str(), mnemonics.data(), static_cast<int>(box.defaultButton),
        box.escapeButton ? static_cast<int>(*box.escapeButton) : -1,
        box.CopyText(BoxTextStyle::LineFeed).c_str(), kBoxTextScreenShare);
    // The box's own loop, as a desktop's nested one (docs/DESIGN.md, "One handler at a time").
    PageInput input = NextInput();
    for (; input.box != number; input = NextInput())
        DeliverToWindow(input);
    const int chosen = input.answer;
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < box.buttons.size())
        return box.buttons[static_cast<std::size_t>(chosen)].result;
    return box.closedResult;
}

class WebPresenter final : public MessagePresenter {
public:
    TModalResult Show(const BoxDescription& box) override { return ShowBox(box); }
};

} // namespace

std::unique_ptr<MessagePresenter> CreatePresenter()
{
    return std::make_unique<WebPresenter>();
}

} // namespace comp::web
