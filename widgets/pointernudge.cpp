// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "widgets/pointernudge.h"

#include "widgets/picturebox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <utility>

PointerNudge::PointerNudge(QWidget *picture, MovePointer movePointer, QObject *parent)
    : QObject(parent)
    , mPicture(picture)
    , mMovePointer(std::move(movePointer))
{
}

PicturePointerState PointerNudge::follow(PointerInput input, const PicturePointerState &state)
{
    if (!mHeld)
        return state;
    // A press or a release is told where the pointer really is; so is a move
    // onto another pixel. A wheel turn, or a move that did not leave the
    // pixel, keeps the one the keys moved to.
    const bool button
        = input == PointerInput::Press || input == PointerInput::Release || input == PointerInput::DoubleClick;
    if (button || !state.resting() || state.pixel != mFrom) {
        mHeld.reset();
        return state;
    }
    PicturePointerState seen = state;
    seen.pixel = *mHeld;
    return seen;
}

namespace {

// Whether the focused control keeps the arrow keys for its caret:
// - a single-line field only while it holds text that the user typed (or
//   pasted, or cut) since the program last wrote it: the program writes
//   with setText(), which leaves a field unmodified, and the fields it
//   writes as the probe moves (X, Y, the colour number) lend their arrows
//   to the picture in between;
// - an editable multi-line text (the copy log) whenever it has the focus:
//   the program only appends to it, so its caret and selection are always
//   the user's, and Up and Down move between its lines.
// A read-only text, a button or any other control lends them to the picture.
bool focusKeepsArrows()
{
    const QWidget *focus = QApplication::focusWidget();
    if (const auto *field = qobject_cast<const QLineEdit *>(focus))
        return field->isModified();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(focus))
        return !text->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(focus))
        return !text->isReadOnly();
    return false;
}

} // namespace

PointerNudge::Answer PointerNudge::offerKey(const QKeyEvent &key, const PicturePointerState &state)
{
    if (!mPicture || !state.resting())
        return {};
    const std::optional<QPoint> step = ArrowStep(key);
    if (!step || focusKeepsArrows())
        return {};
    // The key is the picture's now, even where the edge keeps the pixel,
    // which it does not leave.
    const QPoint from = mHeld.value_or(state.pixel);
    const QSize size = mPicture->size();
    const QPoint to(
        std::clamp(from.x() + step->x(), 0, size.width() - 1), std::clamp(from.y() + step->y(), 0, size.height() - 1));
    if (to == from)
        return { .taken = true, .probe = std::nullopt };
    if (!mHeld)
        mFrom = state.pixel;
    mHeld = to;
    if (movePointer(to))
        return { .taken = true, .probe = std::nullopt };
    return { .taken = true, .probe = to };
}

bool PointerNudge::movePointer(QPoint pixel) const
{
    // In the window's device pixels: Qt's QCursor::setPos takes whole
    // logical pixels, which at a fractional scale do not reach every device
    // pixel.
    return mMovePointer && mMovePointer(PictureGridOf(*mPicture).pointerDevicePixel(pixel));
}
