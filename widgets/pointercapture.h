// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>

class DeviceGrid;
class QWidget;
class QWindow;

// Who sees the pointer while buttons are held, by the desktop convention the
// picture's handlers are written for (which is not Qt's):
//
// - A left press over the picture captures the pointer for it: until the left
//   button is released every move and every press or release reaches the
//   picture, wherever it happens, and the release ends the capture.
// - A right or middle press does not capture: with no capture, moves, presses
//   and releases reach the picture only over it.
// - A left press anywhere else in the window captures for that place, and the
//   picture sees nothing until the left button is released. A right or middle
//   press elsewhere blocks nothing.
// - A capture taken away before the release (a modal box opens, the window is
//   deactivated) tells the picture once, as a release at (-1, -1).
//
// Qt instead lets a press of any button grab for the widget under it, so the
// rules are kept here, apart from Qt's own grabs.
class PointerCapture
{
public:
    enum class Button { Left, Right, Middle, Other };
    enum class Holder { None, Picture, Elsewhere };

    Holder holder() const { return mHolder; }

    // Each returns whether the picture's handler for the event runs.
    bool press(Button button, bool overPicture);
    bool release(Button button, bool overPicture);
    bool move(bool overPicture) const;
    // The capture is taken away: returns whether the picture held it and must
    // now be told of a release at (-1, -1).
    bool cancel();

private:
    Holder mHolder = Holder::None;
};

// Watches the window's raw pointer events, before Qt hands them to widgets,
// and reports those that the rules above give to the picture, with the point
// relative to the picture's top-left corner. Widgets still get their events
// from Qt as usual.
class PicturePointer : public QObject
{
    Q_OBJECT
public:
    // Watches `window`, the native window of the widget tree that holds `picture`.
    PicturePointer(QWidget *picture, QWindow *window, QObject *parent = nullptr);

    const PointerCapture &capture() const { return mCapture; }

    // The picture pixel under the pointer along one axis: `position` is the
    // pointer's logical position in the window as Qt reports it, `grid` the
    // device grid the picture is drawn on (widgets/picturebox.h) and
    // `pictureEdge` the picture's left (or top) edge in the window. Counted
    // from the picture's first pixel, so left of or above it is negative.
    static int picturePixelAt(qreal position, qreal windowRatio, const DeviceGrid &grid, int pictureEdge);
    // The desktop hands pointer positions to handlers as two 16-bit signed
    // values; a point further out wraps as it would there.
    static std::int32_t toHandlerCoordinate(int picturePixel);

Q_SIGNALS:
    void moved(int X, int Y);
    void pressed(int X, int Y);
    void released(int X, int Y);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> mPicture;
    QPointer<QWindow> mWindow;
    PointerCapture mCapture;
};
