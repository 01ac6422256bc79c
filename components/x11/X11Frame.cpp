#include "x11/X11Frame.h"
#include "x11/XcbReply.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <thread>

namespace comp::x11 {

namespace {

enum Atom : std::size_t {
    NetSupported,
    NetSupportingWmCheck,
    NetFrameExtents,
    NetRequestFrameExtents,
    NetMoveresizeWindow,
    NetWmName,
    Utf8String,
    AtomCount
};

constexpr std::array<const char*, AtomCount> kAtomNames { "_NET_SUPPORTED",
    "_NET_SUPPORTING_WM_CHECK", "_NET_FRAME_EXTENTS", "_NET_REQUEST_FRAME_EXTENTS",
    "_NET_MOVERESIZE_WINDOW", "_NET_WM_NAME", "UTF8_STRING" };

// What the program keeps of its X connection: the atoms it uses, interned together once, the
// root window, and which window manager runs. It belongs to the application object, so it ends
// with the connection.
class Session final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit Session(xcb_connection_t* connection)
        : QObject(qGuiApp)
        , connection_(connection)
        , root_(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root)
    {
        setObjectName(QStringLiteral("comp::x11::Session"));
        std::array<xcb_intern_atom_cookie_t, AtomCount> cookies {};
        for (std::size_t atom = 0; atom < AtomCount; ++atom)
            cookies[atom] = xcb_intern_atom(connection, 0,
                static_cast<std::uint16_t>(std::strlen(kAtomNames[atom])), kAtomNames[atom]);
        for (std::size_t atom = 0; atom < AtomCount; ++atom) {
            auto reply = Owned(xcb_intern_atom_reply(connection, cookies[atom], nullptr));
            atoms_[atom] = reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
        }
        // The filter's own destructor takes it out again.
        qGuiApp->installNativeEventFilter(this);
    }

    xcb_connection_t* Connection() const { return connection_; }
    xcb_window_t Root() const { return root_; }
    xcb_atom_t operator[](Atom atom) const { return atoms_[atom]; }

    // The window manager as last asked, until the root's properties or the manager change.
    const std::optional<WindowManager>& KnownManager() const { return manager_; }

    // Keeps `manager`, whose check window is `check` (none without a manager), until a new
    // manager announces itself or this one ends: its check window, the manager's own, is
    // destroyed with it (docs/DESIGN.md, "Why the X frame is read from the server").
    void KeepManager(WindowManager manager, xcb_window_t check)
    {
        manager_ = manager;
        check_ = check;
        if (check == XCB_WINDOW_NONE)
            return;
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        // Checked, so that a window gone meanwhile makes no error in Qt's log; the notification
        // of its end comes anyway.
        xcb_discard_reply(connection_,
            xcb_change_window_attributes_checked(connection_, check, XCB_CW_EVENT_MASK, &mask)
                .sequence);
    }

    // Qt listens to the root's property changes already; they come through here on their way.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (!manager_ || type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & ~0x80) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (notify->window == root_
                && (notify->atom == atoms_[NetSupportingWmCheck]
                    || notify->atom == atoms_[NetSupported]))
                manager_.reset();
            break;
        }
        case XCB_DESTROY_NOTIFY:
            if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == check_)
                manager_.reset();
            break;
        default:
            break;
        }
        return false;
    }

    static Session* Of(const QWidget* window)
    {
        auto* x11
            = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->connection() || (window && !window->windowHandle()))
            return nullptr;
        auto* session = dynamic_cast<Session*>(qGuiApp->findChild<QObject*>(
            QStringLiteral("comp::x11::Session"), Qt::FindDirectChildrenOnly));
        return session ? session : new Session(x11->connection());
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_;
    std::array<xcb_atom_t, AtomCount> atoms_ {};
    std::optional<WindowManager> manager_;
    xcb_window_t check_ = XCB_WINDOW_NONE;
};

xcb_window_t WindowOf(QWidget& window)
{
    return static_cast<xcb_window_t>(window.winId());
}

xcb_get_property_cookie_t GetProperty(const Session& session, xcb_window_t window, Atom name)
{
    return xcb_get_property(session.Connection(), 0, window, session[name], XCB_ATOM_ANY, 0, 64);
}

