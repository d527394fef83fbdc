// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "handlers/pointmarking.h"

#include "widgets/fields.h"

namespace {

// The two ends of the latest drag, kept for the life of the program (never
// reset, shared by whatever window reports presses): program-wide by design,
// so they stay globals.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
std::int32_t PressX = 0;
std::int32_t PressY = 0;
std::int32_t ReleaseX = 0;
std::int32_t ReleaseY = 0;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

} // namespace

namespace Handlers {

void MarkPress(const MarkingControls &controls, std::int32_t &pressCount, int X, int Y)
{
    pressCount += 1;
    if (pressCount == 1)
        WriteField(controls.point.x, IntegerText(X));
    if (pressCount == 2) {
        WriteField(controls.point.y, IntegerText(Y));
        pressCount = 0;
    }
    PressX = X;
    PressY = Y;
}

void MarkRelease(const MarkingControls &controls, int X, int Y)
{
    ReleaseX = X;
    ReleaseY = Y;
    WriteField(controls.drag.pressX, IntegerText(PressX));
    WriteField(controls.drag.pressY, IntegerText(PressY));
    WriteField(controls.drag.releaseX, IntegerText(ReleaseX));
    WriteField(controls.drag.releaseY, IntegerText(ReleaseY));
}

} // namespace Handlers
