// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT
#include "platform/x11platform.h"

#include "pixels/serverpixel.h"

#include <xcb/randr.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// Reads the server's events as Qt's event loop hands them on, in the order
// the server sent them, before Qt handles each, and tells once where the
// manager put the frame: as soon as the window is mapped and the manager has
// set the frame it draws around it (_NET_FRAME_EXTENTS). It gives up, telling
// nothing, when input (a key, a button, the pointer moving, the wheel)
// reaches the window first.
class X11FrameReport : public FrameReport, public QAbstractNativeEventFilter
{
public:
    X11FrameReport(xcb_connection_t *connection, QWindow &window, QObject *parent)
        : FrameReport(parent)
        , mConnection(connection)
        , mWindow(xcb_window_t(window.winId()))
        , mExtents(atom(connection, "_NET_FRAME_EXTENTS"))
        , mQtWindow(&window)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
        window.installEventFilter(this);
    }
    ~X11FrameReport() override { stop(); }
    X11FrameReport(const X11FrameReport &) = delete;
    X11FrameReport &operator=(const X11FrameReport &) = delete;
    X11FrameReport(X11FrameReport &&) = delete;
    X11FrameReport &operator=(X11FrameReport &&) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override
    {
        Q_UNUSED(result)
        if (mStopped || eventType != "xcb_generic_event_t" || mExtents == XCB_ATOM_NONE)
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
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
        return FrameReport::eventFilter(watched, event);
    }

private:
    void stop()
    {
        if (mStopped)
            return;
        mStopped = true;
        // The event loop skips a native filter removed while it runs.
        QCoreApplication::instance()->removeNativeEventFilter(this);
        if (mQtWindow)
            mQtWindow->removeEventFilter(this);
    }

    void tellOnceFramed()
    {
        const std::optional<QMargins> frame = frameExtents(mConnection, mWindow, mExtents);
        const std::optional<QPoint> corner = frame ? frameCorner(*frame) : std::nullopt;
        if (!corner)
            return;
        stop();
        Q_EMIT framed(*corner, *frame);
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

    xcb_connection_t *mConnection;
    xcb_window_t mWindow;
    xcb_atom_t mExtents;
    bool mMapped = false;
    QPointer<QWindow> mQtWindow;
    bool mStopped = false;
};

// The XWAYLAND extension is what tells XWayland from any other X server.
bool serverIsXWayland(xcb_connection_t *connection)
{
    constexpr std::string_view name = "XWAYLAND";
    const auto reply = owned(xcb_query_extension_reply(
        connection, xcb_query_extension(connection, std::uint16_t(name.size()), name.data()), nullptr));
    return reply && reply->present;
}

// How the server lays out a pixel of `depth` in `visual`, and the bits its
// image rows are padded to: nothing for a visual that is not true colour
// (its pixels index a colour map).
std::optional<ServerPixelFormat> pixelFormat(
    const xcb_setup_t *setup, std::uint8_t depth, xcb_visualid_t visual, int *scanlinePad = nullptr)
{
    std::optional<ServerPixelFormat> format;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f)) {
        if (f.data->depth == depth) {
            format = ServerPixelFormat();
            format->bitsPerPixel = f.data->bits_per_pixel;
            format->mostSignificantFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
            if (scanlinePad)
                *scanlinePad = f.data->scanline_pad;
        }
    }
    if (!format)
        return std::nullopt;
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem > 0; xcb_screen_next(&screen)) {
        for (auto d = xcb_screen_allowed_depths_iterator(screen.data); d.rem > 0; xcb_depth_next(&d)) {
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
                if (v.data->visual_id != visual)
                    continue;
                if (v.data->_class != XCB_VISUAL_CLASS_TRUE_COLOR)
                    return std::nullopt;
                format->redMask = v.data->red_mask;
                format->greenMask = v.data->green_mask;
                format->blueMask = v.data->blue_mask;
                return format;
            }
        }
    }
    return std::nullopt;
}

} // namespace

X11Platform::X11Platform(xcb_connection_t *connection, QObject *parent)
    : Platform(parent)
    , mConnection(connection)
    , mUnderXWayland(serverIsXWayland(connection))
{
}

bool X11Platform::movePointer(const QWindow &window, QPoint at) const
{
    constexpr int Limit = std::numeric_limits<std::int16_t>::max();
    if (at.x() < 0 || at.y() < 0 || at.x() > Limit || at.y() > Limit)
        return false;
    xcb_warp_pointer(
        mConnection, XCB_NONE, xcb_window_t(window.winId()), 0, 0, 0, 0, std::int16_t(at.x()), std::int16_t(at.y()));
    xcb_flush(mConnection);
    return true;
}

