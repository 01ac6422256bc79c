// The window manager's frame of a top-level window, read from the X server itself.
//
// Qt learns a window's frame and position from the window manager's notifications, and when
// the manager frames a window late, carrying out requests it had queued meanwhile, Qt's idea of
// the geometry can stay behind what the screen shows. Asking the server gives the truth.
#pragma once

#include <QRect>

#include <optional>

class QWidget;

namespace comp::qt::x11 {

struct Frame {
    QRect client; // the window's own area, in screen coordinates
    QRect outer; // the frame around it; equal to `client` while no window manager framed it
};

// The frame of a top-level widget, or nothing when the program does not run on X11.
std::optional<Frame> QueryFrame(QWidget& window);

// Asks the window manager to place the frame's top-left corner at `outerTopLeft` and to give the
// client `clientSize`, as an application may under the window-manager conventions of freedesktop.
void RequestFrameGeometry(QWidget& window, QPoint outerTopLeft, QSize clientSize);

} // namespace comp::qt::x11
