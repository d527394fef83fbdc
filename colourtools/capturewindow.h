// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include "colourtools/screenmagnifier.h"
#include "pixels/capturedoutput.h"

#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <optional>

// One output's copy (pixels/capturedoutput.h) shown over the whole output
// while a pick on the copies runs (capturedcolourpicker.h): a frameless
// fullscreen window of the program on that output, so that the screen looks
// as it was when the pick started and holds still. The pick's magnifier is a
// part of the window under the pointer: under Wayland a program cannot
// place a window of its own beside the pointer.
//
// Its title, which screen readers read as its name, says what it is for.
// The pick takes its input (an event filter); the window itself only shows.
class CaptureWindow : public QWidget
{
    Q_OBJECT
public:
    // Shows `output`, the copy of `screen`'s output, once show()n.
    CaptureWindow(CapturedOutput output, QScreen *screen);

    const CapturedOutput &output() const { return mOutput; }
    // The screen it was made for; null once that screen has gone.
    QScreen *shownScreen() const { return mScreen.data(); }

    // The copy's device pixel under the window's logical point `local`;
    // nothing off the copy.
    std::optional<QPoint> devicePixelAt(QPointF local) const;

    // Shows `sight`, whose hotspot is a device pixel of the copy, in the
    // magnifier, beside the copy's pixels it shows.
    void showSight(const ScreenSight &sight, int cell);
    ScreenMagnifier *magnifier() const { return mMagnifier; }

    static QString titleFor(const QString &outputName);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CapturedOutput mOutput;
    // The copy's pixels as an image, without a copy of them: a colour word
    // is the bytes red, green, blue and an unused one.
    QImage mImage;
    QPointer<QScreen> mScreen;
    // Made with the first sight, a child of this window.
    ScreenMagnifier *mMagnifier = nullptr;
};
