// A caption's accelerator marks: what it shows, the letter that presses it, what assistive
// technology reads.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace comp {

struct CaptionParts {
    // The caption without its marks; also its accessible name.
    std::u16string text;
    // The character after the first single '&', as written; none where there is no such mark.
    std::optional<char16_t> mnemonic;
    // Where the mnemonic stands in `text`, for a toolkit that underlines it itself.
    std::optional<std::size_t> mnemonicAt;
};

// Splits a caption whose '&' marks the next character as its accelerator; "&&" stands for one
// '&' and marks nothing, and a '&' that ends the caption is dropped (docs/DESIGN.md, "Captions").
CaptionParts ParseCaption(std::u16string_view caption);

} // namespace comp
