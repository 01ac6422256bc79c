// The toolkit for the browser, for the program's shell to choose when built with Emscripten; the
// header names nothing of the page.
#pragma once

#include "core/Resources.h"
#include "core/Toolkit.h"

#include <memory>

namespace comp::web {

// Every window shows `icon` in its title bar.
std::unique_ptr<Toolkit> CreateToolkit(IconImage icon);

} // namespace comp::web
