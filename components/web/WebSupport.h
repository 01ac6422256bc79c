// Helpers of the browser part: texts and looks in the forms the page's elements take.
#pragma once

#include "core/Components.h"

#include <string>
#include <string_view>

namespace comp::web {

// UTF-8 with "\n" for each line break, as the page's text nodes take it.
std::string ToPageText(const Text& text);
// A CSS font shorthand; the fonts of the descriptions map to the face shipped with the page.
std::string CssFont(const TFont& font);
std::string CssColor(TColor color);

} // namespace comp::web
