// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include "values/colourword.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// How an X server lays out one pixel of a true-colour visual in the bytes of
// a Z-format image: the bits one pixel takes (the server's pixmap format for
// the image's depth), the order of its bytes (the server's image byte
// order) and where each channel sits in the pixel value (the visual's
// masks). Depth 24 and 32 are eight bits a channel in a 32-bit pixel, but a
// server may as well have 16 bits a pixel (5, 6 and 5 bits a channel), 24
// bits packed, or ten bits a channel (depth 30); the masks say which.
struct ServerPixelFormat
{
    int bitsPerPixel = 32;
    // The server's image byte order is most significant byte first.
    bool mostSignificantFirst = false;
    std::uint32_t redMask = 0x00FF0000;
    std::uint32_t greenMask = 0x0000FF00;
    std::uint32_t blueMask = 0x000000FF;
};

// The colour word of the first pixel of `bytes`, a Z-format image laid out
// as `format` says. A channel narrower or wider than eight bits is scaled to
// 0…255 and rounded to the nearest (5 bits: 31 is 255, 16 is 132). Bits
// outside the three masks (a depth-32 visual's alpha) are not read. Nothing
// when the format is one this cannot read: bits per pixel not 8, 16, 24 or
// 32, a mask empty or not one run of bits, or too few bytes.
std::optional<ColourWord> ServerPixelColour(std::span<const std::uint8_t> bytes, const ServerPixelFormat &format);
