/*
 * Asks the X server, over the connection Qt already holds, where a window and its frame are, and
 * asks the window manager to move and resize them. A query climbs from the client window to the
 * child of the root that encloses it, then measures both in root coordinates. Each reply is waited
 * for, and one that fails ends the call: the query returns nothing, the request is not sent.
 */
#include "X11Frame.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace comp::qt::x11 {

namespace {

template <class Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// The caller must release an xcb reply with free(). A failed request yields null, which the
// pointer holds without calling free.
template <class Reply> ReplyPtr<Reply> Owned(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

// The connection stays Qt's, so it must not be closed here. Null without an application object or
// on another platform.
xcb_connection_t* Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

std::optional<QRect> RootRect(xcb_connection_t* connection, xcb_window_t window)
{
    auto geometry
        = Owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!geometry)
        return std::nullopt;
    // A window's own x and y count from its parent, so its origin is translated to the root
    // instead. That origin lies inside the border: at 105 with border 5 and width 200, the result
    // starts at 100 and is 210 wide.
    auto origin = Owned(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, geometry->root, 0, 0), nullptr));
    if (!origin)
        return std::nullopt;
    const int border = geometry->border_width;
    return QRect(origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
        geometry->height + 2 * border);
}

} // namespace

std::optional<Frame> QueryFrame(QWidget& window)
{
    xcb_connection_t* connection = Connection();
    // Checked before winId(), which would otherwise create a native window just to be measured.
    if (!connection || !window.windowHandle())
        return std::nullopt;
    const auto client = static_cast<xcb_window_t>(window.winId());
    // The frame is the client's ancestor that is a child of the root window.
    xcb_window_t top = client;
    // A window manager may nest the client several windows deep, so one step up is not enough.
    for (;;) {
        auto tree
            = Owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, top), nullptr));
        if (!tree)
            return std::nullopt;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            break;
        top = tree->parent;
    }
    auto clientRect
        = Owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, client), nullptr));
    const auto inner = RootRect(connection, client);
    const auto outer = top == client ? inner : RootRect(connection, top);
    if (!clientRect || !inner || !outer)
        return std::nullopt;
    // The client's own border is part of neither area Qt works with.
    const int border = clientRect->border_width;
    // RootRect included the border, so it is taken off again: 100 and 210 wide become 105 and 200.
    return Frame { inner->adjusted(border, border, -border, -border), *outer };
}

void RequestFrameGeometry(QWidget& window, QPoint outerTopLeft, QSize clientSize)
{
    xcb_connection_t* connection = Connection();
    if (!connection)
        return;
    constexpr char name[] = "_NET_MOVERESIZE_WINDOW";
    auto atom = Owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr));
    // Needed only for the root window, which the message is sent to.
    auto geometry = Owned(xcb_get_geometry_reply(connection,
        xcb_get_geometry(connection, static_cast<xcb_window_t>(window.winId())), nullptr));
    if (!atom || !geometry)
        return;

    // North-west gravity: x and y are the frame's corner. Bits 8 to 11 say that x, y, width and
    // height are all given; bit 12 that an application, not a pager, asks.
    constexpr std::uint32_t northWestGravity = 1;
    constexpr std::uint32_t allFields = 0xFu << 8;
    constexpr std::uint32_t fromApplication = 1u << 12;
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window.winId());
    message.type = atom->atom;
    message.data.data32[0] = northWestGravity | allFields | fromApplication;
    // A negative coordinate keeps its bits: -8 travels as 0xFFFFFFF8.
    message.data.data32[1] = static_cast<std::uint32_t>(outerTopLeft.x());
    message.data.data32[2] = static_cast<std::uint32_t>(outerTopLeft.y());
    message.data.data32[3] = static_cast<std::uint32_t>(clientSize.width());
    message.data.data32[4] = static_cast<std::uint32_t>(clientSize.height());
    xcb_send_event(connection, 0, geometry->root,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&message));
    // xcb buffers requests, so without the flush this one could wait indefinitely.
    xcb_flush(connection);
}

} // namespace comp::qt::x11