// The 32-bit values of a property; empty when it is missing.
template <class Value> std::span<const Value> Values(const xcb_get_property_reply_t* reply)
{
    if (!reply || reply->format != 32)
        return {};
    return { static_cast<const Value*>(xcb_get_property_value(reply)),
        static_cast<std::size_t>(xcb_get_property_value_length(reply)) / 4 };
}

std::optional<Extents> ExtentsOf(const xcb_get_property_reply_t* reply)
{
    const auto values = Values<std::uint32_t>(reply);
    if (values.size() < 4)
        return std::nullopt;
    const auto side = [&](std::size_t index) { return static_cast<int>(values[index]); };
    return Extents { side(0), side(1), side(2), side(3) };
}

// A window's rectangle on the screen, border included, asked for in one round trip.
class RectOnRoot {
public:
    RectOnRoot(const Session& session, xcb_window_t window)
        : connection_(session.Connection())
        , geometry_(xcb_get_geometry(connection_, window))
        , origin_(xcb_translate_coordinates(connection_, window, session.Root(), 0, 0))
    {
    }

    RectOnRoot(const RectOnRoot&) = delete;
    RectOnRoot& operator=(const RectOnRoot&) = delete;

    // Replies never asked for would stay queued in the connection for ever.
    ~RectOnRoot()
    {
        if (fetched_)
            return;
        xcb_discard_reply(connection_, geometry_.sequence);
        xcb_discard_reply(connection_, origin_.sequence);
    }

    // The rectangle and the window's own border width.
    std::optional<std::pair<QRect, int>> Get()
    {
        fetched_ = true;
        auto geometry = Owned(xcb_get_geometry_reply(connection_, geometry_, nullptr));
        auto origin = Owned(xcb_translate_coordinates_reply(connection_, origin_, nullptr));
        if (!geometry || !origin)
            return std::nullopt;
        const int border = geometry->border_width;
        return std::pair { WithBorder(QPoint(origin->dst_x, origin->dst_y),
                               QSize(geometry->width, geometry->height), border),
            border };
    }

private:
    xcb_connection_t* connection_;
    xcb_get_geometry_cookie_t geometry_;
    xcb_translate_coordinates_cookie_t origin_;
    bool fetched_ = false;
};

// A request to the window manager about `window`: a client message to the root window, as
// freedesktop's conventions have it, with up to five 32-bit values.
void SendToWindowManager(
    const Session& session, QWidget& window, Atom type, const std::array<std::uint32_t, 5>& values)
{
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = WindowOf(window);
    message.type = session[type];
    std::copy(values.begin(), values.end(), std::begin(message.data.data32));
    xcb_send_event(session.Connection(), 0, session.Root(),
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&message));
    xcb_flush(session.Connection());
}

} // namespace

std::optional<Frame> QueryFrame(QWidget& window)
{
    const Session* session = Session::Of(&window);
    if (!session)
        return std::nullopt;
    xcb_connection_t* connection = session->Connection();
    const xcb_window_t client = WindowOf(window);
    // Everything about the client goes out at once; then one round trip for each ancestor on
    // the way to the frame, the client's ancestor that is a child of the root window.
    auto attributesCookie = xcb_get_window_attributes(connection, client);
    auto extentsCookie = GetProperty(*session, client, NetFrameExtents);
    RectOnRoot clientRect(*session, client);
    auto treeCookie = xcb_query_tree(connection, client);
    auto attributes = Owned(xcb_get_window_attributes_reply(connection, attributesCookie, nullptr));
    auto extents = Owned(xcb_get_property_reply(connection, extentsCookie, nullptr));
    std::optional<RectOnRoot> topRect;
    for (;;) {
        auto tree = Owned(xcb_query_tree_reply(connection, treeCookie, nullptr));
        if (!tree)
            return std::nullopt;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            break;
        treeCookie = xcb_query_tree(connection, tree->parent);
        topRect.emplace(*session, tree->parent);
    }
    const auto inner = clientRect.Get();
    const auto outer = topRect ? topRect->Get() : inner;
    if (!attributes || !inner || !outer)
        return std::nullopt;
    // The client's own border is part of neither area Qt works with.
    const int border = inner->second;
    return Frame { inner->first.adjusted(border, border, -border, -border), outer->first,
        attributes->map_state == XCB_MAP_STATE_VIEWABLE, ExtentsOf(extents.get()).has_value() };
}

