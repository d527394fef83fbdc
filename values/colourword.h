// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

// A colour word packs a pixel the way the picture surfaces hand it out:
// red in the low byte, green in the second, blue in the third, the top byte 0.
// All 32 bits set (-1) marks a point where there is no pixel to read.
using ColourWord = std::int32_t;

inline constexpr ColourWord NoPixel = -1;

// The channels are taken with logical shifts, so -1 yields 255 for each.
constexpr int ChannelRed(ColourWord c)
{
    return static_cast<int>(static_cast<std::uint32_t>(c) & 0xFFu);
}

constexpr int ChannelGreen(ColourWord c)
{
    return static_cast<int>((static_cast<std::uint32_t>(c) >> 8) & 0xFFu);
}

constexpr int ChannelBlue(ColourWord c)
{
    return static_cast<int>((static_cast<std::uint32_t>(c) >> 16) & 0xFFu);
}

constexpr ColourWord MakeColourWord(int red, int green, int blue)
{
    return static_cast<ColourWord>((static_cast<std::uint32_t>(blue & 0xFF) << 16)
        | (static_cast<std::uint32_t>(green & 0xFF) << 8) | static_cast<std::uint32_t>(red & 0xFF));
}
