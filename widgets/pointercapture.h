// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <cstdint>

class DeviceGrid;
class QKeyEvent;
class QMouseEvent;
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
};

// The one reader of the window's raw input for the picture, ahead of Qt's
// delivery to widgets (which goes on as usual). It works out once where the
// pointer is (PicturePointerState) and says, for each event, first what the
// helpers beside the handlers follow, then what the handlers get:
//
// 1. stateChanged: where the pointer now is, after every move, press,
//    release, double click and wheel turn, and when it leaves the window or a
//    modal box blocks the window (then no longer over the picture);
//    interrupted: the window lost the keyboard or was blocked, so whatever
//    the pointer was doing there is cut short;
//    wheelTurned: the wheel, after stateChanged for where it turned;
//    keyPressed: a key press, offered unaccepted: a slot that takes the key
//    accepts it, and it goes no further (otherwise Qt hands it on to the
//    focused control as it came).
// 2. moved, pressed, released: the picture's handlers, for the events that
//    the capture rules above give to the picture, with the point relative to
//    the picture's top-left corner; a capture cut short is told as a release
//    at (-1, -1).
//
// So a helper has closed or moved with the pointer before a handler runs for
// the same event; among the helpers, the order is that of their connections.
class PicturePointer : public QObject
{
    Q_OBJECT
public:
    // Watches `window`, the native window of the widget tree that holds `picture`.
    PicturePointer(QWidget *picture, QWindow *window, QObject *parent = nullptr);

    const PointerCapture &capture() const { return mCapture; }
    const PicturePointerState &state() const { return mState; }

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
    void stateChanged(const PicturePointerState &state);
    void interrupted();
    // A turn of `eighths` eighths of a degree (120 to a notch), away from
    // the user positive.
    void wheelTurned(const PicturePointerState &state, int eighths);
    void keyPressed(QKeyEvent *key);

    void moved(int X, int Y);
    void pressed(int X, int Y);
    void released(int X, int Y);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Where the pointer is at `position`, a logical point in the window.
    void read(QPointF position, Qt::MouseButtons buttons);
    bool handleKey(QKeyEvent *key);
    void handOn(const QMouseEvent &mouse);

    QPointer<QWidget> mPicture;
    QPointer<QWindow> mWindow;
    PicturePointerState mState;
    PointerCapture mCapture;
};