std::vector<ScreenMonitor> X11Platform::screenMonitors(const QWindow &window) const
{
    const xcb_window_t root = rootOf(mConnection, xcb_window_t(window.winId()));
    if (root == XCB_WINDOW_NONE)
        return {};
    const auto monitors
        = owned(xcb_randr_get_monitors_reply(mConnection, xcb_randr_get_monitors(mConnection, root, 1), nullptr));
    std::vector<ScreenMonitor> found;
    if (monitors) {
        for (auto m = xcb_randr_get_monitors_monitors_iterator(monitors.get()); m.rem > 0;
             xcb_randr_monitor_info_next(&m)) {
            found.push_back({ int(found.size()), QRect(m.data->x, m.data->y, m.data->width, m.data->height) });
        }
    }
    if (!found.empty())
        return found;
    // Without RandR 1.5 the root is the one monitor.
    const auto geometry = owned(xcb_get_geometry_reply(mConnection, xcb_get_geometry(mConnection, root), nullptr));
    if (!geometry)
        return {};
    return { { 0, QRect(0, 0, geometry->width, geometry->height) } };
}

std::optional<ScreenPixels> X11Platform::screenAroundPointer(const QWindow &window, int side) const
{
    if (side < 1 || side % 2 == 0)
        return std::nullopt;
    // The pointer's place on its screen's root, in the server's own pixels:
    // Qt's logical coordinates would skip device pixels at a fractional scale.
    const auto pointer = owned(
        xcb_query_pointer_reply(mConnection, xcb_query_pointer(mConnection, xcb_window_t(window.winId())), nullptr));
    if (!pointer || pointer->root == XCB_WINDOW_NONE)
        return std::nullopt;
    const xcb_setup_t *setup = xcb_get_setup(mConnection);
    QRect rootArea;
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem > 0; xcb_screen_next(&screen)) {
        if (screen.data->root == pointer->root)
            rootArea = QRect(0, 0, screen.data->width_in_pixels, screen.data->height_in_pixels);
    }
    ScreenPixels read;
    read.hotspot = QPoint(pointer->root_x, pointer->root_y);
    read.side = side;
    read.pixels.assign(std::size_t(side) * std::size_t(side), NoPixel);
    // GetImage fails for an area past the root's edge: only the part on it
    // is asked for.
    const int half = side / 2;
    const QRect square(read.hotspot - QPoint(half, half), QSize(side, side));
    const QRect asked = square & rootArea;
    if (asked.isEmpty())
        return read;
    const auto image = owned(xcb_get_image_reply(mConnection,
        xcb_get_image(mConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, pointer->root, std::int16_t(asked.x()),
            std::int16_t(asked.y()), std::uint16_t(asked.width()), std::uint16_t(asked.height()), ~std::uint32_t(0)),
        nullptr));
    if (!image)
        return std::nullopt;
    int pad = 32;
    const std::optional<ServerPixelFormat> format = pixelFormat(setup, image->depth, image->visual, &pad);
    if (!format || pad <= 0 || format->bitsPerPixel % 8 != 0)
        return std::nullopt;
    const std::uint8_t *data = xcb_get_image_data(image.get());
    const auto length = std::size_t(std::max(xcb_get_image_data_length(image.get()), 0));
    const std::span<const std::uint8_t> bytes(data, length);
    // A Z-format row is padded to the format's scanline unit.
    const std::size_t rowBits = std::size_t(asked.width()) * std::size_t(format->bitsPerPixel);
    const std::size_t stride = (rowBits + std::size_t(pad) - 1) / std::size_t(pad) * std::size_t(pad) / 8;
    const std::size_t pixelBytes = std::size_t(format->bitsPerPixel) / 8;
    for (int y = 0; y < asked.height(); ++y) {
        for (int x = 0; x < asked.width(); ++x) {
            const std::size_t at = std::size_t(y) * stride + std::size_t(x) * pixelBytes;
            if (at + pixelBytes > bytes.size())
                return std::nullopt;
            const std::optional<ColourWord> colour = ServerPixelColour(bytes.subspan(at, pixelBytes), *format);
            if (!colour)
                return std::nullopt;
            const QPoint inSquare = QPoint(asked.x() + x, asked.y() + y) - square.topLeft();
            read.pixels[std::size_t(inSquare.y()) * std::size_t(side) + std::size_t(inSquare.x())] = *colour;
        }
    }
    return read;
}

namespace {

// The length of a property of 8-bit values (the reply to a request for
// none of it), then all of it where it is no longer than `largest`.
template <typename Ask, typename Reply, typename Value>
PublishedProfile readProfile(Ask ask, Reply reply, Value value, std::size_t largest)
{
    const auto sized = reply(ask(0));
    if (!sized || sized->type == XCB_ATOM_NONE || sized->format != 8 || sized->bytes_after == 0)
        return {};
    const std::size_t length = sized->bytes_after;
    if (length > largest)
        return { PublishedProfile::Kind::TooLarge, {} };
    const auto whole = reply(ask(std::uint32_t((length + 3) / 4)));
    if (!whole || whole->format != 8)
        return {};
    const auto [bytes, read] = value(whole.get());
    if (read <= 0 || std::size_t(read) != length)
        return {};
    const auto *first = static_cast<const std::uint8_t *>(bytes);
    return { PublishedProfile::Kind::Read, std::vector<std::uint8_t>(first, first + read) };
}

} // namespace

