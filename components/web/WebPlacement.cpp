// Where the page puts its window and how it scales its desktop, asked of the core at run time,
// in the page's own numbers. The build asks the same rules in CSS (PlacementCss.cpp).
#include "web/WebProtocol.h"

#include "core/Placement.h"

namespace comp::web::forPage {

double FitScale(double viewWidth, double viewHeight, double width, double height)
{
    return comp::FitScale(viewWidth, viewHeight, width, height);
}

// The desktop is both the screen and its work area.
double Centred(double size, double area)
{
    return CentredAlong(size, 0.0, area, 0.0, area);
}

} // namespace comp::web::forPage
