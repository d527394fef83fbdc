#include "widgets/pointernudge.h"

#include "widgets/picturebox.h"
#include "widgets/pointercapture.h"
#include "widgets/x11.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <limits>

PointerNudge::PointerNudge(QWidget *picture, QWindow *window, QObject *parent)
    : QObject(parent)
    , mPicture(picture)
    , mWindow(window)
{
    window->installEventFilter(this);
}

QPoint PointerNudge::target(QPoint from, QPoint direction, int step, QSize size)
{
    const QPoint to = from + direction * step;
    return { std::clamp(to.x(), 0, size.width() - 1), std::clamp(to.y(), 0, size.height() - 1) };
}

bool PointerNudge::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != mWindow || !mPicture)
        return false;

    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        // The pixel under the pointer, read as the picture's pointer rules
        // read it (pointercapture.h).
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const DeviceGrid grid(mPicture->devicePixelRatio());
        const qreal windowRatio = mWindow->devicePixelRatio();
        const QPoint origin = mPicture->mapTo(mPicture->window(), QPoint(0, 0));
        mPixel = QPoint(PicturePointer::picturePixelAt(mouse->position().x(), windowRatio, grid, origin.x()),
            PicturePointer::picturePixelAt(mouse->position().y(), windowRatio, grid, origin.y()));
        mResting = mouse->buttons() == Qt::NoButton && mPicture->isVisible() && mPicture->rect().contains(mPixel);
        return false;
    }
    // The pointer left, or a modal box took it and may let it go elsewhere.
    // (The keyboard going to another window leaves the pointer where it is.)
    case QEvent::Leave:
    case QEvent::WindowBlocked: mResting = false; return false;
    case QEvent::KeyPress: break;
    default: return false;
    }

    const auto *key = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)
        return false;
    const int step = modifiers == Qt::ShiftModifier ? 10 : 1;
    switch (key->key()) {
    case Qt::Key_Left: return nudge({ -1, 0 }, step);
    case Qt::Key_Right: return nudge({ 1, 0 }, step);
    case Qt::Key_Up: return nudge({ 0, -1 }, step);
    case Qt::Key_Down: return nudge({ 0, 1 }, step);
    default: return false;
    }
}

bool PointerNudge::nudge(QPoint direction, int step)
{
    if (!mResting || QGuiApplication::mouseButtons() != Qt::NoButton)
        return false;
    // The key is the picture's now, even where the edge keeps the pixel.
    const QPoint to = target(mPixel, direction, step, mPicture->size());
    if (to == mPixel)
        return true;
    mPixel = to;
    if (!movePointer(to))
        Q_EMIT probed(to.x(), to.y());
    return true;
}

bool PointerNudge::movePointer(QPoint pixel) const
{
    // The run of device pixels that the picture pixel covers in the window,
    // along each axis, and its middle one.
    const DeviceGrid grid(mPicture->devicePixelRatio());
    const QPoint origin = mPicture->mapTo(mPicture->window(), QPoint(0, 0)) + pixel;
    const auto middle = [&grid](int logical) { return (grid.edge(logical) + grid.edge(logical + 1) - 1) / 2; };
    const int x = middle(origin.x());
    const int y = middle(origin.y());
    constexpr int Limit = std::numeric_limits<std::int16_t>::max();
    if (x < 0 || y < 0 || x > Limit || y > Limit)
        return false;
    // Relative to the window itself, in the server's own pixels: Qt's
    // QCursor::setPos takes whole logical pixels, which at a fractional scale
    // do not reach every device pixel.
    return X11::WarpPointer(mWindow, QPoint(x, y));
}
