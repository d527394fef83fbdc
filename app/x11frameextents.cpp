// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "app/x11frameextents.h"

#include <QGuiApplication>
#include <QWindow>

#ifndef TINTOVAR_WITH_XCB
#define TINTOVAR_WITH_XCB 0
#endif

#if TINTOVAR_WITH_XCB && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>
#endif

#if TINTOVAR_WITH_XCB && QT_CONFIG(xcb)
namespace {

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

// An EWMH manager runs when the root names a check window that names itself.
bool managerRuns(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t check)
{
    const std::vector<std::uint32_t> named = values32(connection, root, check, XCB_ATOM_WINDOW);
    if (named.size() != 1)
        return false;
    const std::vector<std::uint32_t> itself = values32(connection, named[0], check, XCB_ATOM_WINDOW);
    return itself.size() == 1 && itself[0] == named[0];
}

} // namespace
#endif

std::optional<QMargins> X11FrameExtentsBeforeMapping(const QWindow *window, std::chrono::milliseconds bound)
{
#if TINTOVAR_WITH_XCB && QT_CONFIG(xcb)
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window || QGuiApplication::platformName() != u"xcb")
        return std::nullopt;
    xcb_connection_t *connection = x11->connection();
    const auto id = xcb_window_t(window->winId());

    const auto tree = owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_window_t root = tree->root;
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
        const std::vector<std::uint32_t> frame = values32(connection, id, extents, XCB_ATOM_CARDINAL);
        if (frame.size() == 4)
            return QMargins(int(frame[0]), int(frame[2]), int(frame[1]), int(frame[3]));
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
