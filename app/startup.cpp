// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "app/startup.h"

#include "widgets/x11.h"

#include <QList>
#include <QtGlobal>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <span>
#include <string_view>

void PrepareApplication()
{
    qputenv("QT_XCB_NO_MITSHM", QByteArrayLiteral("1"));
}

namespace {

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
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (std::size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(static_cast<char *>(address.sun_path), path.constData(), std::size_t(path.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the socket API's own address type
    const bool answers = ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    ::close(socket);
    return answers;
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
            if (probes.x11(settings.x11Display).value_or(true))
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
    return CannotOpenDisplay(settings, { .x11 = &X11::ServerAnswers, .wayland = &waylandAnswers });
}
