// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include "colourtools/colourpicker.h"
#include "colourtools/screenmagnifier.h"

#include <QPoint>
#include <QPointF>
#include <QPointer>

#include <chrono>
#include <memory>
#include <vector>

class CaptureWindow;
class Platform;
class QScreen;
class QWidget;

// The program's own pick where the compositor lets a client copy its
// outputs (Platform::screenPick() is Captured: a wlroots desktop): the
// pick's start copies every output once (Platform::captureOutputs()) and
// shows each copy over its output (capturewindow.h), so the screen holds
// still, and the pick is made on the copies with the same magnifier,
// square and keys as the live pick under X11 (livecolourpicker.h):
// - the hotspot is the copy's device pixel under the pointer, at any
//   output scale, whole or fractional;
// - a left press takes the colour there (on its release), Return or Enter
//   the same from the keyboard; Shift changes nothing, as no profile applies;
// - a right press or Escape ends the pick with nothing taken;
// - the arrow keys move the hotspot one pixel of the copy, ten with Shift,
//   held on its output (a Wayland client cannot move the pointer); the
//   pointer's next move takes it back under the pointer;
// - + and - (= and the keypad's) grow and shrink the sampled square by a
//   pixel on each side, from 1 to 31; the wheel sizes the magnifier's
//   cells; both hold for later picks;
// - the compositor closing a copy's window, a modal box that blocks it, or
//   its output going away ends the pick with nothing taken.
// However the pick ends, the copies' windows are gone, and the screen is
// live again, before ended() tells it. A copy that fails, or an output that
// goes away, says what happened in refused() after that.
//
// The colour taken is the mean of the square's pixels on the hotspot's
// output in linear light (pixels/screensample.h).
class CapturedColourPicker : public ColourPicker
{
    Q_OBJECT
public:
    // Picks through `platform`, which outlives this object, for `window`,
    // the program's window, which asks for the keyboard back afterwards;
    // the compositor decides (sway leaves it on the output picked on).
    CapturedColourPicker(const Platform &platform, QWidget *window, QObject *parent = nullptr);
    ~CapturedColourPicker() override;
    CapturedColourPicker(const CapturedColourPicker &) = delete;
    CapturedColourPicker &operator=(const CapturedColourPicker &) = delete;
    CapturedColourPicker(CapturedColourPicker &&) = delete;
    CapturedColourPicker &operator=(CapturedColourPicker &&) = delete;

    Readiness readiness() const override { return Readiness::Ready; }
    bool isPicking() const override { return mState != State::Off; }
    // The copies cover every output: the window cannot be reached meanwhile.
    bool windowAnswersWhilePicking() const override { return false; }
    void start() override;
    void cancel() override { finish(std::nullopt); }

    // How long the pick's start waits for the copies at most.
    static constexpr std::chrono::milliseconds CaptureLimit { 3000 };

    static QString cannotPickMessage(const QString &why);
    static QString outputGoneMessage(const QString &outputName);

    // The windows showing the copies while a pick runs, in the order the
    // compositor listed the outputs.
    std::vector<CaptureWindow *> windows() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class State {
        Off,
        On,
        // A press decided the pick; it ends on that button's release.
        Ending,
    };

    // Takes the input event `event` to `window`; whether it was the pick's.
    bool take(CaptureWindow *window, QEvent *event);
    void pointAt(CaptureWindow *window, QPointF local);
    void stepBy(QPoint step);
    std::optional<ScreenSight> look() const;
    void preview();
    void resample(int grow);
    void onScreenRemoved(QScreen *screen);
    void finish(std::optional<std::int32_t> colour, const QString &message = {});

    const Platform &mPlatform;
    QPointer<QWidget> mWindow;
    std::vector<std::unique_ptr<CaptureWindow>> mWindows;
    // The window holding the hotspot, and the hotspot: a device pixel of
    // its copy. None until the pointer is first seen over a copy.
    CaptureWindow *mAt = nullptr;
    QPoint mHotspot;
    // The magnifier's cells and the sampled square, kept from pick to pick.
    int mCell = ScreenMagnifier::FirstCell;
    int mSampleSide = 1;
    int mWheel = 0;
    State mState = State::Off;
    Qt::MouseButton mEndingButton = Qt::NoButton;
    std::optional<std::int32_t> mChosen;
};
