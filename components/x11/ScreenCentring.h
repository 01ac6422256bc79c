// Placing a top-level window centred on its screen before it is first shown
// (docs/DESIGN.md, "Why the X frame is read from the server").
#pragma once

#include <QSize>

#include <optional>

class QWidget;

namespace comp::x11 {

// Centres a top-level widget on its screen the first time it is about to be shown, and never
// again (not when it is brought back from being minimised). With `outerSize`, the window's outer
// size, frame included, is made that size; without a window manager the client gets the size.
// Once the window stands where it should, it is the user's to move and resize. On Wayland, where
// the compositor places windows, only the outer size is set. Call it once the window's flags are
// final: on X11 the window manager is asked for the frame at once.
void CentreOnScreen(QWidget& window, std::optional<QSize> outerSize = std::nullopt);

// For a window that settles its own size in its show event, as a message box does, in place of
// CentreOnScreen(): centres it at the end of its first show event, still before it is mapped.
void PlaceBeforeMapping(QWidget& window);

// For a window placed by PlaceBeforeMapping(): asks the window manager now which frame it will
// give the window, so that the answer is there when the window is placed. Its kind must be final
// by then: its flags, and whether its size is fixed.
void AskFrameEarly(QWidget& window);

} // namespace comp::x11
