// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "values/recentcolours.h"

#include <algorithm>

bool RecentColours::take(ColourWord colour)
{
    if (colour < 0 || colour > 0xFFFFFF)
        return false;
    const auto found = std::find(mColours.begin(), mColours.end(), colour);
    if (found != mColours.end())
        // Taken again: the colours newer than it move back by one.
        std::rotate(mColours.begin(), found, found + 1);
    else {
        if (mColours.size() == Capacity)
            mColours.pop_back();
        mColours.insert(mColours.begin(), colour);
    }
    return true;
}
