#include "core/Contrast.h"

#include <algorithm>
#include <cmath>

namespace comp {

namespace {

// Relative luminance as the web's accessibility guidelines define it.
double Luminance(Rgb colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green)
        + 0.0722 * linear(colour.blue);
}

} // namespace

double ContrastRatio(Rgb one, Rgb other)
{
    // The list form of minmax returns values; the two-argument form, references to
    // these temporaries.
    const auto [darker, lighter] = std::minmax({ Luminance(one), Luminance(other) });
    return (lighter + 0.05) / (darker + 0.05);
}

} // namespace comp
