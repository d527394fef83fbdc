// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>

#include <functional>
#include <optional>
#include <string>

// Whether there is a window system to open the window on, asked before the
// application object exists: when none that Qt would try answers, Qt stops
// the program with an abort (a core, exit status 134) after a paragraph about
// its platform plugins. The program says so in one line instead, as X11's
// own programs do, and ends with exit code 1.
//
// Qt tries the platforms named by -platform, else by QT_QPA_PLATFORM (a list
// separated by ";", each with options after ":"), else its own choice:
// Wayland first when WAYLAND_DISPLAY is set or XDG_SESSION_TYPE says
// "wayland", then X11. X11 opens the display that -display, else DISPLAY,
// names; Wayland the socket that WAYLAND_DISPLAY names (by default
// "wayland-0") in XDG_RUNTIME_DIR. A platform without a display of its own
// (offscreen, say) is Qt's to open.
struct DisplaySettings
{
    QByteArray platform; // -platform's value, else QT_QPA_PLATFORM's
    QByteArray x11Display; // -display's value, else DISPLAY's
    QByteArray waylandDisplay; // WAYLAND_DISPLAY's
    QByteArray sessionType; // XDG_SESSION_TYPE's
};
// Whether a display answers: an X11 display by its name, a Wayland one by
// its WAYLAND_DISPLAY (empty for the default).
struct DisplayProbes
{
    std::function<bool(const QByteArray &)> x11;
    std::function<bool(const QByteArray &)> wayland;
};

// Why no window can be opened, as the line says it after "tintovar: ", or
// nothing when one of the platforms Qt would try answers.
std::optional<std::string> CannotOpenDisplay(const DisplaySettings &settings, const DisplayProbes &probes);
// The same for this process: its arguments and environment, and the real
// displays (a connection made and closed again). With the program's own X11
// calls an X display is asked as Qt will ask it, through xcb; without them,
// by X11DisplaySocketAnswers().
std::optional<std::string> CannotOpenDisplay(int argc, char **argv);

// Whether something accepts a connection where X display `display` (":N",
// "host:N", "unix:N", each with an optional ".screen") listens: for a local
// display its socket /tmp/.X11-unix/XN or that path's abstract twin, for a
// host TCP port 6000 + N there. That is all a build without the program's own
// X11 calls can tell: a server that then refuses the client (its
// authorisation) is left to Qt to report.
bool X11DisplaySocketAnswers(const QByteArray &display);
