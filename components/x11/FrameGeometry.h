// The arithmetic of placing a framed window: frame extents, scaling between Qt's
// device-independent pixels and the server's, the client size for a wanted outer size, and
// whether a window stands where it should. Plain values only, so that it runs without a display.
#pragma once

#include <QRect>

#include <optional>

namespace comp::x11 {

// The widths of a frame's four sides.
struct Extents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    QSize Size() const { return QSize(left + right, top + bottom); }
    friend bool operator==(const Extents&, const Extents&) = default;
};

struct Frame {
    QRect client; // the window's own area, in screen coordinates
    QRect outer; // the frame around it; equal to `client` while no window manager framed it
    bool viewable = false; // mapped, with every ancestor
    bool extentsAnnounced = false; // the window manager set the client's frame extents
    friend bool operator==(const Frame&, const Frame&) = default;
};

// The frame's sides between a client and the outer rectangle around it.
Extents ExtentsBetween(QRect client, QRect outer);

// A window's rectangle with its border of `border` pixels on every side, from the client
// area's top-left corner on the screen and its size.
QRect WithBorder(QPoint origin, QSize size, int border);

// `size` and `point` measured in pixels `ratio` times finer, rounded to whole pixels.
QSize Scaled(QSize size, double ratio);
QPoint Scaled(QPoint point, double ratio);

// The rectangle `rect` of a screen whose whole area is `whole`, measured in pixels `ratio` times
// finer. Qt keeps a screen's top-left corner where its device pixels put it and scales from
// there.
QRect ScreenIn(QRect whole, QRect rect, double ratio);

// The client size, in device pixels, that gives the outer size `outerSize` (device-independent)
// with a frame `extra` device pixels wider and higher; without a wanted outer size, `client`.
QSize WantedClient(std::optional<QSize> outerSize, QSize extra, double ratio, QSize client);

// The geometry in Qt's device-independent pixels that puts a client of `client` device pixels
// inside a frame of `extents` whose top-left corner is at `outerTopLeft`, on a screen whose
// top-left corner is `screenCorner`.
QRect QtGeometry(
    QPoint screenCorner, QPoint outerTopLeft, Extents extents, QSize client, double ratio);

// Whether the window manager has framed the window: it holds a window back until it has, and a
// frame drawn smaller than the client is not the window's frame. Without a manager, a mapped
// window is as framed as it gets.
bool IsFramed(const Frame& frame, bool managed);

// What to do with a framed window after a look at it.
enum class Verdict {
    Settled, // it stands where it should
    Correct, // ask again for the wanted geometry
    Leave, // the user moved it, or the window manager keeps refusing: it stays as it is
};

// `corrected` is the window as it was when the last correction was asked for, none before the
// first; `corrections` how many were asked for, `mostCorrections` how many are ever.
Verdict Judge(const Frame& frame, QSize wantedClient, QPoint wantedTopLeft,
    const std::optional<Frame>& corrected, int corrections, int mostCorrections);

} // namespace comp::x11
