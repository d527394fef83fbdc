// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "colourtools/capturedcolourpicker.h"

#include "colourtools/capturewindow.h"
#include "pixels/screensample.h"
#include "platform/platform.h"
#include "widgets/pointerinput.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

constexpr int LargestSample = 31;

// The program's screen showing `output`: the one of its name, else the one
// at its place (a compositor without xdg-output names its outputs late).
QScreen *screenOf(const CapturedOutput &output)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    auto found = std::find_if(screens.begin(), screens.end(),
        [&](const QScreen *screen) { return !output.name.isEmpty() && screen->name() == output.name; });
    if (found == screens.end())
        found = std::find_if(screens.begin(), screens.end(),
            [&](const QScreen *screen) { return screen->geometry() == output.logical; });
    return found == screens.end() ? nullptr : *found;
}

} // namespace

QString CapturedColourPicker::cannotPickMessage(const QString &why)
{
    return tr("Cannot pick from the screen. %1").arg(why);
}

QString CapturedColourPicker::outputGoneMessage(const QString &outputName)
{
    return tr("The output %1 went away during the pick: no colour was taken.").arg(outputName);
}

CapturedColourPicker::CapturedColourPicker(const Platform &platform, QWidget *window, QObject *parent)
    : ColourPicker(parent)
    , mPlatform(platform)
    , mWindow(window)
{
    // Told for every screen, picking or not; it does nothing unless a copy
    // of that screen is shown.
    connect(qApp, &QGuiApplication::screenRemoved, this, &CapturedColourPicker::onScreenRemoved);
}

CapturedColourPicker::~CapturedColourPicker()
{
    if (mState != State::Off) {
        qApp->removeEventFilter(this);
        mWindows.clear();
    }
}

std::vector<CaptureWindow *> CapturedColourPicker::windows() const
{
    std::vector<CaptureWindow *> shown(mWindows.size());
    std::transform(mWindows.begin(), mWindows.end(), shown.begin(),
        [](const std::unique_ptr<CaptureWindow> &window) { return window.get(); });
    return shown;
}

void CapturedColourPicker::start()
{
    if (mState != State::Off)
        return;
    OutputCaptures captures = mPlatform.captureOutputs(CaptureLimit);
    if (captures.outcome != OutputCaptures::Outcome::Captured) {
        Q_EMIT refused(cannotPickMessage(captures.message));
        return;
    }
    for (CapturedOutput &output : captures.outputs) {
        QScreen *screen = screenOf(output);
        if (!screen)
            continue;
        mWindows.push_back(std::make_unique<CaptureWindow>(std::move(output), screen));
    }
    if (mWindows.empty()) {
        Q_EMIT refused(cannotPickMessage(tr("No output the compositor copied is a screen the program knows.")));
        return;
    }
    mState = State::On;
    mAt = nullptr;
    mChosen.reset();
    mEndingButton = Qt::NoButton;
    mWheel = 0;
    // Every key is the pick's while it runs, and no shortcut fires.
    qApp->installEventFilter(this);
    for (const std::unique_ptr<CaptureWindow> &window : mWindows)
        window->showFullScreen();
    Q_EMIT inputTaken();
}

std::optional<ScreenSight> CapturedColourPicker::look() const
{
    if (!mAt)
        return std::nullopt;
    const CapturedOutput &output = mAt->output();
    const int side = ScreenMagnifier::PixelsAcross(mCell, mSampleSide);
    const int half = side / 2;
    ScreenSight sight;
    sight.hotspot = mHotspot;
    sight.monitor = QRect(QPoint(0, 0), output.device);
    sight.side = side;
    sight.sampleSide = mSampleSide;
    sight.pixels.assign(std::size_t(side) * std::size_t(side), std::nullopt);
    ScreenPatch patch;
    patch.side = side;
    patch.pixels.assign(sight.pixels.size(), NoPixel);
    patch.shown.assign(sight.pixels.size(), 0);
    // Only this output's pixels count: the copy of another output is
    // another picture, which may lie elsewhere or at another scale.
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            const QPoint place = mHotspot + QPoint(column - half, row - half);
            if (!sight.monitor.contains(place))
                continue;
            const std::size_t at = patch.index(column, row);
            patch.pixels[at] = output.pixel(place);
            patch.shown[at] = 1;
            sight.pixels[at] = patch.pixels[at];
        }
    }
    sight.screen = SampleMean(patch, sight.sampleSide, nullptr);
    sight.taken = sight.screen;
    return sight;
}

void CapturedColourPicker::preview()
{
    const std::optional<ScreenSight> sight = look();
    if (!sight)
        return;
    // One magnifier shows, in the window holding the hotspot.
    for (const std::unique_ptr<CaptureWindow> &window : mWindows) {
        if (window.get() != mAt && window->magnifier())
            window->magnifier()->hide();
    }
    mAt->showSight(*sight, mCell);
    if (sight->taken)
        Q_EMIT previewed(*sight->taken);
}

void CapturedColourPicker::pointAt(CaptureWindow *window, QPointF local)
{
    const std::optional<QPoint> pixel = window->devicePixelAt(local);
    if (!pixel)
        return;
    if (mAt == window && mHotspot == *pixel)
        return;
    mAt = window;
    mHotspot = *pixel;
    preview();
}

