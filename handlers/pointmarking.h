// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include "handlers/controls.h"

#include <cstdint>

namespace Handlers {

// The four small fields that show the latest drag: its press point (Edit4,
// Edit5) and its release point (Edit6, Edit7).
struct DragFields
{
    QLineEdit *pressX = nullptr;
    QLineEdit *pressY = nullptr;
    QLineEdit *releaseX = nullptr;
    QLineEdit *releaseY = nullptr;
};

// What point marking writes.
struct MarkingControls
{
    PointFields point;
    DragFields drag;
};

// Presses on the picture mark points: the 1st, 3rd, 5th... press shows its X
// in the X field, the 2nd, 4th, 6th... its Y in the Y field. `pressCount`
// is the window's count of presses in the current pair, 0 or 1 between
// calls. Every press is also remembered as the start of a drag.
void MarkPress(const MarkingControls &controls, std::int32_t &pressCount, int X, int Y);

// A release reported to the picture ends the drag: the latest press and this
// release are shown in the four small fields. Before any press the press end
// reads (0, 0).
void MarkRelease(const MarkingControls &controls, int X, int Y);

} // namespace Handlers
