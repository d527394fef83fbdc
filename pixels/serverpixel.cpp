// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "pixels/serverpixel.h"

#include <bit>

namespace {

// A channel's bits in `pixel`, as 0…255.
std::optional<int> channel(std::uint32_t pixel, std::uint32_t mask)
{
    if (mask == 0)
        return std::nullopt;
    const int shift = std::countr_zero(mask);
    const int width = std::popcount(mask);
    // One run of bits: the mask shifted down is all ones.
    if (std::countr_one(mask >> shift) != width)
        return std::nullopt;
    const std::uint64_t value = (pixel & mask) >> shift;
    if (width == 8)
        return int(value);
    const std::uint64_t top = (std::uint64_t(1) << width) - 1;
    // Rounded to the nearest, halves up: (2 × value × 255 + top) div (2 × top).
    return int((2 * value * 255 + top) / (2 * top));
}

} // namespace

std::optional<ColourWord> ServerPixelColour(std::span<const std::uint8_t> bytes, const ServerPixelFormat &format)
{
    const int bits = format.bitsPerPixel;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return std::nullopt;
    const auto count = std::size_t(bits / 8);
    if (bytes.size() < count)
        return std::nullopt;
    std::uint32_t pixel = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t place = format.mostSignificantFirst ? count - 1 - i : i;
        pixel |= std::uint32_t(bytes[i]) << (8 * place);
    }
    const auto red = channel(pixel, format.redMask);
    const auto green = channel(pixel, format.greenMask);
    const auto blue = channel(pixel, format.blueMask);
    if (!red || !green || !blue)
        return std::nullopt;
    return MakeColourWord(*red, *green, *blue);
}
