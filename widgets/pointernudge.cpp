// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "widgets/pointernudge.h"

#include "widgets/picturebox.h"
#include "widgets/pointercapture.h"
#include "platform/platform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <limits>

PointerNudge::PointerNudge(QWidget *picture, QWindow *window, QObject *parent)
    : QObject(parent)
    , mPicture(picture)
    , mWindow(window)
{
}

QPoint PointerNudge::target(QPoint from, QPoint direction, int step, QSize size)
{
    const QPoint to = from + direction * step;
    return { std::clamp(to.x(), 0, size.width() - 1), std::clamp(to.y(), 0, size.height() - 1) };
}

void PointerNudge::followPointer(const PicturePointerState &state)
{
    mPixel = state.pixel;
    mResting = state.over && state.buttons == Qt::NoButton;
}

namespace {

// Whether the focused control is a field holding text that the user typed
// (or pasted, or cut) since the program last wrote it: the program writes
// with setText(), which leaves a field unmodified.
bool typingInFocusedField()
{
    const auto *field = qobject_cast<const QLineEdit *>(QApplication::focusWidget());
    return field && field->isModified();
}

} // namespace

void PointerNudge::offerKey(QKeyEvent *key)
{
    if (!mPicture)
        return;
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)
        return;
    const int step = modifiers == Qt::ShiftModifier ? 10 : 1;
    QPoint direction;
    switch (key->key()) {
    case Qt::Key_Left: direction = { -1, 0 }; break;
    case Qt::Key_Right: direction = { 1, 0 }; break;
    case Qt::Key_Up: direction = { 0, -1 }; break;
    case Qt::Key_Down: direction = { 0, 1 }; break;
    default: return;
    }
    if (!typingInFocusedField() && nudge(direction, step))
        key->accept();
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
    return mWindow && Platform::ofApplication().movePointer(*mWindow, QPoint(x, y));
}