void CapturedColourPicker::stepBy(QPoint step)
{
    if (!mAt)
        return;
    const QSize device = mAt->output().device;
    mHotspot = QPoint(std::clamp(mHotspot.x() + step.x(), 0, device.width() - 1),
        std::clamp(mHotspot.y() + step.y(), 0, device.height() - 1));
    preview();
}

void CapturedColourPicker::resample(int grow)
{
    mSampleSide = std::clamp(mSampleSide + 2 * grow, 1, LargestSample);
    preview();
}

bool CapturedColourPicker::take(CaptureWindow *window, QEvent *event)
{
    // Places are read from the window's own point of view (scenePosition()):
    // Qt hands a widget its pointer's place rounded to whole logical pixels,
    // which at a scale above 1 is not the device pixel under the pointer.
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        // The button that ends the pick is up, and its release was not seen.
        if (mState == State::Ending && !mouse->buttons().testFlag(mEndingButton)) {
            finish(mChosen);
            return true;
        }
        if (mState == State::On)
            pointAt(window, mouse->scenePosition());
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (mState != State::On)
            return true;
        const auto *mouse = static_cast<const QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton && mouse->button() != Qt::RightButton)
            return true;
        std::optional<std::int32_t> chosen;
        if (mouse->button() == Qt::LeftButton) {
            // Where the press is, whatever arrow keys moved the hotspot to.
            mAt = nullptr;
            pointAt(window, mouse->scenePosition());
            if (const std::optional<ScreenSight> sight = look())
                chosen = sight->taken;
        }
        mChosen = chosen;
        mEndingButton = mouse->button();
        mState = State::Ending;
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (mState == State::Ending && static_cast<const QMouseEvent *>(event)->button() == mEndingButton)
            finish(mChosen);
        return true;
    case QEvent::Wheel: {
        if (mState != State::On)
            return true;
        const int steps = WholeNotches(mWheel, static_cast<const QWheelEvent *>(event)->angleDelta().y());
        if (steps != 0) {
            mCell = ScreenMagnifier::Zoomed(mCell, steps);
            preview();
        }
        return true;
    }
    case QEvent::Close:
        // The compositor, or the desktop's user, closed a copy.
        finish(std::nullopt);
        return true;
    case QEvent::WindowBlocked:
        // A modal box took the program: the pick cannot go on.
        finish(std::nullopt);
        return false;
    default: return false;
    }
}

bool CapturedColourPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (mState == State::Off)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // A shortcut fires before its key reaches any window unless the
        // focused object claims the key.
        event->accept();
        return true;
    case QEvent::KeyPress: {
        // The first widget a key reaches is the focused one: the key is the
        // pick's, whichever window of the program has the keyboard.
        if (!watched->isWidgetType())
            return false;
        if (mState != State::On)
            return true;
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (key->matches(QKeySequence::Cancel)) {
            finish(std::nullopt);
        } else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (const std::optional<ScreenSight> sight = look())
                finish(sight->taken);
        } else if (const int grow = SampleSizeStep(*key); grow != 0) {
            resample(grow);
        } else if (const std::optional<QPoint> step = ArrowStep(*key)) {
            stepBy(*step);
        }
        return true;
    }
    case QEvent::KeyRelease: return watched->isWidgetType();
    default: break;
    }
    // The pointer entering a copy is told its place by the native window:
    // the window's widget is told it in whole logical pixels.
    if (event->type() == QEvent::Enter) {
        const auto entered
            = std::find_if(mWindows.begin(), mWindows.end(), [watched](const std::unique_ptr<CaptureWindow> &window) {
                  return watched == static_cast<const QObject *>(window->windowHandle());
              });
        if (entered != mWindows.end() && mState == State::On)
            pointAt(entered->get(), static_cast<const QEnterEvent *>(event)->position());
        return false;
    }
    const auto copy = std::find_if(mWindows.begin(), mWindows.end(),
        [watched](const std::unique_ptr<CaptureWindow> &window) { return watched == window.get(); });
    return copy == mWindows.end() ? QObject::eventFilter(watched, event) : take(copy->get(), event);
}

void CapturedColourPicker::onScreenRemoved(QScreen *screen)
{
    if (mState == State::Off)
        return;
    const auto gone = std::find_if(mWindows.begin(), mWindows.end(),
        [screen](const std::unique_ptr<CaptureWindow> &window) { return window->shownScreen() == screen; });
    if (gone != mWindows.end())
        finish(std::nullopt, outputGoneMessage((*gone)->output().name));
}

void CapturedColourPicker::finish(std::optional<std::int32_t> colour, const QString &message)
{
    if (mState == State::Off)
        return;
    mState = State::Off;
    qApp->removeEventFilter(this);
    // Hidden now, so that the screen is live again, and gone once the event
    // loop runs on: the pick may end inside a copy's own event, and Qt lists
    // a hidden window to screen readers still.
    mAt = nullptr;
    for (std::unique_ptr<CaptureWindow> &window : mWindows) {
        window->hide();
        window.release()->deleteLater();
    }
    mWindows.clear();
    // Only a request: where the keyboard goes now is the compositor's choice.
    if (mWindow)
        mWindow->activateWindow();
    if (colour)
        Q_EMIT previewed(*colour);
    Q_EMIT ended(colour);
    if (!message.isEmpty())
        Q_EMIT refused(message);
}
