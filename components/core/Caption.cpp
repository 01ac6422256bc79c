/*
 * Copies a caption character by character, leaving out the marks.
 */
#include "core/Caption.h"

namespace comp {

CaptionParts ParseCaption(std::u16string_view caption)
{
    CaptionParts parts;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != u'&') {
            parts.text += caption[i];
            continue;
        }
        if (++i == caption.size())
            break;
        if (caption[i] != u'&' && !parts.mnemonic) {
            parts.mnemonic = caption[i];
            // Taken before the character is appended, so it is that character's index: "E&xit"
            // gives "Exit" with 'x' at 1.
            parts.mnemonicAt = parts.text.size();
        }
        parts.text += caption[i];
    }
    return parts;
}

} // namespace comp