std::optional<WindowManager> QueryWindowManager()
{
    Session* session = Session::Of(nullptr);
    if (!session)
        return std::nullopt;
    if (session->KnownManager())
        return session->KnownManager();
    xcb_connection_t* connection = session->Connection();
    auto checkCookie = GetProperty(*session, session->Root(), NetSupportingWmCheck);
    auto supportedCookie = xcb_get_property(
        connection, 0, session->Root(), (*session)[NetSupported], XCB_ATOM_ATOM, 0, 1024);
    auto check = Owned(xcb_get_property_reply(connection, checkCookie, nullptr));
    auto supported = Owned(xcb_get_property_reply(connection, supportedCookie, nullptr));
    const auto checkWindows = Values<xcb_window_t>(check.get());
    // A manager that ended leaves the root's property behind; its check window then is gone.
    const bool running = !checkWindows.empty() && [&] {
        auto own = Owned(xcb_get_property_reply(connection,
            GetProperty(*session, checkWindows.front(), NetSupportingWmCheck), nullptr));
        const auto ownWindows = Values<xcb_window_t>(own.get());
        return !ownWindows.empty() && ownWindows.front() == checkWindows.front();
    }();
    const auto atoms = Values<xcb_atom_t>(supported.get());
    const WindowManager manager { running,
        running
            && std::find(atoms.begin(), atoms.end(), (*session)[NetRequestFrameExtents])
                != atoms.end() };
    session->KeepManager(
        manager, running ? checkWindows.front() : xcb_window_t { XCB_WINDOW_NONE });
    return manager;
}

void AskFrameExtents(QWidget& window)
{
    if (const Session* session = Session::Of(&window))
        SendToWindowManager(*session, window, NetRequestFrameExtents, {});
}

std::optional<Extents> AwaitFrameExtents(QWidget& window, std::chrono::milliseconds patience)
{
    const Session* session = Session::Of(&window);
    if (!session)
        return std::nullopt;
    xcb_connection_t* connection = session->Connection();
    const xcb_window_t client = WindowOf(window);
    // Qt's own thread reads the connection's events, so the answer is looked for, not waited on.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        auto reply = Owned(xcb_get_property_reply(
            connection, GetProperty(*session, client, NetFrameExtents), nullptr));
        if (auto extents = ExtentsOf(reply.get()))
            return extents;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

void RequestFrameGeometry(QWidget& window, QPoint outerTopLeft, QSize clientSize)
{
    const Session* session = Session::Of(&window);
    if (!session)
        return;
    // North-west gravity: x and y are the frame's corner. Bits 8 to 11 say that x, y, width and
    // height are all given; bit 12 that an application, not a pager, asks.
    constexpr std::uint32_t northWestGravity = 1;
    constexpr std::uint32_t allFields = 0xFu << 8;
    constexpr std::uint32_t fromApplication = 1u << 12;
    SendToWindowManager(*session, window, NetMoveresizeWindow,
        { northWestGravity | allFields | fromApplication,
            static_cast<std::uint32_t>(outerTopLeft.x()),
            static_cast<std::uint32_t>(outerTopLeft.y()),
            static_cast<std::uint32_t>(clientSize.width()),
            static_cast<std::uint32_t>(clientSize.height()) });
}

void ClearTitle(QWidget& window)
{
    const Session* session = Session::Of(&window);
    if (!session)
        return;
    const xcb_window_t client = WindowOf(window);
    xcb_change_property(session->Connection(), XCB_PROP_MODE_REPLACE, client, XCB_ATOM_WM_NAME,
        XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_change_property(session->Connection(), XCB_PROP_MODE_REPLACE, client, (*session)[NetWmName],
        (*session)[Utf8String], 8, 0, nullptr);
    xcb_flush(session->Connection());
}

} // namespace comp::x11
