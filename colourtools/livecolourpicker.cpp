// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "colourtools/livecolourpicker.h"

#include "platform/platform.h"
#include "widgets/pointercapture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

QString LiveColourPicker::inputHeldMessage()
{
    return tr("Cannot pick from the screen: another program holds the pointer or the keyboard.");
}

LiveColourPicker::LiveColourPicker(const Platform &platform, QWidget *window, QObject *parent)
    : ColourPicker(parent)
    , mPlatform(platform)
    , mWindow(window)
{
}

LiveColourPicker::~LiveColourPicker()
{
    // The pointer and the keyboard are not left held by a window that goes.
    if (mState != State::Off) {
        holdInput(false);
        QGuiApplication::restoreOverrideCursor();
        qApp->removeEventFilter(this);
    }
}

void LiveColourPicker::takeInputThrough(PicturePointer &reader)
{
    reader.setInputTaker(this);
}

bool LiveColourPicker::holdInput(bool hold) const
{
    // The native window is looked up now: it may have been made since.
    QWindow *native = mWindow ? mWindow->windowHandle() : nullptr;
    return native && mPlatform.holdInput(*native, hold);
}

std::optional<std::int32_t> LiveColourPicker::colourUnderPointer() const
{
    const QWindow *native = mWindow ? mWindow->windowHandle() : nullptr;
    return native ? mPlatform.screenColourUnderPointer(*native) : std::nullopt;
}

void LiveColourPicker::start()
{
    if (mState != State::Off)
        return;
    if (!holdInput(true)) {
        Q_EMIT refused(inputHeldMessage());
        return;
    }
    mState = State::On;
    mChosen.reset();
    mEndingButton = Qt::NoButton;
    // Shown over every window while the pointer is held: the pointer shows
    // the holding window's cursor wherever it goes.
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    qApp->installEventFilter(this);
    Q_EMIT inputTaken();
    preview();
}

void LiveColourPicker::preview()
{
    if (const std::optional<std::int32_t> colour = colourUnderPointer())
        Q_EMIT previewed(*colour);
}

bool LiveColourPicker::take(QEvent *event, PointerInput input, const PicturePointerState &state)
{
    // The button that ends the pick is up, and its release was not seen
    // (another program took the pointer meanwhile): the pick ends now.
    if (mState == State::Ending && !state.buttons.testFlag(mEndingButton)
        && (input == PointerInput::Move || input == PointerInput::Press)) {
        finish(mChosen);
        return true;
    }
    switch (input) {
    case PointerInput::Move:
        if (mState == State::On)
            preview();
        return true;
    case PointerInput::Press: {
        if (mState != State::On)
            return true;
        const Qt::MouseButton button = static_cast<const QMouseEvent *>(event)->button();
        if (button != Qt::LeftButton && button != Qt::RightButton)
            return true;
        mChosen = button == Qt::LeftButton ? colourUnderPointer() : std::nullopt;
        mEndingButton = button;
        mState = State::Ending;
        return true;
    }
    case PointerInput::Release:
        if (mState == State::Ending && static_cast<const QMouseEvent *>(event)->button() == mEndingButton)
            finish(mChosen);
        return true;
    case PointerInput::DoubleClick:
    case PointerInput::Wheel: return true;
    case PointerInput::Key: {
        if (mState != State::On)
            return true;
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (key->matches(QKeySequence::Cancel)) {
            finish(std::nullopt);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            finish(colourUnderPointer());
            return true;
        }
        // The pointer's move comes back as a motion event, which previews.
        if (const std::optional<QPoint> step = ArrowStep(*key))
            mPlatform.movePointerBy(*step);
        return true;
    }
    case PointerInput::Blocked:
        // A modal box took the window: the pick cannot go on.
        finish(std::nullopt);
        return false;
    case PointerInput::Leave:
    case PointerInput::KeyboardLost:
        // Not input: Qt's own handling goes on.
        return false;
    }
    return true;
}

void LiveColourPicker::finish(std::optional<std::int32_t> colour)
{
    if (mState == State::Off)
        return;
    // Undone in the mirror order of start().
    mState = State::Off;
    qApp->removeEventFilter(this);
    QGuiApplication::restoreOverrideCursor();
    holdInput(false);
    // The colour taken shows last, even where the screen changed under the
    // pointer since its last move.
    if (colour)
        Q_EMIT previewed(*colour);
    Q_EMIT ended(colour);
}

bool LiveColourPicker::eventFilter(QObject *watched, QEvent *event)
{
    // A shortcut fires before its key reaches any window unless the focused
    // object claims the key: every key is the pick's while it runs.
    if (mState != State::Off && event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
