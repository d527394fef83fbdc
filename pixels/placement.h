// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// Where the window stands when it is first shown: centred on the whole
// desktop, all monitors together, frame included, measured from the
// desktop's size alone and never above or left of the desktop's origin.
//
// Worked out in the display's own (device) pixels, as the desktop is laid
// out: each monitor's top-left corner is a device position, while its size,
// and the window's, are logical pixels of its own scale, so with monitors of
// different scales logical sizes mix scales. The window manager's frame, when
// one is known, is in device pixels too.

#include <QMargins>
#include <QPoint>
#include <QSize>

#include <span>

// A monitor as the desktop lays it out.
struct PlacementScreen
{
    QPoint deviceOrigin; // its top-left corner on the desktop, in device pixels
    QSize logicalSize;
    double ratio = 1; // device pixels per logical pixel
};

struct Placement
{
    QPoint frame; // the frame's top-left corner, in device pixels
    QPoint client; // the client area's, in device pixels
    QPoint logicalClient; // the client area's as a window position: logical pixels of the monitor holding it
};

// The window of `windowSize` logical pixels on `screens[windowScreen]` (whose
// scale sizes it) with `frame` around it. `screens` holds at least one
// monitor and `windowScreen` is one of them.
Placement PlaceOnDesktop(
    std::span<const PlacementScreen> screens, std::size_t windowScreen, QSize windowSize, QMargins frame);

// `device`, a point of the desktop in device pixels, as a window position:
// in logical pixels of the monitor that holds it (`screens[windowScreen]`
// when none does), counted from that monitor's corner. A logical position is
// whole, so at a fractional scale it may land a device pixel off.
QPoint LogicalPosition(std::span<const PlacementScreen> screens, std::size_t windowScreen, QPoint device);

// The scale of the monitor that holds `device` (`screens[windowScreen]`'s when
// none does).
double RatioAt(std::span<const PlacementScreen> screens, std::size_t windowScreen, QPoint device);