PublishedProfile X11Platform::monitorProfile(
    const QWindow &window, const ScreenMonitor &monitor, std::size_t largest) const
{
    const xcb_window_t root = rootOf(mConnection, xcb_window_t(window.winId()));
    if (root == XCB_WINDOW_NONE || monitor.index < 0)
        return {};
    const xcb_atom_t name = atom(mConnection, "_ICC_PROFILE");
    // The output of the monitor, where RandR 1.5 lists one.
    xcb_randr_output_t output = XCB_NONE;
    const auto monitors
        = owned(xcb_randr_get_monitors_reply(mConnection, xcb_randr_get_monitors(mConnection, root, 1), nullptr));
    if (monitors && monitor.index < xcb_randr_get_monitors_monitors_length(monitors.get())) {
        auto m = xcb_randr_get_monitors_monitors_iterator(monitors.get());
        for (int i = 0; i < monitor.index; ++i)
            xcb_randr_monitor_info_next(&m);
        if (xcb_randr_monitor_info_outputs_length(m.data) > 0)
            output = xcb_randr_monitor_info_outputs(m.data)[0];
    }
    if (output != XCB_NONE && name != XCB_ATOM_NONE) {
        PublishedProfile onOutput = readProfile(
            [&](std::uint32_t words) {
                return xcb_randr_get_output_property(
                    mConnection, output, name, XCB_GET_PROPERTY_TYPE_ANY, 0, words, 0, 0);
            },
            [&](xcb_randr_get_output_property_cookie_t cookie) {
                return owned(xcb_randr_get_output_property_reply(mConnection, cookie, nullptr));
            },
            [](const xcb_randr_get_output_property_reply_t *reply) {
                return std::pair<const void *, int>(
                    xcb_randr_get_output_property_data(reply), xcb_randr_get_output_property_data_length(reply));
            },
            largest);
        if (onOutput.kind != PublishedProfile::Kind::None)
            return onOutput;
    }
    const xcb_atom_t onRoot
        = monitor.index == 0 ? name : atom(mConnection, "_ICC_PROFILE_" + std::to_string(monitor.index));
    if (onRoot == XCB_ATOM_NONE)
        return {};
    return readProfile(
        [&](std::uint32_t words) {
            return xcb_get_property(mConnection, 0, root, onRoot, XCB_GET_PROPERTY_TYPE_ANY, 0, words);
        },
        [&](xcb_get_property_cookie_t cookie) { return owned(xcb_get_property_reply(mConnection, cookie, nullptr)); },
        [](const xcb_get_property_reply_t *reply) {
            return std::pair<const void *, int>(xcb_get_property_value(reply), xcb_get_property_value_length(reply));
        },
        largest);
}

bool X11Platform::movePointerBy(QPoint step) const
{
    constexpr int Limit = std::numeric_limits<std::int16_t>::max();
    if (std::abs(step.x()) > Limit || std::abs(step.y()) > Limit)
        return false;
    // With no source and no destination window, the pointer moves by the
    // offsets from where it is.
    xcb_warp_pointer(mConnection, XCB_NONE, XCB_NONE, 0, 0, 0, 0, std::int16_t(step.x()), std::int16_t(step.y()));
    xcb_flush(mConnection);
    return true;
}

bool X11Platform::pointerHeldElsewhere(const QWindow &window) const
{
    // A core grab of the program's own, let go at once: the server refuses
    // it (AlreadyGrabbed, Frozen) while another client holds the pointer.
    const auto reply = owned(xcb_grab_pointer_reply(mConnection,
        xcb_grab_pointer(mConnection, 0, xcb_window_t(window.winId()), 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
            XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr));
    if (!reply || reply->status != XCB_GRAB_STATUS_SUCCESS)
        return true;
    xcb_ungrab_pointer(mConnection, XCB_CURRENT_TIME);
    xcb_flush(mConnection);
    return false;
}

void X11Platform::requestFrame(const QWindow &window)
{
    const auto id = xcb_window_t(window.winId());
    const xcb_window_t root = rootOf(mConnection, id);
    if (root == XCB_WINDOW_NONE)
        return;
    if (!managerRuns(mConnection, root, atom(mConnection, "_NET_SUPPORTING_WM_CHECK")))
        return;
    const xcb_atom_t request = atom(mConnection, "_NET_REQUEST_FRAME_EXTENTS");
    const std::vector<std::uint32_t> offered
        = values32(mConnection, root, atom(mConnection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    if (std::find(offered.begin(), offered.end(), request) == offered.end())
        return;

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
        mConnection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT, bytes.data());
    xcb_flush(mConnection);
}

std::optional<QMargins> X11Platform::frameAnswered(const QWindow &window) const
{
    // Qt's own thread reads this connection's events, so the answer is read
    // from the property itself: one round trip.
    return frameExtents(mConnection, xcb_window_t(window.winId()), atom(mConnection, "_NET_FRAME_EXTENTS"));
}

FrameReport *X11Platform::reportFrame(QWindow &window, QObject *parent)
{
    return new X11FrameReport(mConnection, window, parent);
}

bool X11ServerAnswers(const QByteArray &display)
{
    // The server's setup costs a round trip.
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}
