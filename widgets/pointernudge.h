// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QKeyEvent;
class QWidget;
class QWindow;
struct PicturePointerState;

// Moves the pointer one picture pixel with the arrow keys (ten with Shift),
// while it rests over the picture with no button held, clamped to the
// picture. Keys with the pointer anywhere else, or with a button held, go on
// to the focused control as before.
//
// Under X11 the real pointer is moved, onto the middle device pixel of the
// picture pixel's run on the device grid (widgets/picturebox.h; the first of
// the two middle ones where the run is even), and the move comes back as a
// real motion event that the picture's pointer rules (pointercapture.h)
// hand to the probe like any other. Where a program cannot move the pointer
// (Wayland), `probed` asks for the probe at the new pixel instead, and the
// pointer stays where it is until it next moves.
//
// The arrows stay the focused field's while it holds text the user typed
// since the program last wrote it (the program's writes, WriteField in
// fields.h, leave a field unmodified): there they move the caret.
//
// It follows the window's pointer as the picture's reader (pointercapture.h)
// tells it: that reader's stateChanged() goes to followPointer(), its
// keyPressed() to offerKey().
class PointerNudge : public QObject
{
    Q_OBJECT
public:
    // Nudges over `picture`, shown in `window`, the native window of the
    // widget tree that holds it.
    PointerNudge(QWidget *picture, QWindow *window, QObject *parent = nullptr);

    // Where the pointer now is.
    void followPointer(const PicturePointerState &state);
    // A key pressed in the window: an arrow that nudges is accepted, and goes
    // no further.
    void offerKey(QKeyEvent *key);

    // The picture pixel a key moves to from `from`: `step` pixels along
    // (dx, dy), kept inside a picture of `size`.
    static QPoint target(QPoint from, QPoint direction, int step, QSize size);

Q_SIGNALS:
    // The probe should run at picture pixel (X, Y): the pointer could not be
    // moved there.
    void probed(int X, int Y);

private:
    bool nudge(QPoint direction, int step);
    // Moves the X11 pointer onto `pixel`; false where it cannot.
    bool movePointer(QPoint pixel) const;

    QPointer<QWidget> mPicture;
    QPointer<QWindow> mWindow;
    // Whether the pointer rests over the picture with no button held, and the
    // picture pixel under it (or where the latest key moved it, until the
    // pointer's own move comes back).
    bool mResting = false;
    QPoint mPixel;
};
