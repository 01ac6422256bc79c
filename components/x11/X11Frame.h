// The window manager's frame of a top-level window, read from the X server itself, and the
// requests an application may make of the window manager under freedesktop's conventions.
//
// The server is asked because Qt's idea of the frame can be stale (docs/DESIGN.md, "Why the X
// frame is read from the server").
//
// All sizes are in the server's pixels.
#pragma once

#include "x11/FrameGeometry.h"

#include <QRect>

#include <chrono>
#include <optional>

class QWidget;

namespace comp::x11 {

// The frame of a top-level widget, or nothing when the program does not run on X11.
std::optional<Frame> QueryFrame(QWidget& window);

struct WindowManager {
    bool running = false;
    bool answersFrameExtents = false; // it supports _NET_REQUEST_FRAME_EXTENTS
};

// Which window manager the display has, or nothing when the program does not run on X11. The
// answer is kept until a window manager announces itself or the running one ends.
std::optional<WindowManager> QueryWindowManager();

// Asks the window manager which frame it would give the window, which need not be mapped yet.
// The answer comes as a property of the window, so the program can go on building the window
// while the manager works it out.
void AskFrameExtents(QWidget& window);

// Waits at most `patience` for the answer to AskFrameExtents; nothing when none came.
std::optional<Extents> AwaitFrameExtents(QWidget& window, std::chrono::milliseconds patience);

// Asks the window manager to place the frame's top-left corner at `outerTopLeft` and to give the
// client `clientSize`.
void RequestFrameGeometry(QWidget& window, QPoint outerTopLeft, QSize clientSize);

// Gives the window the empty title in the window manager's and task lists' eyes. Qt puts the
// application's name in place of an empty title; this undoes that once the native window exists.
void ClearTitle(QWidget& window);

} // namespace comp::x11
