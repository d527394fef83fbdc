// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "colourtools/livecolourpicker.h"

#include "pixels/screensample.h"
#include "platform/platform.h"
#include "widgets/pointercapture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <span>

namespace {

constexpr int LargestSample = 31;

// The monitor holding `point`, else the nearest.
std::optional<ScreenMonitor> monitorAt(const std::vector<ScreenMonitor> &monitors, QPoint point)
{
    std::optional<ScreenMonitor> nearest;
    qint64 nearestDistance = 0;
    for (const ScreenMonitor &monitor : monitors) {
        if (monitor.area.contains(point))
            return monitor;
        const qint64 distance = SquaredDistanceTo(monitor.area, point);
        if (!nearest || distance < nearestDistance) {
            nearest = monitor;
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace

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

void LiveColourPicker::readProfileOf(const ScreenMonitor &monitor)
{
    mProfileMonitor = monitor;
    mProfile.reset();
    mProfileName.clear();
    mProfileState = ScreenSight::Profile::None;
    const QWindow *native = mWindow ? mWindow->windowHandle() : nullptr;
    if (!native)
        return;
    const PublishedProfile published = mPlatform.monitorProfile(*native, monitor, DisplayProfile::LargestProfile);
    switch (published.kind) {
    case PublishedProfile::Kind::None: return;
    case PublishedProfile::Kind::TooLarge: mProfileState = ScreenSight::Profile::Unreadable; return;
    case PublishedProfile::Kind::Read: break;
    }
    DisplayProfileReading reading = DisplayProfile::Read(published.bytes);
    if (!reading.profile) {
        mProfileState = ScreenSight::Profile::Unreadable;
        return;
    }
    mProfile = std::move(reading.profile);
    mProfileName = mProfile->description();
    mProfileState = ScreenSight::Profile::Applied;
}

std::optional<ScreenSight> LiveColourPicker::look()
{
    const QWindow *native = mWindow ? mWindow->windowHandle() : nullptr;
    if (!native)
        return std::nullopt;
    // What the magnifier shows, and nothing more: it stands beside that.
    const int side = ScreenMagnifier::PixelsAcross(mCell, mSampleSide);
    const std::optional<ScreenPixels> read = mPlatform.screenAroundPointer(*native, side);
    if (!read || read->side != side || read->pixels.size() != std::size_t(side) * std::size_t(side))
        return std::nullopt;
    ScreenSight sight;
    sight.hotspot = read->hotspot;
    sight.side = read->side;
    sight.sampleSide = std::min(mSampleSide, read->side);
    const std::optional<ScreenMonitor> monitor = monitorAt(mMonitors, read->hotspot);
    if (monitor) {
        sight.monitor = monitor->area;
        if (mProfileMonitor != monitor)
            readProfileOf(*monitor);
    }

    // A pixel counts where it was read and lies on a monitor (the desktop
    // may hold places no monitor shows).
    ScreenPatch patch;
    patch.side = read->side;
    patch.pixels = read->pixels;
    patch.shown.assign(read->pixels.size(), 0);
    sight.pixels.assign(read->pixels.size(), std::nullopt);
    const int half = read->side / 2;
    for (int row = 0; row < read->side; ++row) {
        for (int column = 0; column < read->side; ++column) {
            const std::size_t at = std::size_t(row) * std::size_t(read->side) + std::size_t(column);
            const QPoint place = read->hotspot + QPoint(column - half, row - half);
            const bool onMonitor = mMonitors.empty()
                || std::any_of(
                    mMonitors.begin(), mMonitors.end(), [&](const ScreenMonitor &m) { return m.area.contains(place); });
            if (read->pixels[at] == NoPixel || !onMonitor)
                continue;
            patch.shown[at] = 1;
            sight.pixels[at] = read->pixels[at];
        }
    }
    // The hotspot off every monitor: nothing of a profile applies.
    const bool onProfiled = monitor && monitor->area.contains(read->hotspot);
    sight.profile = onProfiled ? mProfileState : ScreenSight::Profile::None;
    sight.profileName = mProfileName;
    sight.screen = SampleMean(patch, sight.sampleSide, nullptr);
    sight.taken = onProfiled && mProfile ? SampleMean(patch, sight.sampleSide, &*mProfile) : sight.screen;
    return sight;
}

std::optional<std::int32_t> LiveColourPicker::colourUnderPointer(Qt::KeyboardModifiers modifiers)
{
    const std::optional<ScreenSight> sight = look();
    if (!sight)
        return std::nullopt;
    return modifiers.testFlag(Qt::ShiftModifier) ? sight->screen : sight->taken;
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
    mWheel = 0;
    // The monitors and their profiles as they are now: a colour manager may
    // have set another profile since the last pick.
    if (const QWindow *native = mWindow ? mWindow->windowHandle() : nullptr)
        mMonitors = mPlatform.screenMonitors(*native);
    mProfileMonitor.reset();
    // Shown over every window while the pointer is held: the pointer shows
    // the holding window's cursor wherever it goes.
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    qApp->installEventFilter(this);
    Q_EMIT inputTaken();
    preview();
}

void LiveColourPicker::preview()
{
    const std::optional<ScreenSight> sight = look();
    if (!sight)
        return;
    showMagnifier(*sight);
    if (sight->taken)
        Q_EMIT previewed(*sight->taken);
}

void LiveColourPicker::showMagnifier(const ScreenSight &sight)
{
    QScreen *screen = ScreenAtDevicePoint(sight.hotspot);
    if (mMagnifier && mMagnifier->screen() != screen)
        mMagnifier.reset();
    if (!mMagnifier) {
        mMagnifier = std::make_unique<ScreenMagnifier>(mCell);
        if (screen)
            mMagnifier->setScreen(screen);
    }
    mMagnifier->showSight(sight, screen);
}

void LiveColourPicker::resample(int grow)
{
    mSampleSide = std::clamp(mSampleSide + 2 * grow, 1, LargestSample);
    preview();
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
        mChosen = button == Qt::LeftButton ? colourUnderPointer(static_cast<const QMouseEvent *>(event)->modifiers())
                                           : std::nullopt;
        mEndingButton = button;
        mState = State::Ending;
        return true;
    }
    case PointerInput::Release:
        if (mState == State::Ending && static_cast<const QMouseEvent *>(event)->button() == mEndingButton)
            finish(mChosen);
        return true;
    case PointerInput::DoubleClick: return true;
    case PointerInput::Wheel: {
        if (mState != State::On)
            return true;
        const int steps = WholeNotches(mWheel, static_cast<const QWheelEvent *>(event)->angleDelta().y());
        if (steps != 0) {
            mCell = ScreenMagnifier::Zoomed(mCell, steps);
            if (mMagnifier)
                mMagnifier->setCellSize(mCell);
            preview();
        }
        return true;
    }
    case PointerInput::Key: {
        if (mState != State::On)
            return true;
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (key->matches(QKeySequence::Cancel)) {
            finish(std::nullopt);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            finish(colourUnderPointer(key->modifiers()));
            return true;
        }
        if (const int grow = SampleSizeStep(*key); grow != 0) {
            resample(grow);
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
    // Gone, not hidden: Qt lists a hidden window to screen readers still.
    mMagnifier.reset();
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
