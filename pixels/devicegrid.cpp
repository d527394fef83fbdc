// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "pixels/devicegrid.h"

#include <algorithm>
#include <cmath>

namespace {

// Far-off points (a drag far beyond the window) saturate here, so that the
// conversions to int stay defined.
constexpr double Far = 1.0e9;

int toInt(double value)
{
    return static_cast<int>(std::clamp(value, -Far, Far));
}

// Logical edge X lands on device position X × ratio, rounded to the nearest
// whole device pixel with halves upward, as Qt rounds a widget's edges.
double edgeOf(double logical, double ratio)
{
    return std::floor(logical * ratio + 0.5);
}

} // namespace

int DeviceGrid::edge(int logical) const
{
    return toInt(edgeOf(logical, mRatio));
}

int DeviceGrid::logicalPixel(int device) const
{
    // The last logical pixel whose leading edge is at or before the device
    // pixel: the one whose span holds the device pixel's centre, the lower
    // one where the centre is on an edge. The division can land a hair to
    // either side of an edge, so the edges themselves decide.
    double logical = std::ceil((device + 0.5) / mRatio) - 1.0;
    if (edgeOf(logical + 1.0, mRatio) <= device)
        logical += 1.0;
    else if (edgeOf(logical, mRatio) > device)
        logical -= 1.0;
    return toInt(logical);
}

int DeviceGrid::devicePixelAt(qreal position, qreal windowRatio)
{
    // The device position comes back from the division with a rounding error
    // far below a millionth of a pixel; fractions of a device pixel that the
    // platform reports (from 1/256 up) are kept.
    return toInt(std::floor(position * windowRatio + 1.0e-7));
}
