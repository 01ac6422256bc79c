// Where a window opens: centred on the screen, giving way at the work area.
#pragma once

namespace comp {

struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct ScreenPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// The outer top-left corner of a window of the outer size `width` × `height`, frame included:
// centred on `screen`, moved as little as keeps it inside `workArea`, and where it is larger
// than that, its top-left corner inside, so that its title bar stays in reach (docs/DESIGN.md,
// "Placement").
ScreenPoint CentredTopLeft(int width, int height, ScreenRect screen, ScreenRect workArea);

} // namespace comp
