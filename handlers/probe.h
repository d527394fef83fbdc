// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include "handlers/controls.h"

class FlagLabel;
class SourcePicture;
class TargetPicture;

namespace Handlers {

// What the probe reads and writes.
struct ProbeControls
{
    const SourcePicture *picture = nullptr; // Image1, read under the pointer
    ChannelFields channels;
    FlagLabel *caption = nullptr; // Label1, painted in the colour
    PointFields point;
    // Edit3: a write that changes its text runs its change handler at once.
    QLineEdit *colourNumber = nullptr;
    TargetPicture *copy = nullptr; // Image2, takes the pixel
};

// The pixel probe, run for every pointer move the picture is told of: shows
// where the pointer is and the colour under it, paints the flag label in that
// colour and copies the pixel to the same place in the target picture.
// Redraws are left to the event loop.
void ProbePixel(const ProbeControls &controls, int X, int Y);

} // namespace Handlers
