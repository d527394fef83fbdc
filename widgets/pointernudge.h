// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;
class QWindow;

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
class PointerNudge : public QObject
{
    Q_OBJECT
public:
    // Watches the key and pointer events of `window`, the native window of
    // the widget tree that holds `picture`.
    PointerNudge(QWidget *picture, QWindow *window, QObject *parent = nullptr);

    // The picture pixel a key moves to from `from`: `step` pixels along
    // (dx, dy), kept inside a picture of `size`.
    static QPoint target(QPoint from, QPoint direction, int step, QSize size);

Q_SIGNALS:
    // The probe should run at picture pixel (X, Y): the pointer could not be
    // moved there.
    void probed(int X, int Y);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool nudge(QPoint direction, int step);
    bool movePointer(QPoint pixel) const;

    QPointer<QWidget> mPicture;
    QPointer<QWindow> mWindow;
    // The picture pixel under the pointer, while it is over the picture with
    // no button held.
    bool mResting = false;
    QPoint mPixel;
};
