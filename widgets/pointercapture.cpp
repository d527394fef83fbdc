// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "widgets/pointercapture.h"

#include "widgets/contextmenuonrelease.h"
#include "widgets/magnifier.h"
#include "widgets/picturebox.h"
#include "widgets/pointernudge.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <optional>

bool PointerCapture::press(Button button, bool overPicture)
{
    if (button == Button::Other)
        return false;
    switch (mHolder) {
    case Holder::Picture: return true;
    case Holder::Elsewhere: return false;
    case Holder::None: break;
    }
    if (button == Button::Left)
        mHolder = overPicture ? Holder::Picture : Holder::Elsewhere;
    return overPicture;
}

bool PointerCapture::release(Button button, bool overPicture)
{
    if (button == Button::Other)
        return false;
    const Holder before = mHolder;
    if (button == Button::Left)
        mHolder = Holder::None;
    switch (before) {
    case Holder::Picture: return true;
    case Holder::Elsewhere: return false;
    case Holder::None: break;
    }
    return overPicture;
}

bool PointerCapture::move(bool overPicture) const
{
    switch (mHolder) {
    case Holder::Picture: return true;
    case Holder::Elsewhere: return false;
    case Holder::None: break;
    }
    return overPicture;
}

bool PointerCapture::cancel()
{
    const bool pictureHeldIt = mHolder == Holder::Picture;
    mHolder = Holder::None;
    return pictureHeldIt;
}

PicturePointer::PicturePointer(SourcePicture *picture, QWindow *window, const Helpers &helpers, QObject *parent)
    : QObject(parent)
    , mPicture(picture)
    , mWindow(window)
    , mNudge(helpers.nudge)
    , mMagnifier(helpers.magnifier)
    , mMenus(helpers.menus)
{
    window->installEventFilter(this);
}

namespace {

PointerCapture::Button buttonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return PointerCapture::Button::Left;
    case Qt::RightButton: return PointerCapture::Button::Right;
    case Qt::MiddleButton: return PointerCapture::Button::Middle;
    default: return PointerCapture::Button::Other;
    }
}

std::optional<PointerInput> inputOf(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseMove: return PointerInput::Move;
    case QEvent::MouseButtonPress: return PointerInput::Press;
    case QEvent::MouseButtonRelease: return PointerInput::Release;
    case QEvent::MouseButtonDblClick: return PointerInput::DoubleClick;
    case QEvent::Wheel: return PointerInput::Wheel;
    // The pointer left, or a modal box took it and may let it go elsewhere.
    // (The keyboard going to another window leaves the pointer where it is.)
    case QEvent::Leave: return PointerInput::Leave;
    case QEvent::WindowBlocked: return PointerInput::Blocked;
    case QEvent::FocusOut: return PointerInput::KeyboardLost;
    case QEvent::KeyPress: return PointerInput::Key;
    default: return std::nullopt;
    }
}

bool isMouse(PointerInput input)
{
    return input == PointerInput::Move || input == PointerInput::Press || input == PointerInput::Release
        || input == PointerInput::DoubleClick;
}

} // namespace

std::int32_t PicturePointer::toHandlerCoordinate(int picturePixel)
{
    return static_cast<std::int16_t>(picturePixel);
}

bool PicturePointer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != mWindow || !mPicture)
        return false;
    const std::optional<PointerInput> input = inputOf(event->type());
    return input && dispatch(event, *input);
}

bool PicturePointer::dispatch(QEvent *event, PointerInput input)
{
    // 1. The new state.
    if (isMouse(input)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        read(mouse->position(), mouse->buttons());
    } else if (input == PointerInput::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        read(wheel->position(), wheel->buttons());
    } else if (input == PointerInput::Leave || input == PointerInput::Blocked) {
        mState.over = false;
    }

    // 2. A mode that takes all input while it is active.
    if (mTakerObject && mTaker->active())
        return mTaker->take(event, input, mState);

    const auto *key = input == PointerInput::Key ? static_cast<const QKeyEvent *>(event) : nullptr;
    // 3. The magnifier closing.
    if (mMagnifier) {
        if (key && mMagnifier->takeKey(*key))
            return true;
        if (!key)
            mMagnifier->closeFor(input, mState);
    }

    // 4. The nudge: the state that the steps below see.
    PicturePointerState seen = mState;
    if (key) {
        const PointerNudge::Answer answer = mNudge ? mNudge->offerKey(*key, mState) : PointerNudge::Answer();
        if (!answer.taken)
            return false;
        // The pointer itself moved: its move comes back as input.
        if (!answer.probe)
            return true;
        seen.pixel = *answer.probe;
    } else if (mNudge) {
        seen = mNudge->follow(input, mState);
    }

    // 5 and 6. The capture rules and the handlers.
    const Qt::MouseButton button = isMouse(input) ? static_cast<const QMouseEvent *>(event)->button() : Qt::NoButton;
    const bool probed = handOn(input, button, seen);

    // 7. The magnifier following the probed pixel, and the wheel.
    if (mMagnifier) {
        if (probed)
            mMagnifier->follow(toHandlerCoordinate(seen.pixel.x()), toHandlerCoordinate(seen.pixel.y()));
        if (input == PointerInput::Wheel)
            mMagnifier->turnWheel(seen, static_cast<const QWheelEvent *>(event)->angleDelta().y());
    }

    // 8. The context menu of a right release.
    if (mMenus && input == PointerInput::Release)
        mMenus->noteRelease(*static_cast<const QMouseEvent *>(event));
    return key != nullptr;
}

void PicturePointer::read(QPointF position, Qt::MouseButtons buttons)
{
    // The pixel under the pointer, read on the device grid that the picture
    // is drawn on (pixels/devicegrid.h), so that at a fractional scale it is
    // the pixel drawn where the pointer is, not a neighbour.
    mState.pixel = PictureGridOf(*mPicture).pictureAt(position, mWindow->devicePixelRatio());
    mState.over = mPicture->isVisible() && mPicture->shownPixels().contains(mState.pixel);
    mState.buttons = buttons;
}

bool PicturePointer::handOn(PointerInput input, Qt::MouseButton button, const PicturePointerState &seen)
{
    const int X = toHandlerCoordinate(seen.pixel.x());
    const int Y = toHandlerCoordinate(seen.pixel.y());
    switch (input) {
    // A key that moved the probe where the pointer itself was not moved is a
    // move of the pointer to the picture.
    case PointerInput::Move:
    case PointerInput::Key:
        if (!mCapture.move(seen.over))
            return false;
        Q_EMIT moved(X, Y);
        return true;
    case PointerInput::Press:
        // The second press of a double click arrives here as a press too;
        // Qt's extra MouseButtonDblClick that follows it is not a press of
        // its own, so it reaches no handler.
        if (mCapture.press(buttonOf(button), seen.over))
            Q_EMIT pressed(X, Y);
        return false;
    case PointerInput::Release:
        if (mCapture.release(buttonOf(button), seen.over))
            Q_EMIT released(X, Y);
        return false;
    case PointerInput::Blocked:
    case PointerInput::KeyboardLost:
        // A capture cut short.
        if (mCapture.cancel())
            Q_EMIT released(-1, -1);
        return false;
    case PointerInput::DoubleClick:
    case PointerInput::Wheel:
    case PointerInput::Leave: return false;
    }
    return false;
}
