// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "widgets/pointerinput.h"

#include <QKeyEvent>

// Turns key presses and wheel deltas into small signed steps, keeping no state: the wheel's
// remainder lives in the caller's variable.
std::optional<QPoint> ArrowStep(const QKeyEvent &key)
{
    // Keypad arrows carry this flag, which would otherwise fail the test below.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)
        return std::nullopt;
    const int step = modifiers == Qt::ShiftModifier ? 10 : 1;
    switch (key.key()) {
    case Qt::Key_Left: return QPoint(-step, 0);
    case Qt::Key_Right: return QPoint(step, 0);
    case Qt::Key_Up: return QPoint(0, -step);
    case Qt::Key_Down: return QPoint(0, step);
    default: return std::nullopt;
    }
}

int SampleSizeStep(const QKeyEvent &key)
{
    // Modifiers are not read, so Ctrl with plus also gives 1.
    switch (key.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: return 1;
    case Qt::Key_Minus: return -1;
    default: return 0;
    }
}

int WholeNotches(int &pending, int angleDelta)
{
    // A notch of the wheel, in eighths of a degree.
    constexpr int Notch = 120;
    pending += angleDelta;
    // Division truncates toward zero: 150 gives 1 and leaves 30, -150 gives -1 and leaves -30.
    const int notches = pending / Notch;
    pending -= notches * Notch;
    return notches;
}
