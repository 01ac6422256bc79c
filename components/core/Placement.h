// Where a window opens: centred on the screen, giving way at the work area; and, for a desktop
// shown in a view smaller than its window (the page), the scale that fits the window in.
#pragma once

#include <algorithm>
#include <cmath>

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

// The rules below are written once for every kind of number they are worked out in: a
// desktop's whole pixels, the page's fractional ones, and the page's style sheet, which says
// them in CSS (web/CssLength.h) for the window written into the page. Each kind has these.
inline int Least(int a, int b)
{
    return std::min(a, b);
}
inline int Greatest(int a, int b)
{
    return std::max(a, b);
}
// Half, rounded down: an odd remainder goes to the right and the bottom.
inline int HalfDown(int n)
{
    return n >= 0 ? n / 2 : (n - 1) / 2;
}
inline double Least(double a, double b)
{
    return std::min(a, b);
}
inline double Greatest(double a, double b)
{
    return std::max(a, b);
}
inline double HalfDown(double n)
{
    return std::floor(n / 2);
}

// The start of a window of `size` along one axis: centred on the screen's span, moved as little
// as keeps it inside the work area's, and where it is larger than that, at the work area's
// start, so that its title bar stays in reach (docs/DESIGN.md, "Placement").
template <class Length>
Length CentredAlong(
    Length size, Length screenStart, Length screenSize, Length workStart, Length workSize)
{
    const Length centred = screenStart + HalfDown(screenSize - size);
    return Greatest(Least(centred, workStart + workSize - size), workStart);
}

// The scale at which a view of `viewWidth` × `viewHeight` shows a window of `width` × `height`
// whole: 1 where it fits, else as much less as it needs. A desktop of several windows takes the
// least of theirs.
template <class Length>
Length FitScale(Length viewWidth, Length viewHeight, Length width, Length height)
{
    return Least(Length(1), Least(viewWidth / width, viewHeight / height));
}

// The outer top-left corner of a window of the outer size `width` × `height`, frame included:
// centred on `screen`, moved as little as keeps it inside `workArea`, and where it is larger
// than that, its top-left corner inside.
ScreenPoint CentredTopLeft(int width, int height, ScreenRect screen, ScreenRect workArea);

} // namespace comp
