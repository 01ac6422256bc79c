// The toolkit on Qt Widgets, for the program's shell to choose; the header names no Qt type.
//
// Does not honour of a box's description: on Wayland, where the box stands (the compositor
// places it); the window manager draws its caption in a font of its own.
#pragma once

#include "core/Resources.h"
#include "core/Toolkit.h"

#include <memory>

namespace comp::qt {

// Every window shows `icon`.
std::unique_ptr<Toolkit> CreateToolkit(IconImage icon);

} // namespace comp::qt
