// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "widgets/pointercapture.h"

#include "widgets/picturebox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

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

PicturePointer::PicturePointer(QWidget *picture, QWindow *window, QObject *parent)
    : QObject(parent)
    , mPicture(picture)
    , mWindow(window)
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

} // namespace

int PicturePointer::picturePixelAt(qreal position, qreal windowRatio, const DeviceGrid &grid, int pictureEdge)
{
    // The grid saturates far-off points, so that the conversions stay defined.
    return grid.logicalPixelAt(position, windowRatio) - pictureEdge;
}

std::int32_t PicturePointer::toHandlerCoordinate(int picturePixel)
{
    return static_cast<std::int16_t>(picturePixel);
}

bool PicturePointer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != mWindow || !mPicture)
        return false;

    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        read(mouse->position(), mouse->buttons());
        Q_EMIT stateChanged(mState);
        handOn(*mouse);
        return false;
    }
    case QEvent::Wheel: {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        read(wheel->position(), wheel->buttons());
        Q_EMIT stateChanged(mState);
        Q_EMIT wheelTurned(mState, wheel->angleDelta().y());
        return false;
    }
    // The pointer left, or a modal box took it and may let it go elsewhere.
    // (The keyboard going to another window leaves the pointer where it is.)
    case QEvent::Leave:
        mState.over = false;
        Q_EMIT stateChanged(mState);
        return false;
    case QEvent::WindowBlocked:
        mState.over = false;
        Q_EMIT stateChanged(mState);
        [[fallthrough]];
    case QEvent::FocusOut:
        Q_EMIT interrupted();
        if (mCapture.cancel())
            Q_EMIT released(-1, -1);
        return false;
    case QEvent::KeyPress: return handleKey(static_cast<QKeyEvent *>(event));
    default: return false;
    }
}

void PicturePointer::read(QPointF position, Qt::MouseButtons buttons)
{
    // The pixel under the pointer, read on the device grid that the picture
    // is drawn on (picturebox.h), so that at a fractional scale it is the
    // pixel drawn where the pointer is, not a neighbour. The window's
    // coordinates are those of the top-level widget it shows.
    const DeviceGrid grid(mPicture->devicePixelRatio());
    const qreal windowRatio = mWindow->devicePixelRatio();
    const QPoint origin = mPicture->mapTo(mPicture->window(), QPoint(0, 0));
    mState.pixel = QPoint(picturePixelAt(position.x(), windowRatio, grid, origin.x()),
        picturePixelAt(position.y(), windowRatio, grid, origin.y()));
    mState.over = mPicture->isVisible() && mPicture->rect().contains(mState.pixel);
    mState.buttons = buttons;
}

bool PicturePointer::handleKey(QKeyEvent *key)
{
    // Offered unaccepted: a slot takes the key by accepting it. Qt's own
    // delivery to the focused control then gets the event as it came.
    const bool cameAccepted = key->isAccepted();
    key->ignore();
    Q_EMIT keyPressed(key);
    const bool taken = key->isAccepted();
    key->setAccepted(cameAccepted);
    return taken;
}

void PicturePointer::handOn(const QMouseEvent &mouse)
{
    const int X = toHandlerCoordinate(mState.pixel.x());
    const int Y = toHandlerCoordinate(mState.pixel.y());
    switch (mouse.type()) {
    case QEvent::MouseMove:
        if (mCapture.move(mState.over))
            Q_EMIT moved(X, Y);
        break;
    case QEvent::MouseButtonPress:
        // The second press of a double click arrives here as a press too;
        // Qt's extra MouseButtonDblClick that follows it is not a press of
        // its own, so it reaches no handler.
        if (mCapture.press(buttonOf(mouse.button()), mState.over))
            Q_EMIT pressed(X, Y);
        break;
    case QEvent::MouseButtonRelease:
        if (mCapture.release(buttonOf(mouse.button()), mState.over))
            Q_EMIT released(X, Y);
        break;
    default: break;
    }
}
