// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "platform/startup.h"

#if TINTOVAR_X11
#include "platform/x11platform.h"
#endif

#include <QList>
#include <QtGlobal>

#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

namespace {

// Whether a stream socket at `address` accepts a connection.
bool accepts(int family, const sockaddr *address, socklen_t length)
{
    const int socket = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool answers = ::connect(socket, address, length) == 0;
    ::close(socket);
    return answers;
}

// A local socket by its path; a path that starts with a zero byte is in the
// abstract namespace, where the rest of `length` is the name.
bool localAccepts(const char *path, std::size_t length)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (length >= sizeof(address.sun_path))
        return false;
    std::memcpy(static_cast<char *>(address.sun_path), path, length);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the socket API's own address type
    return accepts(AF_UNIX, reinterpret_cast<const sockaddr *>(&address),
        socklen_t(offsetof(sockaddr_un, sun_path) + (path[0] == '\0' ? length : length + 1)));
}

// What the Wayland client library connects to: the socket at the path that
// WAYLAND_DISPLAY gives, or under XDG_RUNTIME_DIR by that name. A socket
// handed over by the compositor (WAYLAND_SOCKET) is taken to answer.
bool waylandAnswers(const QByteArray &display)
{
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return true;
    const QByteArray name = display.isEmpty() ? QByteArrayLiteral("wayland-0") : display;
    QByteArray path = name;
    if (!name.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + name;
    }
    return localAccepts(path.constData(), std::size_t(path.size()));
}

// The value after a Qt option of this name ("-name value", or "--name
// value" as Qt reads it too), or nothing when it is not given.
std::optional<QByteArray> optionValue(int argc, char **argv, std::string_view name)
{
    const std::span<char *> arguments(argv, std::size_t(argc));
    std::optional<QByteArray> value;
    for (std::size_t i = 1; i + 1 < arguments.size(); ++i) {
        std::string_view argument(arguments[i]);
        if (argument.starts_with("--"))
            argument.remove_prefix(1);
        if (argument == name)
            value = QByteArray(arguments[i + 1]);
    }
    return value;
}

} // namespace

bool X11DisplaySocketAnswers(const QByteArray &display)
{
    // [protocol/][host]:number[.screen]
    const qsizetype colon = display.lastIndexOf(':');
    if (colon < 0)
        return false;
    QByteArray host = display.left(colon);
    QByteArray protocol;
    if (const qsizetype slash = host.indexOf('/'); slash >= 0) {
        protocol = host.left(slash);
        host = host.mid(slash + 1);
    }
    const QByteArray number = display.mid(colon + 1).split('.').constFirst();
    bool isNumber = false;
    const int n = number.toInt(&isNumber);
    if (!isNumber || n < 0 || n > 65535 - 6000)
        return false;

    if (protocol == "unix" || (protocol.isEmpty() && (host.isEmpty() || host == "unix"))) {
        const QByteArray path = "/tmp/.X11-unix/X" + number;
        QByteArray abstract(1, '\0');
        abstract += path;
        return localAccepts(abstract.constData(), std::size_t(abstract.size()))
            || localAccepts(path.constData(), std::size_t(path.size()));
    }
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.constData(), QByteArray::number(6000 + n).constData(), &hints, &found) != 0)
        return false;
    bool answers = false;
    for (const addrinfo *each = found; each && !answers; each = each->ai_next)
        answers = accepts(each->ai_family, each->ai_addr, each->ai_addrlen);
    ::freeaddrinfo(found);
    return answers;
}

std::optional<std::string> CannotOpenDisplay(const DisplaySettings &settings, const DisplayProbes &probes)
{
    const bool asked = !settings.platform.isEmpty();
    QList<QByteArray> platforms;
    if (asked)
        platforms = settings.platform.split(';');
    else if (!settings.waylandDisplay.isEmpty() || settings.sessionType == "wayland")
        platforms = { QByteArrayLiteral("wayland"), QByteArrayLiteral("xcb") };
    else
        platforms = { QByteArrayLiteral("xcb") };

    // The displays tried in vain, by their names.
    QList<QByteArray> refused;
    for (const QByteArray &each : platforms) {
        // The platform's name, without its options.
        const QByteArray name = each.split(':').constFirst().trimmed();
        if (name == "xcb") {
            if (settings.x11Display.isEmpty())
                continue;
            if (probes.x11(settings.x11Display))
                return std::nullopt;
            refused += settings.x11Display;
        } else if (name.startsWith("wayland")) {
            if (probes.wayland(settings.waylandDisplay))
                return std::nullopt;
            refused += settings.waylandDisplay.isEmpty() ? QByteArrayLiteral("wayland-0") : settings.waylandDisplay;
        } else if (!name.isEmpty()) {
            return std::nullopt;
        }
    }

    if (!asked && settings.x11Display.isEmpty() && settings.waylandDisplay.isEmpty())
        return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    if (refused.isEmpty())
        return "cannot open display: DISPLAY is not set";
    return "cannot open display " + refused.join(" or ").toStdString();
}

std::optional<std::string> CannotOpenDisplay(int argc, char **argv)
{
    DisplaySettings settings;
    settings.platform = optionValue(argc, argv, "-platform").value_or(qgetenv("QT_QPA_PLATFORM"));
    settings.x11Display = optionValue(argc, argv, "-display").value_or(qgetenv("DISPLAY"));
    settings.waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    settings.sessionType = qgetenv("XDG_SESSION_TYPE");
#if TINTOVAR_X11
    const auto x11 = &X11ServerAnswers;
#else
    const auto x11 = &X11DisplaySocketAnswers;
#endif
    return CannotOpenDisplay(settings, { .x11 = x11, .wayland = &waylandAnswers });
}
