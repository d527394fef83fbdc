// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT
#include "widgets/x11.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

#ifndef TINTOVAR_X11
#define TINTOVAR_X11 0
#endif

#if TINTOVAR_X11 && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <thread>
#include <vector>
#endif

namespace X11 {

#if TINTOVAR_X11 && QT_CONFIG(xcb)
namespace {

// Qt's own connection to the server, or none when not on X11.
xcb_connection_t *qtConnection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// A reply of xcb, freed with free() as xcb asks.
template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> Owned<Reply> owned(Reply *reply)
{
    return { reply, &std::free };
}

xcb_atom_t atom(xcb_connection_t *connection, std::string_view name)
{
    const auto reply = owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, std::uint16_t(name.size()), name.data()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a property, empty when it is missing or of another kind.
std::vector<std::uint32_t> values32(
    xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    const auto reply = owned(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr));
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto *data = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    return { data, data + xcb_get_property_value_length(reply.get()) / 4 };
}

// _NET_FRAME_EXTENTS's four values (left, right, top, bottom) as margins.
std::optional<QMargins> frameExtents(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t extents)
{
    const std::vector<std::uint32_t> frame = values32(connection, window, extents, XCB_ATOM_CARDINAL);
    if (frame.size() != 4)
        return std::nullopt;
    return QMargins(int(frame[0]), int(frame[2]), int(frame[1]), int(frame[3]));
}

// An EWMH manager runs when the root names a check window that names itself.
bool managerRuns(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t check)
{
    const std::vector<std::uint32_t> named = values32(connection, root, check, XCB_ATOM_WINDOW);
    if (named.size() != 1)
        return false;
    const std::vector<std::uint32_t> itself = values32(connection, named[0], check, XCB_ATOM_WINDOW);
    return itself.size() == 1 && itself[0] == named[0];
}

// An event read as the kind its type names; xcb hands every event on as the
// 32 bytes of its generic form.
template <typename Event> Event as(const xcb_generic_event_t *event)
{
    static_assert(sizeof(Event) <= sizeof(xcb_generic_event_t));
    Event read {};
    std::memcpy(&read, event, sizeof(Event));
    return read;
}

xcb_window_t rootOf(xcb_connection_t *connection, xcb_window_t window)
{
    const auto tree = owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    return tree ? tree->root : xcb_window_t(XCB_WINDOW_NONE);
}

} // namespace
#endif

bool Running()
{
#if TINTOVAR_X11 && QT_CONFIG(xcb)
    return qtConnection() != nullptr;
#else
    return false;
#endif
}

std::optional<bool> ServerAnswers(const QByteArray &display)
{
#if TINTOVAR_X11 && QT_CONFIG(xcb)
    // The same connection Qt's xcb platform would make, made and closed
    // again: the server's setup costs a round trip.
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
#else
    Q_UNUSED(display)
    return std::nullopt;
#endif
}

std::optional<QMargins> FrameExtentsBeforeMapping(const QWindow *window, std::chrono::milliseconds bound)
{
#if TINTOVAR_X11 && QT_CONFIG(xcb)
    xcb_connection_t *connection = Running() && window ? qtConnection() : nullptr;
    if (!connection)
        return std::nullopt;
    const auto id = xcb_window_t(window->winId());
    const xcb_window_t root = rootOf(connection, id);
    if (root == XCB_WINDOW_NONE)
        return std::nullopt;
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t supported = atom(connection, "_NET_SUPPORTED");
    const xcb_atom_t request = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    if (!managerRuns(connection, root, check))
        return std::nullopt;
    const std::vector<std::uint32_t> offered = values32(connection, root, supported, XCB_ATOM_ATOM);
    if (std::find(offered.begin(), offered.end(), request) == offered.end())
        return std::nullopt;

    // The request names the window; the manager works out the frame it would
    // draw for the window's type and hints, and sets the property.
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    // xcb sends an event as its 32 bytes.
    std::array<char, sizeof(message)> bytes {};
    std::memcpy(bytes.data(), &message, sizeof(message));
    xcb_send_event(
        connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT, bytes.data());
    xcb_flush(connection);

    // Qt's own thread reads this connection's events, so the answer is looked
    // for in the property itself: a round trip every 2 ms, up to the bound.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        if (const std::optional<QMargins> frame = frameExtents(connection, id, extents))
            return frame;
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
#else
    Q_UNUSED(window)
    Q_UNUSED(bound)
    return std::nullopt;
#endif
}

#if TINTOVAR_X11 && QT_CONFIG(xcb)
// Reads the server's events as Qt's event loop hands them on, in the order
// the server sent them, before Qt handles each.
class FrameReport::Watch : public QAbstractNativeEventFilter
{
public:
    Watch(FrameReport *report, xcb_connection_t *connection, xcb_window_t window)
        : mReport(report)
        , mConnection(connection)
        , mWindow(window)
        , mExtents(atom(connection, "_NET_FRAME_EXTENTS"))
    {
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override
    {
        Q_UNUSED(result)
        if (eventType != "xcb_generic_event_t" || mExtents == XCB_ATOM_NONE)
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit marks an event another client sent.
        switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY:
            if (as<xcb_map_notify_event_t>(event).window == mWindow) {
                mMapped = true;
                tellOnceFramed();
            }
            break;
        case XCB_PROPERTY_NOTIFY: {
            const auto property = as<xcb_property_notify_event_t>(event);
            if (mMapped && property.window == mWindow && property.atom == mExtents
                && property.state == XCB_PROPERTY_NEW_VALUE)
                tellOnceFramed();
            break;
        }
        default: break;
        }
        return false;
    }

private:
    void tellOnceFramed()
    {
        const std::optional<QMargins> frame = frameExtents(mConnection, mWindow, mExtents);
        const std::optional<QPoint> corner = frame ? frameCorner(*frame) : std::nullopt;
        if (!corner)
            return;
        FrameReport *report = mReport;
        report->stop(); // deletes this
        Q_EMIT report->framed(*corner, *frame);
    }

