// The toolkit on Qt Widgets, for the program's shell to choose; the header names no Qt type.
#pragma once

#include "core/Resources.h"
#include "core/Toolkit.h"

#include <memory>

namespace comp::qt {

// Every window shows `icon`.
std::unique_ptr<Toolkit> CreateToolkit(IconImage icon);

} // namespace comp::qt
