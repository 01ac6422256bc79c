// The toolkit for the browser, for the program's shell to choose when built with Emscripten; the
// header names nothing of the page.
//
// What this toolkit does not honour, as a page cannot:
// - A form's Position and its stored Left and Top: the window opens centred in the page's view,
//   which is both its screen and its work area (poDesigned included).
// - A view larger than the window does not enlarge it: the desktop is scaled down to fit a
//   smaller view, never up; the browser's zoom is the user's scale.
// - The described font faces: every text is in the page's own Liberation Sans ("Demo Sans"), or
//   in the stand-ins that follow it where it does not load.
// - The desktop's system icons and sounds: a box shows the page's own pictures, and is silent.
// - Keys the browser keeps for itself (Alt+F4 and Ctrl+W on most desktops, Ctrl+Tab) never
//   reach the window; the page cannot close the browser's tab when the program ends.
// - Minimising: the window goes to a task bar of the page's own, at the page's bottom edge.
#pragma once

#include "core/Resources.h"
#include "core/Toolkit.h"

#include <memory>

namespace comp::web {

// Every window shows `icon` in its title bar.
std::unique_ptr<Toolkit> CreateToolkit(IconImage icon);

} // namespace comp::web
