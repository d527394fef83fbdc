// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include "widgets/pointerinput.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;

// Moves the probe one picture pixel with the arrow keys (ten with Shift),
// while the pointer rests over the picture with no button held, clamped to
// the picture. Keys with the pointer anywhere else, or with a button held, go
// on to the focused control as before.
//
// Where the pointer can be moved (X11), the real pointer is moved, onto the
// device pixel that stands for the picture pixel on the device grid
// (PictureGrid::pointerDevicePixel, pixels/devicegrid.h), and the move comes
// back as a real motion event that the picture's pointer rules
// (pointercapture.h) hand to the probe like any other. Where it cannot
// (Wayland, a build without the program's X11 calls), the pixel moved to is
// probed at once and held: the reader's later steps see it as the pixel
// under the pointer (so a wheel turn opens the magnifier around it, and the
// next key goes on from it) until the pointer moves onto another pixel, or a
// button is pressed or released, which the handlers get at the pointer's
// real place.
//
// The arrows stay the focused control's where the user is typing: in a
// field while it holds text the user typed since the program last wrote it
// (the program's writes, WriteField in fields.h, leave a field unmodified),
// and in an editable multi-line text (the copy log) whenever it has the
// focus. There they move the caret, and with Shift select.
//
// It reads only the state the picture's reader (pointercapture.h) hands it,
// at its step of that reader's order.
class PointerNudge : public QObject
{
    Q_OBJECT
public:
    // Moves the real pointer to a device pixel counted from the window's
    // top-left corner; false, with nothing moved, where it cannot.
    using MovePointer = std::function<bool(QPoint device)>;

    // Nudges over `picture`; moves the pointer with `movePointer`.
    PointerNudge(QWidget *picture, MovePointer movePointer, QObject *parent = nullptr);

    // The pointer's own input, at `state`: returns the state that the steps
    // after the nudge see (the held pixel in place of the pointer's own).
    PicturePointerState follow(PointerInput input, const PicturePointerState &state);

    struct Answer
    {
        // The key is the nudge's: it goes no further.
        bool taken = false;
        // The pixel to probe now: the pointer itself was not moved there.
        std::optional<QPoint> probe;
    };
    // A key pressed in the window, with the pointer at `state`.
    Answer offerKey(const QKeyEvent &key, const PicturePointerState &state);

private:
    // Moves the pointer onto `pixel`; false where it cannot.
    bool movePointer(QPoint pixel) const;

    QPointer<QWidget> mPicture;
    MovePointer mMovePointer;
    // The pixel the latest key moved to, until the pointer leaves mFrom, its
    // own pixel when the first of those keys came, or a button goes.
    std::optional<QPoint> mHeld;
    QPoint mFrom;
};
