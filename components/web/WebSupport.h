// Helpers of the browser part: looks in the forms the page's elements take.
#pragma once

#include "core/Components.h"

#include <string>
#include <string_view>

namespace comp::web {

// A CSS font shorthand; the fonts of the descriptions map to the face shipped with the page.
std::string CssFont(const TFont& font);
std::string CssColor(TColor color);

} // namespace comp::web
