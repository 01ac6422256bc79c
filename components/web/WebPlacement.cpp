// Where the page puts its window and how it scales its desktop, asked of the core: at run time
// in the page's own numbers, and at build time as the CSS the page written with its window
// places it by until the program runs (prerender.mjs).
#include "web/CssLength.h"
#include "web/WebProtocol.h"

#include "core/Placement.h"

#include <string>

namespace comp::web::forPage {

namespace {

// The desktop's side in the page's style sheet: as long as the view's, divided by the desktop's
// scale.
CssLength Desktop(const char* view)
{
    return CssLength::Of(std::string("(") + view + " / var(--prescale, 1))");
}

std::string CentredCss(int size, const char* view)
{
    const CssLength area = Desktop(view);
    const CssLength zero = CssLength::Pixels(0);
    return CentredAlong(CssLength::Pixels(size), zero, area, zero, area).Value();
}

} // namespace

double FitScale(double viewWidth, double viewHeight, double width, double height)
{
    return comp::FitScale(viewWidth, viewHeight, width, height);
}

// The desktop is both the screen and its work area.
double Centred(double size, double area)
{
    return CentredAlong(size, 0.0, area, 0.0, area);
}

std::string ScaleCss(int width, int height)
{
    return comp::FitScale(CssLength::Of("100vw"), CssLength::Of("100vh"), CssLength::Pixels(width),
        CssLength::Pixels(height))
        .Value();
}

std::string PlaceCss(int width, int height)
{
    return "left: " + CentredCss(width, "100vw") + "; top: " + CentredCss(height, "100vh");
}

} // namespace comp::web::forPage
