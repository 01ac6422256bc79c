// Resources that a program built on the layer supplies and hands to its toolkit.
#pragma once

#include <span>

namespace comp {

// A picture in the XPM format: its lines as C strings.
struct IconImage {
    std::span<const char* const> Xpm;
};

namespace resources {
// The application icon; every window of the program shows it.
extern const IconImage MAINICON;
} // namespace resources

} // namespace comp
