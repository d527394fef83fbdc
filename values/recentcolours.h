// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include "values/colourword.h"

#include <cstddef>
#include <vector>

// The colours the user took since the program started (copied as text, picked
// from the screen, or chosen from this list again), newest first, so that one
// can be gone back to.
//
// - A colour is a colour word of its own, 0 .. 0xFFFFFF (red in the low
//   byte); anything else (a system colour's negative number, the no-pixel -1,
//   a top byte set) names no colour of its own and is not taken.
// - Each colour is listed once: one taken again moves to the front.
// - At most Capacity colours: taking a new one when the list is full drops
//   the oldest.
//
// The list lives as long as the window; nothing is kept after the program
// closes.
class RecentColours
{
public:
    static constexpr std::size_t Capacity = 12;

    // Puts `colour` in front; returns whether it was a colour to take.
    bool take(ColourWord colour);

    // Newest first.
    const std::vector<ColourWord> &newestFirst() const { return mColours; }
    bool empty() const { return mColours.empty(); }

private:
    std::vector<ColourWord> mColours;
};
