// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT
#pragma once

// Everything the program says to an X server itself, where Qt has no call
// for it: whether a server answers at all (asked before Qt starts), the frame
// the window manager draws around the window (EWMH), and a move of the real
// pointer in the server's own pixels. No other file of the program speaks
// X11.
//
// Whether the program runs on X11 has one answer, Running(): Qt's X11 native
// interface is there. Every other call but ServerAnswers() (made before the
// application exists) asks it first and does nothing elsewhere (Wayland, the
// offscreen platform). A build without X11 (the
// CMake option TINTOVAR_X11 off, or a Qt without xcb) links no libxcb: there
// Running() is false, the answers are "nothing known" and nothing is sent.

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWindow>

#include <chrono>
#include <memory>
#include <optional>

class QByteArray;

namespace X11 {

// Whether the application runs on X11. False before the application exists.
bool Running();

// Before the application object exists: whether an X server accepts a
// connection at `display`, an X display name (":0", "host:1.0"). Nothing
// when this build cannot tell.
std::optional<bool> ServerAnswers(const QByteArray &display);

// The frame the window manager will draw around `window`, asked before the
// window is first mapped, so that the window can be placed by its outer size
// and appear there without a jump: the widths on each side (left, top,
// right, bottom) in the X server's pixels, or nothing when no manager
// answered within `bound`.
//
// EWMH's way: a _NET_REQUEST_FRAME_EXTENTS message to the root window, which
// the manager answers by setting _NET_FRAME_EXTENTS on the still unmapped
// window. Nothing is sent, and no time spent, when no EWMH manager runs or
// the one that runs does not list the request among those it supports. A
// manager may list it and never answer (fluxbox 1.3), or answer late or
// with another frame than it then draws: FrameReport tells the frame it did
// draw.
std::optional<QMargins> FrameExtentsBeforeMapping(const QWindow *window, std::chrono::milliseconds bound);

// Tells once where the window manager has put `window`, as soon as the
// window is mapped and the manager has set the frame it draws around it
// (_NET_FRAME_EXTENTS): from inside the event loop, before any later event
// of the server is handled. It gives up, telling nothing, when input
// (a key, a button, the pointer moving, the wheel) reaches the window first,
// and it tells nothing where no EWMH manager runs or not on X11.
class FrameReport : public QObject
{
    Q_OBJECT
public:
    explicit FrameReport(QWindow *window, QObject *parent = nullptr);
    ~FrameReport() override;
    Q_DISABLE_COPY_MOVE(FrameReport)

Q_SIGNALS:
    // `corner`: the top-left corner of the frame on the desktop; `frame`:
    // the frame's width on each side. Both in the X server's pixels.
    void framed(QPoint corner, QMargins frame);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stop();

    class Watch;
    std::unique_ptr<Watch> mWatch;
    QPointer<QWindow> mWindow;
};

// Moves the real pointer to `at`, in the X server's pixels from the top-left
// corner of `window`; the move comes back as a real motion event. False,
// with nothing moved, when not on X11 or when `at` lies beyond X's 16-bit
// coordinates.
bool WarpPointer(const QWindow *window, QPoint at);

} // namespace X11
