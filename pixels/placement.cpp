// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "pixels/placement.h"

#include <QPointF>
#include <QRect>

#include <algorithm>
#include <numeric>

namespace {

QRect inDevicePixels(const PlacementScreen &screen)
{
    // Only the size is scaled, as the origin is already in device pixels. QSize's multiplication
    // rounds each side to the nearest whole pixel.
    return { screen.deviceOrigin, screen.logicalSize * screen.ratio };
}

const PlacementScreen &holding(std::span<const PlacementScreen> screens, std::size_t windowScreen, QPoint device)
{
    // The fallback is set before the search. The loop does not stop at a match, so where monitors
    // overlap the last one in the list wins.
    const PlacementScreen *holder = &screens[windowScreen];
    for (const PlacementScreen &each : screens)
        if (inDevicePixels(each).contains(device))
            holder = &each;
    return *holder;
}

} // namespace

Placement PlaceOnDesktop(
    std::span<const PlacementScreen> screens, std::size_t windowScreen, QSize windowSize, QMargins frame)
{
    // A null QRect adds nothing to a union, so starting from one does not pull the point (0, 0)
    // into the desktop's bounds.
    const QRect desktop = std::accumulate(screens.begin(), screens.end(), QRect(),
        [](const QRect &sum, const PlacementScreen &each) { return sum | inDevicePixels(each); });
    // With 800 x 600 at ratio 1.5 and margins of 4 left, 30 top, 4 right and 4 bottom, this is
    // 1208 x 934. On a 1920 x 1080 desktop the corner is then (356, 73) and the client (360, 103).
    const QSize outer
        = windowSize * screens[windowScreen].ratio + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    // Halves of an odd difference are dropped, as whole division does.
    const QPoint corner(
        std::max(0, (desktop.width() - outer.width()) / 2), std::max(0, (desktop.height() - outer.height()) / 2));
    const QPoint client = corner + QPoint(frame.left(), frame.top());
    return { corner, client, LogicalPosition(screens, windowScreen, client) };
}

QPoint LogicalPosition(std::span<const PlacementScreen> screens, std::size_t windowScreen, QPoint device)
{
    const PlacementScreen &holder = holding(screens, windowScreen, device);
    const QPoint corner = holder.deviceOrigin;
    // Only the offset within the monitor is divided; its corner stays unscaled. With a corner at
    // (2560, 0) and ratio 2, device (3000, 101) gives (2780, 50.5), which rounds to (2780, 51).
    return (QPointF(corner) + QPointF(device - corner) / holder.ratio).toPoint();
}

double RatioAt(std::span<const PlacementScreen> screens, std::size_t windowScreen, QPoint device)
{
    return holding(screens, windowScreen, device).ratio;
}
