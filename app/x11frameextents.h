// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// The frame an X11 window manager will draw around the window, asked before
// the window is mapped, so that the window can be placed by its outer size
// at its first showing and appear there without a jump.
//
// EWMH's way: a _NET_REQUEST_FRAME_EXTENTS message to the root window, which
// the manager answers by setting _NET_FRAME_EXTENTS (left, right, top,
// bottom, in the X server's pixels) on the still unmapped window. Nothing is
// sent, and no time spent, when the program is not on X11 (Wayland, the
// offscreen platform, a build without xcb), when no EWMH manager runs, or
// when the one that runs does not list the request among those it supports.

#include <QMargins>

#include <chrono>
#include <optional>

class QWindow;

// The frame's widths on each side, or nothing when no manager answered
// within `bound`.
std::optional<QMargins> X11FrameExtentsBeforeMapping(const QWindow *window, std::chrono::milliseconds bound);
