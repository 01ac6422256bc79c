/*
 * Finds a window's opening corner by applying the one-axis rule of CentredAlong to each axis
 * separately.
 */
#include "core/Placement.h"

namespace comp {

ScreenPoint CentredTopLeft(int width, int height, ScreenRect screen, ScreenRect workArea)
{
    return { CentredAlong(width, screen.left, screen.width, workArea.left, workArea.width),
        CentredAlong(height, screen.top, screen.height, workArea.top, workArea.height) };
}

} // namespace comp
