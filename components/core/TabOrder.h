// The order in which Tab moves the keyboard focus through a form.
#pragma once

#include "core/Components.h"

#include <vector>

namespace comp {

// The controls that take the focus, in tab order: each parent's windowed children sorted by
// TabOrder (ties and unset values in creation order), a container's contents in its place.
std::vector<TWinControl*> TabSequence(const TWinControl& root);

} // namespace comp
