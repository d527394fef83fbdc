// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include "widgets/pointerinput.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class QKeyEvent;
class SourcePicture;

// A magnified view of the picture pixels around the probed one, opened by the
// mouse wheel over the picture. Each picture pixel is a square cell of 8
// logical pixels (the wheel turned on: 16, then 32; turned back: smaller,
// then closed), the probed pixel in the middle, outlined in black or white,
// whichever stands out against it. The view is a square of 17, 9 or 5 cells
// in a frame one pixel wide, over the picture, 8 pixels in from the picture's
// left or right edge, whichever is farther from the pointer, and centred
// from top to bottom; so it never covers the pixel under the pointer, nor
// anything beside the picture. Cells past the picture's edge are grey.
// Under the cells, two lines name the probed pixel's colour: its "#RRGGBB"
// and its name (pixels/colourname.h), in the widget's font (an 11-pixel
// Tahoma unless set otherwise). Where a line is wider than the cells, as the
// longest name can be in a font other than Tahoma, the view widens to it,
// away from the picture's edge it stands in from; the font is never shrunk.
//
// It lets every pointer event through to what lies under it, and never takes
// the pointer: the picture's reader (PicturePointer in pointercapture.h)
// reads the window's raw events and hands it where the pointer is, at the
// steps of the reader's order that name it. It follows the probe, and
// closes when the pointer leaves the picture, on any press of a button, on
// Escape (which then goes no further), when the window loses the keyboard or
// is blocked by a modal box, and when closeView() is called (the copy sweep
// starting). However it is hidden, it opens again at the first size.
//
// It is drawn on the device grid (DrawOnDeviceGrid in picturebox.h), so at
// any scale every cell and the outline are whole runs of device pixels.
class Magnifier : public QWidget
{
    Q_OBJECT
public:
    // Lays itself over `picture`, a child of it.
    explicit Magnifier(SourcePicture *picture);

    // The logical size of a cell: 0 while closed, else 8, 16 or 32.
    int cellSize() const { return mCell; }
    // The probe ran at picture pixel (X, Y).
    void follow(int X, int Y);
    // Closes the view, repainting the picture under it at once.
    void closeView();

    // What the window's pointer and keyboard do (PicturePointer), read
    // only from the state handed over: before the handlers, the input that
    // closes the view; after them, the wheel, turned with the probe at
    // `state`'s pixel.
    void closeFor(PointerInput input, const PicturePointerState &state);
    // Takes Escape, when it closes the view.
    bool takeKey(const QKeyEvent &key);
    void turnWheel(const PicturePointerState &state, int eighths);

protected:
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void zoom(int steps, QPoint pixel);
    void showAround(QPoint pixel);

    QPointer<SourcePicture> mPicture;
    int mCell = 0;
    // Wheel turns of less than a notch (fine-grained wheels, touch pads), in
    // eighths of a degree, until they make a whole notch.
    int mWheel = 0;
    QPoint mPixel;
    // The view as drawn: one pixel of it per logical pixel.
    QImage mView;
};
