// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include "colourtools/colourpicker.h"
#include "colourtools/screenmagnifier.h"
#include "pixels/displayprofile.h"
#include "platform/platform.h"
#include "widgets/pointerinput.h"

#include <QPointer>

#include <memory>
#include <vector>

class QWidget;

// The program's own pick from the screen, where the platform reads the
// screen itself (X11): the program holds the pointer and the keyboard and
// shows a cross and a magnifier of the screen around the pointer
// (screenmagnifier.h); as the pointer moves anywhere on the screen,
// previewed() tells the colour a click takes there. It is the input taker of the
// picture's reader (pointercapture.h) meanwhile, so nothing else of the
// window sees the pointer or the keys, nor do the window's shortcuts fire:
// - a left press takes the colour under the pointer, Return or Enter the
//   same from the keyboard; with Shift, the screen's own values, not
//   converted through the monitor's profile;
// - a right press or Escape ends the pick with nothing taken;
// - the arrow keys move the pointer one display pixel, ten with Shift;
// - + and - (= and -, and the keypad's) grow and shrink the square whose
//   mean is taken by a pixel on each side, from 1 to 31 pixels a side; the
//   size holds for later picks;
// - the wheel makes the magnifier's cells larger (forward) or smaller;
// - other buttons and keys do nothing;
// - a modal box that blocks the window ends the pick with nothing taken.
// A press ends the pick once its button is released, so that the release
// reaches nothing of the window either. Where another program holds the
// pointer or the keyboard, nothing starts and refused() says so.
//
// The colour taken is the mean of the sampled square in linear light, of
// the pixels that lie on a monitor (pixels/screensample.h). Where the
// monitor under the hotspot publishes a colour profile, each pixel is first
// converted through it to sRGB (pixels/displayprofile.h); a profile that
// cannot be read is ignored, and the magnifier says so. The profile is read
// when the pick starts and when the hotspot enters another monitor.
class LiveColourPicker : public ColourPicker, public InputTaker
{
    Q_OBJECT
public:
    // Picks through `platform` for `window`, the top-level widget whose
    // native window takes the input; both outlive this object.
    LiveColourPicker(const Platform &platform, QWidget *window, QObject *parent = nullptr);
    ~LiveColourPicker() override;
    LiveColourPicker(const LiveColourPicker &) = delete;
    LiveColourPicker &operator=(const LiveColourPicker &) = delete;
    LiveColourPicker(LiveColourPicker &&) = delete;
    LiveColourPicker &operator=(LiveColourPicker &&) = delete;

    Readiness readiness() const override { return Readiness::Ready; }
    bool isPicking() const override { return mState != State::Off; }
    // The pick holds the pointer and the keyboard: no menu opens meanwhile.
    bool windowAnswersWhilePicking() const override { return false; }
    void start() override;
    void cancel() override { finish(std::nullopt); }
    void takeInputThrough(PicturePointer &reader) override;

    // The picture reader's input taker: active while a pick runs.
    bool active() const override { return mState != State::Off; }
    bool take(QEvent *event, PointerInput input, const PicturePointerState &state) override;

    static QString inputHeldMessage();

protected:
    // While a pick runs: the window's shortcuts do not fire.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class State {
        Off,
        On,
        // A press decided the pick; it ends on that button's release.
        Ending,
    };

    // What the pick sees with the pointer where it is now; nothing where the
    // screen cannot be read.
    std::optional<ScreenSight> look();
    // The colour a click or Enter takes now: through the profile, or (with
    // Shift) the screen's own.
    std::optional<std::int32_t> colourUnderPointer(Qt::KeyboardModifiers modifiers);
    void readProfileOf(const ScreenMonitor &monitor);
    bool holdInput(bool hold) const;
    void preview();
    void resample(int grow);
    void finish(std::optional<std::int32_t> colour);

    const Platform &mPlatform;
    QPointer<QWidget> mWindow;
    // Made at the first pick: nothing of it costs before.
    std::unique_ptr<ScreenMagnifier> mMagnifier;
    int mSampleSide = 1;
    int mWheel = 0;
    std::vector<ScreenMonitor> mMonitors;
    // The monitor whose profile was read last, and what it gave.
    std::optional<ScreenMonitor> mProfileMonitor;
    std::optional<DisplayProfile> mProfile;
    ScreenSight::Profile mProfileState = ScreenSight::Profile::None;
    QString mProfileName;
    State mState = State::Off;
    // Ending: the button whose release ends the pick, and the colour its
    // press took, if any.
    Qt::MouseButton mEndingButton = Qt::NoButton;
    std::optional<std::int32_t> mChosen;
};
