// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include "widgets/pointerinput.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <cstddef>
#include <cstdint>
#include <type_traits>

class ContextMenuOnRelease;
class Magnifier;
class PointerNudge;
class QMouseEvent;
class SourcePicture;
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

// The one reader of the window's raw input for the picture, ahead of Qt's
// delivery to widgets (which goes on as usual). For each event it runs, in
// this order, in one function (PicturePointer::dispatch), the order that the
// helpers' own comments name ("the reader's order"):
//
// 1. the new state: where the pointer now is (PicturePointerState), after
//    every move, press, release, double click and wheel turn, and when it
//    leaves the window or a modal box blocks the window (then no longer
//    over the picture);
// 2. the input taker (setInputTaker), which, while active, takes the event:
//    nothing below runs, and what it takes reaches nothing of the window;
// 3. the magnifier closing: on a press, the pointer off the picture, the
//    window losing the keyboard or blocked, and Escape (which it then takes);
// 4. the nudge (pointernudge.h): the arrow keys over the picture, and the
//    pixel they moved to where the pointer itself was not moved, which the
//    steps below then see as the pixel under the pointer;
// 5. the capture rules (PointerCapture above), which decide whether
// 6. the handlers run: moved, pressed, released, with the point relative to
//    the picture's top-left corner (a capture cut short is told as a release
//    at (-1, -1));
// 7. the magnifier following the probed pixel, and the wheel;
// 8. a right release noted for the context menu that opens once the release
//    has been handled (contextmenuonrelease.h), so a release that step 2
//    took opens none.
//
// So a helper has closed or moved with the pointer before a handler runs for
// the same event, and the magnifier shows the pixel the handler has just
// probed. A key that neither the magnifier nor the nudge takes goes on to
// the focused control as it came.
class PicturePointer : public QObject
{
    Q_OBJECT
public:
    // The helpers it tells, in the steps above; any may be absent.
    struct Helpers
    {
        PointerNudge *nudge = nullptr;
        Magnifier *magnifier = nullptr;
        ContextMenuOnRelease *menus = nullptr;
    };
    // Watches `window`, the native window of the widget tree that holds
    // `picture`.
    PicturePointer(SourcePicture *picture, QWindow *window, const Helpers &helpers, QObject *parent = nullptr);

    const PointerCapture &capture() const { return mCapture; }
    const PicturePointerState &state() const { return mState; }

    // The mode that takes all input while active; none by default, and none
    // again once `taker` goes.
    template <typename Taker> void setInputTaker(Taker *taker)
    {
        static_assert(std::is_base_of_v<QObject, Taker> && std::is_base_of_v<InputTaker, Taker>);
        mTaker = taker;
        mTakerObject = taker;
    }
    void setInputTaker(std::nullptr_t)
    {
        mTaker = nullptr;
        mTakerObject = nullptr;
    }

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
    // The steps above, for one event; returns whether it goes no further.
    bool dispatch(QEvent *event, PointerInput input);
    // Step 1: where the pointer is at `position`, a logical point in the window.
    void read(QPointF position, Qt::MouseButtons buttons);
    // Steps 5 and 6 for the pointer seen as `seen`: whether the probe ran.
    bool handOn(PointerInput input, Qt::MouseButton button, const PicturePointerState &seen);

    QPointer<SourcePicture> mPicture;
    QPointer<QWindow> mWindow;
    QPointer<PointerNudge> mNudge;
    QPointer<Magnifier> mMagnifier;
    QPointer<ContextMenuOnRelease> mMenus;
    // The taker, as long as its QObject lives.
    InputTaker *mTaker = nullptr;
    QPointer<QObject> mTakerObject;
    PicturePointerState mState;
    PointerCapture mCapture;
};
