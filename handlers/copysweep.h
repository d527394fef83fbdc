// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include "handlers/controls.h"
#include "values/colourword.h"

#include <QString>

#include <functional>

class FlagLabel;
class QPlainTextEdit;
class SourcePicture;
class TargetPicture;

namespace Handlers {

// What the sweep reads, writes and redraws.
struct SweepControls
{
    const SourcePicture *picture = nullptr; // Image1, copied; its size is read
    TargetPicture *copy = nullptr; // Image2, the copy
    FlagLabel *caption = nullptr; // Label1, painted by the opening reading
    PointFields point;
    // Edit3, the opening reading's colour number: a write that changes its
    // text runs its change handler at once.
    QLineEdit *colourNumber = nullptr;
    // Edit4, otherwise the press X: each copied pixel's colour number.
    QLineEdit *pixelColour = nullptr;
    ChannelFields channels;
    QPlainTextEdit *log = nullptr; // Memo1, a line per pixel
};

// How the copy sweep is paced: the program's own wait of 10 ms between each
// pixel's log line and its redraw. Only benchmarks and tests pace it
// otherwise, through handlers/sweeppace_testaccess.h; nothing else of the
// sweep changes with the pace.
class SweepPace
{
public:
    SweepPace() = default;

private:
    friend class SweepPaceTestAccess;
    friend void CopySweep(const SweepControls &controls, const SweepPace &pace);

    // What readies a pixel's redraw, unseen, inside the pause: it paints the
    // redraw where it is not seen yet, so that the redraw itself only puts it
    // on screen. May be empty.
    using Ready = std::function<void()>;
    // The wait between a pixel's log line and its redraw. It is handed the
    // pixel's readying, to run once inside the wait; a wait that does not run
    // it leaves it to the redraw. Readying shows nothing: the wait stays one
    // in which nothing visible happens.
    using Pause = std::function<void(const Ready &ready)>;

    // Waits 10 ms from its call, never less, asleep; `ready` runs first,
    // inside the 10 ms, while the pixel's work is still fresh in the
    // processor's caches.
    static void pauseTenMilliseconds(const Ready &ready);

    Pause mPause = &pauseTenMilliseconds;
    // Told once each pixel's redraw is on screen, before the next pixel is
    // read (for measuring); may be empty.
    std::function<void()> mShown;
};

// The kernel may let a sleep run late by the thread's timer slack (50 µs by
// default), and the sweep sleeps 101,248 times. For as long as one of these
// lives, the slack is as small as the kernel allows, so each pause ends as
// close to its 10 ms as the scheduler can; it is put back afterwards.
class FineTimerSlack
{
public:
    FineTimerSlack();
    ~FineTimerSlack();
    FineTimerSlack(const FineTimerSlack &) = delete;
    FineTimerSlack &operator=(const FineTimerSlack &) = delete;

private:
    int mPrevious = 0;
};

// The log line of one pixel: "X : 3Y : 12 =CL = 16777215" for a white pixel
// at column 3, row 12 (no blank between the X value and "Y").
QString SweepLogLine(int x, int y, ColourWord c);

// The copy sweep. It first shows one pixel's reading, the sweep's first,
// (0, 0): the label's colour, its point in the X and Y fields and its colour
// number in the colour field (whose change handler runs). Then it copies the
// picture into the target one pixel at a time, down each column from the
// left, and after each pixel shows its colour, channels and point, logs it,
// pauses and redraws the target and the X, Y and channel fields at once.
// The pause readies the redraw (see SweepPace) and the redraw puts it on
// screen.
//
// It runs to its end without returning to the event loop: input that arrives
// meanwhile waits and is handled after it, in order.
void CopySweep(const SweepControls &controls, const SweepPace &pace);

} // namespace Handlers
