/*
 * Joins the buttons' captions, stripped of their marks by ParseCaption, into one line, then lays
 * caption, text and that line between dashed rules.
 */
#include "core/BoxText.h"

#include "core/Caption.h"

namespace comp {

std::u16string BoxClipboardText(std::u16string_view caption, std::u16string_view text,
    const std::vector<std::u16string>& buttons, BoxTextStyle style)
{
    const std::u16string_view lineEnd = style == BoxTextStyle::Windows ? u"\r\n" : u"\n";
    const std::u16string rule = u"---------------------------" + std::u16string(lineEnd);
    std::u16string buttonLine;
    for (const std::u16string& button : buttons) {
        if (style == BoxTextStyle::LineFeed && !buttonLine.empty())
            buttonLine += u"   ";
        buttonLine += ParseCaption(button).text;
        // Windows pads after the last caption too, giving "Ja   Nein   "; the other style pads
        // only between captions, giving "Ja   Nein".
        if (style == BoxTextStyle::Windows)
            buttonLine += u"   ";
    }
    std::u16string result = rule;
    for (const std::u16string_view part : { caption, text, std::u16string_view(buttonLine) }) {
        result += part;
        result += lineEnd;
        result += rule;
    }
    return result;
}

} // namespace comp
