// Run at build time, under Node: writes the CSS that places the window written into the page
// (prerender.mjs) until the program runs, from the core's placement rules worked out in CSS
// lengths, so that the page's style sheet and the program place the window alike. Kept out of
// the program, which asks the same rules in numbers (WebPlacement.cpp).
//
//     node web_placement_css.js WIDTH HEIGHT
//
// prints a line with the desktop's scale for a window of WIDTH × HEIGHT and a line with the
// window's left and top.
#include "web/CssLength.h"

#include "core/Placement.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using comp::web::CssLength;

// The desktop's side in the page's style sheet: as long as the view's, divided by the desktop's
// scale.
std::string CentredCss(int size, const char* view)
{
    const CssLength area = CssLength::Of(std::string("(") + view + " / var(--prescale, 1))");
    const CssLength zero = CssLength::Pixels(0);
    return comp::CentredAlong(CssLength::Pixels(size), zero, area, zero, area).Value();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: node web_placement_css.js WIDTH HEIGHT\n", stderr);
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const std::string scale = comp::FitScale(CssLength::Of("100vw"), CssLength::Of("100vh"),
        CssLength::Pixels(width), CssLength::Pixels(height))
                                  .Value();
    const std::string place
        = "left: " + CentredCss(width, "100vw") + "; top: " + CentredCss(height, "100vh");
    std::printf("%s\n%s\n", scale.c_str(), place.c_str());
    return 0;
}
