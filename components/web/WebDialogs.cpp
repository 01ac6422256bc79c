// The application's modal boxes: <dialog>s shown with showModal(). The program waits until the
// box is answered, taking the page's input meanwhile, as in a desktop's nested event loop.
#include "core/BoxDescription.h"
#include "core/Caption.h"
#include "core/MessagePresenter.h"
#include "web/WebProtocol.h"
#include "web/WebSupport.h"
#include "web/WebWindow.h"

#include <string>
#include <vector>

namespace comp::web {

namespace {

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
    std::vector<std::u16string> buttons;
    std::vector<int> mnemonics;
    for (const BoxButton& button : box.buttons) {
        const CaptionParts parts = ParseCaption(button.caption.ToUtf16(u" "));
        buttons.push_back(parts.text);
        mnemonics.push_back(parts.mnemonicAt ? static_cast<int>(*parts.mnemonicAt) : -1);
    }
    const int number
        = page::OpenBox(box.caption.ToUtf16(u"\n"), box.text.ToUtf16(u"\n"), IconPicture(box.icon),
            box.iconName.ToUtf16(u"\n"), buttons, mnemonics, static_cast<int>(box.defaultButton),
            box.escapeButton ? static_cast<int>(*box.escapeButton) : -1,
            box.CopyText(BoxTextStyle::LineFeed), kBoxTextScreenShare, box.buttonRow);
    // The box's own loop, as a desktop's nested one (docs/DESIGN.md, "One handler at a time").
    PageInput input = page::NextInput();
    for (; input.box != number; input = page::NextInput())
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
