// The application icon. Its picture is the data file MAINICON.xpm, which the build also draws the
// Windows icon and the desktop icons from.
#include "core/Resources.h"

namespace {
#include "MAINICON.xpm"
} // namespace

namespace comp::resources {
const IconImage MAINICON { MAINICON_xpm };
} // namespace comp::resources