    // The frame's top-left corner on the desktop: where the manager's own
    // window around the client stands (the root's child that holds it, its
    // X border included) when that is as large as the client with `frame`
    // around it; otherwise, as EWMH defines it, the client's corner less the
    // frame's left and top widths. The manager's window comes first because
    // a manager may still move the client inside it while it finishes the
    // frame: fluxbox first holds the client a pixel higher in its window
    // than the frame it tells (19 pixels below the window's top, not 20)
    // and lowers it a moment later, keeping its own window where it is.
    std::optional<QPoint> frameCorner(QMargins frame) const
    {
        const auto client = owned(xcb_get_geometry_reply(mConnection, xcb_get_geometry(mConnection, mWindow), nullptr));
        if (!client)
            return std::nullopt;
        const xcb_window_t root = client->root;
        const auto at = owned(xcb_translate_coordinates_reply(
            mConnection, xcb_translate_coordinates(mConnection, mWindow, root, 0, 0), nullptr));
        if (!at)
            return std::nullopt;
        const QPoint clientCorner(at->dst_x, at->dst_y);
        xcb_window_t outer = mWindow;
        for (;;) {
            const auto tree = owned(xcb_query_tree_reply(mConnection, xcb_query_tree(mConnection, outer), nullptr));
            if (!tree || tree->parent == XCB_WINDOW_NONE)
                return std::nullopt;
            if (tree->parent == root)
                break;
            outer = tree->parent;
        }
        const auto around = owned(xcb_get_geometry_reply(mConnection, xcb_get_geometry(mConnection, outer), nullptr));
        if (!around)
            return std::nullopt;
        const int border = around->border_width;
        const QSize aroundSize(around->width + 2 * border, around->height + 2 * border);
        if (outer != mWindow && aroundSize == QSize(client->width, client->height).grownBy(frame))
            return QPoint(around->x, around->y);
        return clientCorner - QPoint(frame.left(), frame.top());
    }

    FrameReport *mReport;
    xcb_connection_t *mConnection;
    xcb_window_t mWindow;
    xcb_atom_t mExtents;
    bool mMapped = false;
};
#else
class FrameReport::Watch
{
};
#endif

FrameReport::FrameReport(QWindow *window, QObject *parent)
    : QObject(parent)
{
#if TINTOVAR_X11 && QT_CONFIG(xcb)
    xcb_connection_t *connection = Running() && window ? qtConnection() : nullptr;
    if (!connection)
        return;
    mWatch = std::make_unique<Watch>(this, connection, xcb_window_t(window->winId()));
    QCoreApplication::instance()->installNativeEventFilter(mWatch.get());
    mWindow = window;
    mWindow->installEventFilter(this);
#else
    Q_UNUSED(window)
#endif
}

FrameReport::~FrameReport() = default;

bool FrameReport::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress: stop(); break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void FrameReport::stop()
{
    // A native filter removes itself from the event loop when it is
    // deleted; the loop skips a filter removed while it runs.
    mWatch.reset();
    if (mWindow)
        mWindow->removeEventFilter(this);
}

bool WarpPointer(const QWindow *window, QPoint at)
{
#if TINTOVAR_X11 && QT_CONFIG(xcb)
    xcb_connection_t *connection = Running() && window ? qtConnection() : nullptr;
    constexpr int Limit = std::numeric_limits<std::int16_t>::max();
    if (!connection || at.x() < 0 || at.y() < 0 || at.x() > Limit || at.y() > Limit)
        return false;
    xcb_warp_pointer(
        connection, XCB_NONE, xcb_window_t(window->winId()), 0, 0, 0, 0, std::int16_t(at.x()), std::int16_t(at.y()));
    xcb_flush(connection);
    return true;
#else
    Q_UNUSED(window)
    Q_UNUSED(at)
    return false;
#endif
}

} // namespace X11
