// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// For benchmarks and tests only: what the program itself never does with the
// copy sweep's pace. The program's own code does not include this header.

#include "handlers/copysweep.h"

#include <functional>
#include <utility>

namespace Handlers {

// What readies a pixel's redraw inside the pause (see SweepPace): it paints
// the redraw unseen, so that the redraw itself only puts it on screen.
using SweepReady = std::function<void()>;

class SweepPaceTestAccess
{
public:
    // A pace other than the program's own.
    struct Pace
    {
        // The wait between a pixel's log line and its redraw, handed the
        // pixel's readying to run once inside it (a wait that does not run
        // it leaves it to the redraw); empty: the program's own 10 ms.
        std::function<void(const SweepReady &ready)> pause;
        // Told once each pixel's redraw is on screen, before the next pixel
        // is read; may be empty.
        std::function<void()> shown;
    };

    static SweepPace paced(Pace pace)
    {
        SweepPace result;
        if (pace.pause)
            result.mPause = std::move(pace.pause);
        result.mShown = std::move(pace.shown);
        return result;
    }

    // The program's own pause: 10 ms from its call, `ready` run first inside
    // them.
    static void pauseTenMilliseconds(const SweepReady &ready) { SweepPace::pauseTenMilliseconds(ready); }
};

// The program's own pause, as a bench or test calls it.
inline void PauseTenMilliseconds(const SweepReady &ready)
{
    SweepPaceTestAccess::pauseTenMilliseconds(ready);
}

} // namespace Handlers
