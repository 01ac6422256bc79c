/*
 * Turns a request for a message, a typed dialog or an error into one BoxDescription that a toolkit
 * can draw without deciding anything itself. The three public Describe functions differ in the
 * icon and buttons they pass to one shared builder, which settles the button order, the Escape
 * answer and the result of a box closed unanswered. The other public functions work out the
 * clipboard text and two widths purely from what they are given.
 */
#include "core/BoxDescription.h"

#include "core/Dialogs.h"

namespace comp {

namespace {

BoxIcon IconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return BoxIcon::Warning;
    case TMsgDlgType::mtError:
        return BoxIcon::Error;
    case TMsgDlgType::mtInformation:
        return BoxIcon::Information;
    case TMsgDlgType::mtConfirmation:
        return BoxIcon::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    return BoxIcon::None;
}

// Screen readers pass over an unnamed picture.
Text IconName(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::Information:
        return "Information";
    case BoxIcon::Warning:
        return "Warnung";
    case BoxIcon::Error:
        return "Fehler";
    case BoxIcon::Question:
        return "Frage";
    case BoxIcon::None:
        break;
    }
    return {};
}

BoxDescription Describe(
    const Text& caption, const Text& text, BoxIcon icon, TMsgDlgButtons requested)
{
    BoxDescription box;
    box.caption = caption;
    box.text = text;
    box.icon = icon;
    box.iconName = IconName(icon);
    // The requested set carries no order, so this list fixes it, left to right. `defaultButton`
    // stays 0, so Enter presses the first button added: Yes for {No, Yes}, OK for {Cancel, OK}.
    for (const auto kind :
        { TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel }) {
        if (requested.Contains(kind))
            box.buttons.push_back({ kind, ButtonCaption(kind), ButtonResult(kind) });
    }
    // Without this, an empty request would leave a box nobody can answer and `defaultButton`
    // pointing into an empty vector.
    if (box.buttons.empty())
        box.buttons.push_back(
            { TMsgDlgBtn::mbOK, ButtonCaption(TMsgDlgBtn::mbOK), ButtonResult(TMsgDlgBtn::mbOK) });
    // Escape answers Cancel, or the only button; a question without Cancel wants an answer.
    for (std::size_t i = 0; i < box.buttons.size(); ++i) {
        if (box.buttons[i].kind == TMsgDlgBtn::mbCancel)
            box.escapeButton = i;
    }
    if (!box.escapeButton && box.buttons.size() == 1)
        box.escapeButton = 0;
    // With only Yes and No there is no Escape button, and `closedResult` keeps its initial
    // mrCancel.
    if (box.escapeButton)
        box.closedResult = box.buttons[*box.escapeButton].result;
    return box;
}

} // namespace

std::u16string BoxDescription::CopyText(BoxTextStyle style) const
{
    std::vector<std::u16string> captions;
    for (const BoxButton& button : buttons)
        captions.push_back(button.caption.ToUtf16(u"\n"));
    const std::u16string_view lineBreak = style == BoxTextStyle::Windows ? u"\r\n" : u"\n";
    return BoxClipboardText(caption.ToUtf16(lineBreak), text.ToUtf16(lineBreak), captions, style);
}

int BoxTextMaxWidth(int screenWidth)
{
    // The cast drops the fraction: a screen 1367 pixels wide gives 683.
    return static_cast<int>(screenWidth * kBoxTextScreenShare);
}

// Multiplying before dividing keeps the half in integers: an advance of 101, buttons of 40 and
// edges of 4 give 151 + 200 + 8 = 359.
int BoxWidthForCaption(const TitleBarMeasures& measures)
{
    // Half again the caption, for a window manager's title font; the icon, three buttons and
    // the spacing round the title, about five buttons; the two edges.
    return measures.captionAdvance * 3 / 2 + 5 * measures.button + 2 * measures.edge;
}

BoxDescription DescribeMessage(const Text& caption, const Text& text)
{
    return Describe(caption, text, BoxIcon::None, { TMsgDlgBtn::mbOK });
}

BoxDescription DescribeDialog(
    const Text& caption, const Text& text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    return Describe(caption, text, IconOf(type), buttons);
}

BoxDescription DescribeError(const Text& caption, const Text& message)
{
    return Describe(caption, message, BoxIcon::Error, { TMsgDlgBtn::mbOK });
}

} // namespace comp
