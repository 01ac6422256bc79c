// The contrast ratio of two colours as the web's accessibility guidelines define it, from 1 (the
// same luminance) to 21 (black on white). A toolkit keeps the heading's navy readable by it; the
// tests measure drawn text by it.
#pragma once

namespace comp {

// A colour's channels in the sRGB range 0 to 1.
struct Rgb {
    double red = 0;
    double green = 0;
    double blue = 0;
};

double ContrastRatio(Rgb one, Rgb other);

} // namespace comp
