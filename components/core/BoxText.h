// What Ctrl+C in one of the application's boxes puts on the clipboard.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace comp {

enum class BoxTextStyle {
    // Lines end with a line feed; the buttons stand three blanks apart.
    LineFeed,
    // Windows' own boxes: lines end with CR LF, and each button's caption with three blanks.
    Windows,
};

// The caption, the text and the buttons' captions (as they show, core/Caption.h), each
// between lines of dashes.
std::u16string BoxClipboardText(std::u16string_view caption, std::u16string_view text,
    const std::vector<std::u16string>& buttons, BoxTextStyle style);

} // namespace comp
