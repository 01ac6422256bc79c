// Placing a top-level window centred on its screen, once its window manager has framed it.
#pragma once

#include <QSize>

#include <optional>

class QWidget;

namespace comp::qt {

// Keeps a top-level widget centred on its screen. With `outerSize`, the window's outer size,
// frame included, is made that size once the window manager has framed it; without a window
// manager the client gets the size.
void CentreOnScreen(QWidget& window, std::optional<QSize> outerSize = std::nullopt);

} // namespace comp::qt
