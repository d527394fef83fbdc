// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "widgets/screenpicker.h"

#include "platform/portalcolourpick.h"
#include "values/integertext.h"
#include "widgets/errordisplay.h"
#include "widgets/fields.h"
#include "widgets/flaglabel.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QWidget>
#include <QWindow>

#include <utility>

ScreenAccess ScreenAccessOf(const Platform &platform, QWidget *window)
{
    ScreenAccess access;
    access.mode = platform.screenPick();
    if (access.mode != ScreenPick::Live)
        return access;
    const QPointer<QWidget> top(window);
    const Platform *on = &platform;
    const auto native = [top]() -> QWindow * { return top ? top->windowHandle() : nullptr; };
    access.holdInput = [native, on](bool hold) {
        QWindow *w = native();
        if (!w)
            return false;
        if (!hold) {
            w->setKeyboardGrabEnabled(false);
            w->setMouseGrabEnabled(false);
            return true;
        }
        if (on->pointerHeldElsewhere(*w) || !w->setMouseGrabEnabled(true))
            return false;
        if (w->setKeyboardGrabEnabled(true))
            return true;
        w->setMouseGrabEnabled(false);
        return false;
    };
    access.colourUnderPointer = [native, on]() -> std::optional<std::int32_t> {
        QWindow *w = native();
        return w ? on->screenColourUnderPointer(*w) : std::nullopt;
    };
    access.movePointerBy = [on](QPoint step) { return on->movePointerBy(step); };
    return access;
}

QString ScreenPicker::pickText()
{
    return tr("Pick from Screen\u2026");
}

QString ScreenPicker::cancelText()
{
    return tr("Cancel Pick from Screen");
}

QString ScreenPicker::unavailableToolTip()
{
    return tr("Picking from the screen needs a desktop portal (xdg-desktop-portal) with a colour picker.");
}

QString ScreenPicker::inputHeldMessage()
{
    return tr("Cannot pick from the screen: another program holds the pointer or the keyboard.");
}

ScreenPicker::ScreenPicker(FlagLabel *caption, QLineEdit *colourNumber, QWidget *window, ScreenAccess access,
    PortalColourPick *portal, ErrorDisplay *errors, QObject *parent)
    : QObject(parent)
    , mCaption(caption)
    , mColourNumber(colourNumber)
    , mAccess(std::move(access))
    , mErrors(errors)
{
    // No control of the window uses Ctrl+Shift+P, so it reaches the window
    // whichever control has the focus.
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), window);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &ScreenPicker::toggle);
    usePortal(portal);
}

void ScreenPicker::usePortal(PortalColourPick *portal)
{
    if (mPortal)
        mPortal->disconnect(this);
    mPortal = portal;
    mStartWhenKnown = false;
    if (!mPortal)
        return;
    connect(mPortal, &PortalColourPick::availabilityKnown, this, &ScreenPicker::onAvailabilityKnown);
    connect(mPortal, &PortalColourPick::picked, this, &ScreenPicker::write);
    connect(mPortal, &PortalColourPick::ended, this, &ScreenPicker::refreshEntries);
}

ScreenPicker::~ScreenPicker()
{
    // The pointer and the keyboard are not left held by a window that goes.
    if (mLive != Live::Off) {
        if (mAccess.holdInput)
            mAccess.holdInput(false);
        QGuiApplication::restoreOverrideCursor();
        qApp->removeEventFilter(this);
    }
}

bool ScreenPicker::isPicking() const
{
    return mLive != Live::Off || (mPortal && mPortal->isPicking());
}

ScreenPicker::Entry ScreenPicker::entry() const
{
    Entry unavailable { pickText(), false, unavailableToolTip() };
    switch (mAccess.mode) {
    case ScreenPick::Live: return { pickText(), true, {} };
    case ScreenPick::None: return unavailable;
    case ScreenPick::Portal: break;
    }
    if (!mPortal || mPortal->availability() == PortalColourPick::Availability::None)
        return unavailable;
    if (mPortal->isPicking())
        return { cancelText(), true, {} };
    return { pickText(), true, {} };
}

void ScreenPicker::addEntryTo(QMenu *menu)
{
    if (mAccess.mode == ScreenPick::Portal && mPortal)
        mPortal->askAvailability();
    // A disabled entry says why in its tooltip, which a menu shows only when
    // told to.
    menu->setToolTipsVisible(true);
    QAction *action = menu->addAction(QString());
    // The menu has closed when its entry is triggered, and its hold on the
    // pointer goes as the event loop runs on: a live pick takes the pointer
    // after that.
    connect(action, &QAction::triggered, this, &ScreenPicker::toggle, Qt::QueuedConnection);
    mEntries.append(action);
    refreshEntries();
}

void ScreenPicker::refreshEntries()
{
    const Entry now = entry();
    // The entries of menus that have closed are gone.
    mEntries.removeIf([](const QPointer<QAction> &held) { return held.isNull(); });
    for (const QPointer<QAction> &action : std::as_const(mEntries)) {
        action->setText(now.text);
        action->setEnabled(now.enabled);
        action->setToolTip(now.toolTip);
    }
}

void ScreenPicker::toggle()
{
    if (mPortal && mPortal->isPicking()) {
        mPortal->cancel();
        return;
    }
    start();
}

