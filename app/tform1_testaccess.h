// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// For benchmarks and tests only: what the program itself never does to its
// window. The program's own code does not include this header.

#include "app/tform1.h"
#include "colourtools/screenpicker.h"
#include "handlers/sweeppace_testaccess.h"

#include <utility>

class TForm1TestAccess
{
public:
    // Paces the window's copy sweep otherwise than by the program's own
    // 10 ms after each pixel (an empty pause keeps those 10 ms).
    static void setSweepPace(TForm1 &form, Handlers::SweepPaceTestAccess::Pace pace)
    {
        form.mSweepPace = Handlers::SweepPaceTestAccess::paced(std::move(pace));
    }

    // The window's screen picker (colourtools/screenpicker_testaccess.h
    // reaches the portal's client inside it). A window system of the test's
    // own is handed to the form as its platform.
    static ScreenPicker &screenPicker(TForm1 &form) { return *form.mPicker; }
};
