/*
 * Builds CSS arithmetic as text: the operators join their operands' expressions into a larger one
 * without evaluating it, and Value() wraps the finished expression in calc() for a property.
 */
#include "web/CssLength.h"

#include <cstdio>
#include <utility>

namespace comp::web {

namespace {

// As short as it is exact: 682, 0.5, 1.
std::string Number(double number)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", number);
    return text;
}

} // namespace

CssLength::CssLength(std::string css, bool zero)
    : css_(std::move(css))
    , zero_(zero)
{
}

CssLength::CssLength(double number)
    : CssLength(Number(number), number == 0)
{
}

CssLength CssLength::Pixels(double pixels)
{
    return CssLength(Number(pixels) + "px", pixels == 0);
}

CssLength CssLength::Of(std::string css)
{
    // The text is not parsed, so even "0px" given here counts as non-zero and stays in sums.
    return CssLength(std::move(css), false);
}

std::string CssLength::Value() const
{
    return "calc(" + css_ + ")";
}

CssLength operator+(const CssLength& a, const CssLength& b)
{
    if (a.zero_)
        return b;
    if (b.zero_)
        return a;
    return CssLength("(" + a.css_ + " + " + b.css_ + ")");
}

CssLength operator-(const CssLength& a, const CssLength& b)
{
    // A zero on the left has to stay: 0px - 5px becomes "(0px - 5px)", since dropping it would
    // lose the sign.
    if (b.zero_)
        return a;
    return CssLength("(" + a.css_ + " - " + b.css_ + ")");
}

CssLength operator/(const CssLength& a, const CssLength& b)
{
    return CssLength("(" + a.css_ + " / " + b.css_ + ")");
}

CssLength Least(const CssLength& a, const CssLength& b)
{
    return CssLength("min(" + a.css_ + ", " + b.css_ + ")");
}

CssLength Greatest(const CssLength& a, const CssLength& b)
{
    return CssLength("max(" + a.css_ + ", " + b.css_ + ")");
}

CssLength HalfDown(const CssLength& n)
{
    // Rounds toward negative infinity in whole pixels: 5px gives 2px, -5px gives -3px.
    return CssLength("round(down, " + n.css_ + " / 2, 1px)");
}

} // namespace comp::web
