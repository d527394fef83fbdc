// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// The words in which the picture's reader (PicturePointer, pointercapture.h)
// tells the helpers beside the handlers what the window's input was and where
// the pointer is: the reader, the helpers and a mode that takes all input
// include this, and none of them the others, to speak of it.

#include <QPoint>

#include <optional>

class QEvent;
class QKeyEvent;

// Where the window's pointer is, as the picture sees it.
struct PicturePointerState
{
    // Over the picture as it is shown (anything laid over it, such as the
    // magnifier, counts as the picture).
    bool over = false;
    // The picture pixel under the pointer, counted from the picture's first
    // pixel, so left of or above the picture it is negative. Kept as it was
    // when the pointer leaves the window.
    QPoint pixel;
    // The buttons held.
    Qt::MouseButtons buttons;

    // Resting over the picture with no button held: where the arrow keys
    // move the probe, where the wheel opens the magnifier and where an open
    // magnifier stays open.
    bool resting() const { return over && buttons == Qt::NoButton; }
};

// What the window's input was, as the picture's reader tells it on.
enum class PointerInput {
    Move,
    Press,
    Release,
    // Qt's extra event after the second press of a double click.
    DoubleClick,
    Wheel,
    // The pointer left the window.
    Leave,
    // A modal box blocks the window.
    Blocked,
    // The window lost the keyboard.
    KeyboardLost,
    Key,
};

// A mode that takes all of the window's input while it is active (picking a
// colour anywhere on the screen is one): the picture's reader asks it first,
// and while it is active nothing else of the picture sees the input. The
// object that is one is also a QObject (PicturePointer::setInputTaker), so
// the reader lets go of it when it goes.
class InputTaker
{
public:
    virtual ~InputTaker() = default;
    InputTaker() = default;
    InputTaker(const InputTaker &) = delete;
    InputTaker &operator=(const InputTaker &) = delete;
    InputTaker(InputTaker &&) = delete;
    InputTaker &operator=(InputTaker &&) = delete;

    virtual bool active() const = 0;
    // `event` as read, with where the pointer now is; returns whether the
    // event goes no further (Qt's own delivery to the controls included).
    virtual bool take(QEvent *event, PointerInput input, const PicturePointerState &state) = 0;
};

// The step an arrow key makes, the one reading of the arrow keys for the
// nudge over the picture and for the pointer's steps while picking from the
// screen: one pixel along the arrow, ten with Shift (keypad arrows alike);
// nothing for another key or with another modifier.
std::optional<QPoint> ArrowStep(const QKeyEvent &key);

// How a key while picking from the screen sizes the sampled square: 1 for +
// or = (+ is Shift and = on many layouts; the keypad's + too), -1 for -, 0
// for any other key.
int SampleSizeStep(const QKeyEvent &key);

// The whole notches of the wheel turned, forward positive, once `angleDelta`
// (eighths of a degree) is added to `pending`, which keeps what is left of a
// notch for the next turn: a fine-grained wheel or touchpad steps once a
// notch's worth.
int WholeNotches(int &pending, int angleDelta);
