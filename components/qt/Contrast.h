// The contrast ratio of two colours as the web's accessibility guidelines define it, from 1 (the
// same luminance) to 21 (black on white). The Qt part keeps its navy readable by it; the tests
// measure drawn text by it.
#pragma once

#include <QColor>

namespace comp::qt {

double Contrast(const QColor& one, const QColor& other);

} // namespace comp::qt
