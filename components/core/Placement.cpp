/*
 * Finds a window's opening corner by running the same calculation once for each axis.
 */
#include "core/Placement.h"

#include <algorithm>

namespace comp {

namespace {

int Along(int size, int screenStart, int screenSize, int workStart, int workSize)
{
    const int centred = screenStart + (screenSize - size) / 2;
    // The max comes last so that the start wins: size 900 on a screen and work area of 0 to 800
    // gives -50, then -100, then 0.
    return std::max(std::min(centred, workStart + workSize - size), workStart);
}

} // namespace

ScreenPoint CentredTopLeft(int width, int height, ScreenRect screen, ScreenRect workArea)
{
    return { Along(width, screen.left, screen.width, workArea.left, workArea.width),
        Along(height, screen.top, screen.height, workArea.top, workArea.height) };
}

} // namespace comp
