#include "x11/FrameGeometry.h"

namespace comp::x11 {

Extents ExtentsBetween(QRect client, QRect outer)
{
    return Extents { client.left() - outer.left(), outer.right() - client.right(),
        client.top() - outer.top(), outer.bottom() - client.bottom() };
}

QRect WithBorder(QPoint origin, QSize size, int border)
{
    return QRect(origin.x() - border, origin.y() - border, size.width() + 2 * border,
        size.height() + 2 * border);
}

QSize Scaled(QSize size, double ratio)
{
    return QSize(qRound(size.width() * ratio), qRound(size.height() * ratio));
}

QPoint Scaled(QPoint point, double ratio)
{
    return QPoint(qRound(point.x() * ratio), qRound(point.y() * ratio));
}

QRect ScreenIn(QRect whole, QRect rect, double ratio)
{
    return QRect(whole.topLeft() + Scaled(rect.topLeft() - whole.topLeft(), ratio),
        Scaled(rect.size(), ratio));
}

QSize WantedClient(std::optional<QSize> outerSize, QSize extra, double ratio, QSize client)
{
    // Qt sizes a window in whole device-independent pixels; a frame of an odd number of device
    // pixels leaves the outer size one off at scale 2.
    return outerSize ? Scaled(Scaled(Scaled(*outerSize, ratio) - extra, 1 / ratio), ratio) : client;
}

QRect QtGeometry(
    QPoint screenCorner, QPoint outerTopLeft, Extents extents, QSize client, double ratio)
{
    const QPoint clientTopLeft = outerTopLeft + QPoint(extents.left, extents.top);
    return QRect(screenCorner + (clientTopLeft - screenCorner) / ratio, Scaled(client, 1 / ratio));
}

bool IsFramed(const Frame& frame, bool managed)
{
    // A frame that does not hold its client is one the manager draws moving, as openbox does
    // when it minimises a window or brings it back.
    return frame.viewable && frame.outer.contains(frame.client)
        && (!managed || frame.outer != frame.client || frame.extentsAnnounced);
}

Verdict Judge(const Frame& frame, QSize wantedClient, QPoint wantedTopLeft,
    const std::optional<Frame>& corrected, int corrections, int mostCorrections)
{
    if (frame.client.size() == wantedClient && frame.outer.topLeft() == wantedTopLeft)
        return Verdict::Settled;
    // Changed since the last correction, but not as asked: the user (or a tool of theirs) moved
    // or resized it, and that stands.
    const bool movedByOthers
        = corrected && (frame.outer != corrected->outer || frame.client != corrected->client);
    if (movedByOthers || corrections >= mostCorrections)
        return Verdict::Leave;
    return Verdict::Correct;
}

} // namespace comp::x11
