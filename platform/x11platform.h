// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// The platform on X11: what the program says to an X server itself, through
// libxcb on Qt's own connection, where Qt has no call for it: the frame the
// window manager draws around the window (EWMH), a move of the real pointer
// in the server's own pixels, the screen's pixel under the pointer and
// whether another program holds the pointer. Built only with the CMake
// option TINTOVAR_X11 (on where Qt has xcb); no other file of the program
// includes xcb. Of the program's files only the platform loader, which
// chooses this platform, and the start-up check (X11ServerAnswers, below)
// include this header.

#include "platform/platform.h"

#include <xcb/xcb.h>

class QByteArray;

class X11Platform : public Platform
{
    Q_OBJECT
public:
    // On `connection`, Qt's own connection to the X server.
    explicit X11Platform(xcb_connection_t *connection, QObject *parent = nullptr);

    // Nothing moves beyond X's 16-bit coordinates.
    bool movePointer(const QWindow &window, QPoint at) const override;

    // EWMH's way: a _NET_REQUEST_FRAME_EXTENTS message to the root window,
    // which the manager answers by setting _NET_FRAME_EXTENTS on the still
    // unmapped window. Nothing is sent when no EWMH manager runs or the one
    // that runs does not list the request among those it supports. A manager
    // may list it and never answer (fluxbox 1.3), or answer with another
    // frame than it then draws: reportFrame() tells the frame it did draw.
    bool frameKnownBeforeMapping() const override { return true; }
    void requestFrame(const QWindow &window) override;
    std::optional<QMargins> frameAnswered(const QWindow &window) const override;
    FrameReport *reportFrame(QWindow &window, QObject *parent) override;

    // The root window is the whole screen, read with GetImage; XWayland's
    // root holds only its X11 clients' windows, so there the portal picks.
    ScreenPick screenPick() const override { return mUnderXWayland ? ScreenPick::Portal : ScreenPick::Live; }
    // RandR 1.5's monitors, as colour managers number them; the whole root
    // as one monitor where the server has no RandR 1.5. One round trip.
    std::vector<ScreenMonitor> screenMonitors(const QWindow &window) const override;
    // An image of the root window around the pointer's root position, in
    // the server's pixels: two round trips (QueryPointer, GetImage). Nothing
    // for a visual that is not true colour.
    std::optional<ScreenPixels> screenAroundPointer(const QWindow &window, int side) const override;
    // As colour managers publish a monitor's profile: the property
    // _ICC_PROFILE of the monitor's RandR output, else the root window's
    // _ICC_PROFILE for the first monitor and _ICC_PROFILE_n for monitor n.
    // The length is asked first, so a profile past `largest` costs one
    // round trip and nothing of its bytes.
    PublishedProfile monitorProfile(
        const QWindow &window, const ScreenMonitor &monitor, std::size_t largest) const override;
    // A relative WarpPointer; the server keeps the pointer on the screen.
    bool movePointerBy(QPoint step) const override;

protected:
    bool pointerHeldElsewhere(const QWindow &window) const override;

private:
    xcb_connection_t *mConnection;
    bool mUnderXWayland = false;
};

// Before the application object exists: whether an X server accepts a
// connection at `display`, an X display name (":0", "host:1.0"), with the
// connection Qt's xcb platform would make, made and closed again.
bool X11ServerAnswers(const QByteArray &display);