bool ScreenPicker::mayStart() const
{
    // A held button belongs to a press in progress (the picture's capture,
    // a field's selection drag).
    return !mHeldBack && !isPicking() && QGuiApplication::mouseButtons() == Qt::NoButton;
}

void ScreenPicker::start()
{
    if (!mayStart())
        return;
    switch (mAccess.mode) {
    case ScreenPick::Live: startLive(); return;
    case ScreenPick::Portal: startPortal(); return;
    case ScreenPick::None: return;
    }
}

void ScreenPicker::startLive()
{
    if (!mAccess.holdInput || !mAccess.holdInput(true)) {
        if (mErrors)
            mErrors->showMessage(inputHeldMessage());
        return;
    }
    mLive = Live::On;
    mCaptionBefore = mCaption ? mCaption->colourValue() : 0;
    mChosen.reset();
    mEndingButton = Qt::NoButton;
    // Shown over every window while the pointer is held: the pointer shows
    // the holding window's cursor wherever it goes.
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    qApp->installEventFilter(this);
    Q_EMIT started();
    preview();
}

void ScreenPicker::startPortal()
{
    if (!mPortal)
        return;
    switch (mPortal->availability()) {
    case PortalColourPick::Availability::None: return;
    case PortalColourPick::Availability::Unknown:
    case PortalColourPick::Availability::Asking:
        mStartWhenKnown = true;
        mPortal->askAvailability();
        return;
    case PortalColourPick::Availability::Available: break;
    }
    mPortal->start();
    refreshEntries();
}

void ScreenPicker::onAvailabilityKnown(bool available)
{
    const bool startNow = available && std::exchange(mStartWhenKnown, false);
    if (!available)
        mStartWhenKnown = false;
    refreshEntries();
    if (startNow)
        start();
}

void ScreenPicker::preview()
{
    if (!mCaption || !mAccess.colourUnderPointer)
        return;
    if (const std::optional<std::int32_t> colour = mAccess.colourUnderPointer())
        mCaption->setColourValue(*colour);
}

bool ScreenPicker::take(QEvent *event, PointerInput input, const PicturePointerState &state)
{
    // The button that ends the pick is up, and its release was not seen
    // (another program took the pointer meanwhile): the pick ends now.
    if (mLive == Live::Ending && !state.buttons.testFlag(mEndingButton)
        && (input == PointerInput::Move || input == PointerInput::Press)) {
        finishLive(mChosen);
        return true;
    }
    switch (input) {
    case PointerInput::Move:
        if (mLive == Live::On)
            preview();
        return true;
    case PointerInput::Press: {
        if (mLive != Live::On)
            return true;
        const Qt::MouseButton button = static_cast<const QMouseEvent *>(event)->button();
        if (button != Qt::LeftButton && button != Qt::RightButton)
            return true;
        mChosen = button == Qt::LeftButton && mAccess.colourUnderPointer ? mAccess.colourUnderPointer() : std::nullopt;
        mEndingButton = button;
        mLive = Live::Ending;
        return true;
    }
    case PointerInput::Release:
        if (mLive == Live::Ending && static_cast<const QMouseEvent *>(event)->button() == mEndingButton)
            finishLive(mChosen);
        return true;
    case PointerInput::DoubleClick:
    case PointerInput::Wheel: return true;
    case PointerInput::Key: {
        if (mLive != Live::On)
            return true;
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (key->matches(QKeySequence::Cancel)) {
            finishLive(std::nullopt);
            return true;
        }
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const int step = modifiers == Qt::ShiftModifier ? 10 : 1;
        QPoint direction;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            finishLive(mAccess.colourUnderPointer ? mAccess.colourUnderPointer() : std::nullopt);
            return true;
        case Qt::Key_Left: direction = { -1, 0 }; break;
        case Qt::Key_Right: direction = { 1, 0 }; break;
        case Qt::Key_Up: direction = { 0, -1 }; break;
        case Qt::Key_Down: direction = { 0, 1 }; break;
        default: return true;
        }
        // The pointer's move comes back as a motion event, which previews.
        if ((modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) && mAccess.movePointerBy)
            mAccess.movePointerBy(direction * step);
        return true;
    }
    case PointerInput::Blocked:
        // A modal box took the window: the pick cannot go on.
        finishLive(std::nullopt);
        return false;
    case PointerInput::Leave:
    case PointerInput::KeyboardLost:
        // Not input: Qt's own handling goes on.
        return false;
    }
    return true;
}

void ScreenPicker::finishLive(std::optional<std::int32_t> colour)
{
    if (mLive == Live::Off)
        return;
    mLive = Live::Off;
    if (mAccess.holdInput)
        mAccess.holdInput(false);
    QGuiApplication::restoreOverrideCursor();
    qApp->removeEventFilter(this);
    if (colour)
        write(*colour);
    else if (mCaption)
        mCaption->setColourValue(mCaptionBefore);
}

void ScreenPicker::write(std::int32_t colour)
{
    // As the probe writes a colour: the caption, then the colour number,
    // whose change runs the field's handler inside the write.
    if (mCaption)
        mCaption->setColourValue(colour);
    if (mColourNumber)
        WriteField(mColourNumber, IntegerText(colour));
    Q_EMIT taken(colour);
}

bool ScreenPicker::eventFilter(QObject *watched, QEvent *event)
{
    // A shortcut fires before its key reaches any window unless the focused
    // object claims the key: every key is the pick's while it runs.
    if (mLive != Live::Off && event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
