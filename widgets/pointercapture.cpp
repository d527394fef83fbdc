// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "widgets/pointercapture.h"

#include "widgets/picturebox.h"

#include <QMouseEvent>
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
    case QEvent::MouseButtonRelease: break;
    case QEvent::WindowBlocked:
    case QEvent::FocusOut:
        if (mCapture.cancel())
            Q_EMIT released(-1, -1);
        return false;
    default: return false;
    }

    const auto *mouse = static_cast<QMouseEvent *>(event);
    // The pixel under the pointer, read on the device grid that the picture
    // is drawn on (picturebox.h), so that at a fractional scale it is the
    // pixel drawn where the pointer is, not a neighbour. The window's
    // coordinates are those of the top-level widget it shows.
    const DeviceGrid grid(mPicture->devicePixelRatio());
    const qreal windowRatio = mWindow->devicePixelRatio();
    const QPoint origin = mPicture->mapTo(mPicture->window(), QPoint(0, 0));
    const QPoint pixel(picturePixelAt(mouse->position().x(), windowRatio, grid, origin.x()),
        picturePixelAt(mouse->position().y(), windowRatio, grid, origin.y()));
    const bool over = mPicture->isVisible() && mPicture->rect().contains(pixel);
    const int X = toHandlerCoordinate(pixel.x());
    const int Y = toHandlerCoordinate(pixel.y());

    switch (event->type()) {
    case QEvent::MouseMove:
        if (mCapture.move(over))
            Q_EMIT moved(X, Y);
        break;
    case QEvent::MouseButtonPress:
        // The second press of a double click arrives here as a press too;
        // Qt's extra MouseButtonDblClick that follows it is not a press of
        // its own, so it is not watched at all.
        if (mCapture.press(buttonOf(mouse->button()), over))
            Q_EMIT pressed(X, Y);
        break;
    case QEvent::MouseButtonRelease:
        if (mCapture.release(buttonOf(mouse->button()), over))
            Q_EMIT released(X, Y);
        break;
    default: break;
    }
    return false;
}
