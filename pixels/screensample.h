// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT
#pragma once

#include "values/colourword.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class DisplayProfile;

// What was read of the screen around the pointer's hotspot: a square of
// `side` pixels a side (odd, so that the hotspot is its centre pixel), row by
// row from the top left. Where the square runs past the monitors (the
// pointer near a screen's edge, or in a gap between monitors of different
// sizes) the server has no pixel to give; `shown` says which pixels lie on a
// monitor and so count.
struct ScreenPatch
{
    int side = 0;
    std::vector<ColourWord> pixels; // side × side
    std::vector<std::uint8_t> shown; // side × side: 1 on a monitor, 0 off every monitor

    // A patch of `side` pixels a side, every one `colour` and shown.
    static ScreenPatch Filled(int side, ColourWord colour);

    // Where the pixel `column` across and `row` down from the top left lies
    // in `pixels` and `shown`.
    std::size_t index(int column, int row) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(side) + static_cast<std::size_t>(column);
    }

    // Odd and at least 1, with as many pixels and marks as the square holds.
    bool wellFormed() const;
};

// The colour of the square of `sampleSide` pixels a side at the patch's
// centre, as the eye would see it blurred into one: each shown pixel of the
// square decoded to linear light, each channel's mean over those pixels,
// encoded to sRGB and rounded to 8 bits. A mean of encoded values would come
// out too dark (black and white half each are 188, not 128).
//
// With `profile`, each pixel is first taken from the monitor's device values
// to sRGB through it; without one, the pixels are taken as sRGB already.
// Either way one pixel (sampleSide 1) without a profile is itself.
//
// Nothing when no pixel of the square is shown, and nothing when the request
// is not one a caller means: a patch that is not well formed, or a sample
// side that is even, below 1 or wider than the patch. No other square is
// quietly sampled in its place.
std::optional<ColourWord> SampleMean(const ScreenPatch &patch, int sampleSide, const DisplayProfile *profile);
