// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <cstdint>

class Magnifier;
class PointerNudge;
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
// and while it is active nothing else of the picture sees the input.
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

// The one reader of the window's raw input for the picture, ahead of Qt's
// delivery to widgets (which goes on as usual). For each event it runs, in
// this order, in one function (PicturePointer::dispatch):
//
// 1. the new state: where the pointer now is (PicturePointerState), after
//    every move, press, release, double click and wheel turn, and when it
//    leaves the window or a modal box blocks the window (then no longer
//    over the picture); told as stateChanged;
// 2. the input taker (setInputTaker), which, while active, takes the event:
//    nothing below runs;
// 3. the magnifier closing: on a press, the pointer off the picture, the
//    window losing the keyboard or blocked, and Escape (which it then takes);
// 4. the nudge (pointernudge.h): the arrow keys over the picture, and the
//    pixel they moved to where the pointer itself was not moved, which the
//    steps below then see as the pixel under the pointer;
// 5. the capture rules (PointerCapture above), which decide whether
// 6. the handlers run: moved, pressed, released, with the point relative to
//    the picture's top-left corner (a capture cut short is told as a release
//    at (-1, -1));
// 7. the magnifier following the probed pixel, and the wheel.
//
// So a helper has closed or moved with the pointer before a handler runs for
// the same event, and the magnifier shows the pixel the handler has just
// probed. A key that neither the magnifier nor the nudge takes goes on to
// the focused control as it came.
class PicturePointer : public QObject
{
    Q_OBJECT
public:
    // Watches `window`, the native window of the widget tree that holds
    // `picture`; tells `nudge` and `magnifier` (either may be absent).
    PicturePointer(
        QWidget *picture, QWindow *window, PointerNudge *nudge, Magnifier *magnifier, QObject *parent = nullptr);

    const PointerCapture &capture() const { return mCapture; }
    const PicturePointerState &state() const { return mState; }

    // The mode that takes all input while active; none by default.
    void setInputTaker(InputTaker *taker) { mTaker = taker; }

    // The desktop hands pointer positions to handlers as two 16-bit signed
    // values; a point further out wraps as it would there.
    static std::int32_t toHandlerCoordinate(int picturePixel);

Q_SIGNALS:
    // Where the pointer now is (step 1).
    void stateChanged(const PicturePointerState &state);

    void moved(int X, int Y);
    void pressed(int X, int Y);
    void released(int X, int Y);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The steps above, for one event; returns whether it goes no further.
    bool dispatch(QEvent *event, PointerInput input);
    // Step 1: where the pointer is at `position`, a logical point in the window.
    void read(QPointF position, Qt::MouseButtons buttons);
    // Steps 5 and 6 for the pointer seen as `seen`: whether the probe ran.
    bool handOn(PointerInput input, Qt::MouseButton button, const PicturePointerState &seen);

    QPointer<QWidget> mPicture;
    QPointer<QWindow> mWindow;
    QPointer<PointerNudge> mNudge;
    QPointer<Magnifier> mMagnifier;
    InputTaker *mTaker = nullptr;
    PicturePointerState mState;
    PointerCapture mCapture;
};
