// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "colourtools/screenpicker.h"

#include "colourtools/capturedcolourpicker.h"
#include "colourtools/currentcolour.h"
#include "colourtools/livecolourpicker.h"
#include "colourtools/portalcolourpicker.h"
#include "colourtools/recentcoloursmenu.h"
#include "platform/platform.h"
#include "widgets/errordisplay.h"
#include "widgets/flaglabel.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QWidget>

#include <utility>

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

namespace {

// The picker of the platform's way of picking.
ColourPicker *pickerFor(const Platform &platform, QWidget *window, QObject *parent)
{
    switch (platform.screenPick()) {
    case ScreenPick::Live: return new LiveColourPicker(platform, window, parent);
    case ScreenPick::Captured: return new CapturedColourPicker(platform, window, parent);
    case ScreenPick::Portal: return new PortalColourPicker(parent);
    case ScreenPick::None: break;
    }
    return nullptr;
}

} // namespace

ScreenPicker::ScreenPicker(
    const Platform &platform, Controls controls, RecentColoursMenu *recent, ErrorDisplay *errors, QObject *parent)
    : QObject(parent)
    , mControls(controls)
    , mRecent(recent)
    , mErrors(errors)
    , mPicker(pickerFor(platform, controls.window, this))
{
    // No control of the window uses Ctrl+Shift+P, so it reaches the window
    // whichever control has the focus.
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), controls.window);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &ScreenPicker::toggle);
    if (!mPicker)
        return;
    connect(mPicker, &ColourPicker::readinessChanged, this, &ScreenPicker::onReadinessChanged);
    connect(mPicker, &ColourPicker::refused, this, [this](const QString &why) {
        if (mErrors)
            mErrors->showMessage(why);
    });
    connect(mPicker, &ColourPicker::inputTaken, this, &ScreenPicker::inputTaken);
    connect(mPicker, &ColourPicker::previewed, this, [this](std::int32_t colour) {
        mPreviewed = true;
        if (mControls.caption)
            mControls.caption->setColourValue(colour);
    });
    connect(mPicker, &ColourPicker::ended, this, &ScreenPicker::onEnded);
}

void ScreenPicker::takeInputThrough(PicturePointer &reader)
{
    if (mPicker)
        mPicker->takeInputThrough(reader);
}

ScreenPicker::Entry ScreenPicker::entry() const
{
    if (!mPicker || mPicker->readiness() == ColourPicker::Readiness::Unavailable)
        return { pickText(), false, unavailableToolTip() };
    if (mPicker->isPicking() && mPicker->windowAnswersWhilePicking())
        return { cancelText(), true, {} };
    return { pickText(), true, {} };
}

void ScreenPicker::addEntryTo(QMenu *menu)
{
    if (mPicker)
        mPicker->findOut();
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
    if (mPicker && mPicker->isPicking() && mPicker->windowAnswersWhilePicking()) {
        mPicker->cancel();
        return;
    }
    start();
}

bool ScreenPicker::mayStart() const
{
    // A held button belongs to a press in progress (the picture's capture,
    // a field's selection drag).
    return mPicker && !mHeldBack && !mPicker->isPicking() && QGuiApplication::mouseButtons() == Qt::NoButton;
}

void ScreenPicker::start()
{
    if (!mayStart())
        return;
    switch (mPicker->readiness()) {
    case ColourPicker::Readiness::Unavailable: return;
    case ColourPicker::Readiness::Unknown:
        mStartWhenReady = true;
        mPicker->findOut();
        return;
    case ColourPicker::Readiness::Ready: break;
    }
    mCaptionBefore = mControls.caption ? mControls.caption->colourValue() : 0;
    mPreviewed = false;
    mPicker->start();
    refreshEntries();
}

void ScreenPicker::onReadinessChanged()
{
    const bool ready = mPicker->readiness() == ColourPicker::Readiness::Ready;
    const bool startNow = ready && std::exchange(mStartWhenReady, false);
    if (mPicker->readiness() == ColourPicker::Readiness::Unavailable)
        mStartWhenReady = false;
    refreshEntries();
    if (startNow)
        start();
}

void ScreenPicker::onEnded(std::optional<std::int32_t> colour)
{
    if (colour) {
        MakeColourCurrent(*colour, mRecent, mControls.colourNumber);
        Q_EMIT taken(*colour);
    } else if (mPreviewed && mControls.caption) {
        // Only a preview changed it: the window's own changes meanwhile stay.
        mControls.caption->setColourValue(mCaptionBefore);
    }
    refreshEntries();
}
