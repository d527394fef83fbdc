// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT
#include "pixels/screensample.h"

#include "pixels/colourscience.h"
#include "pixels/displayprofile.h"

#include <array>

namespace {

// Every 8-bit channel in linear light, worked out once: a square of 31 × 31
// pixels is then 2,883 lookups instead of as many powers, well inside a
// pointer move's 2 ms.
const std::array<double, 256> &LinearOfChannel()
{
    // Built on the first call and shared by every later one; the language makes that first
    // initialisation safe when several threads arrive together.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> linear {};
        for (std::size_t channel = 0; channel < linear.size(); ++channel)
            linear[channel] = ChannelToLinear(static_cast<int>(channel));
        return linear;
    }();
    return table;
}

} // namespace

ScreenPatch ScreenPatch::Filled(int side, ColourWord colour)
{
    // A side of zero or below gives empty vectors instead of a negative number cast to a huge
    // size. The side itself is stored unchanged, so wellFormed() refuses such a patch, and an even
    // one too.
    const std::size_t count = side > 0 ? static_cast<std::size_t>(side) * static_cast<std::size_t>(side) : 0;
    return ScreenPatch { side, std::vector<ColourWord>(count, colour), std::vector<std::uint8_t>(count, 1) };
}

bool ScreenPatch::wellFormed() const
{
    if (side < 1 || side % 2 == 0)
        return false;
    const std::size_t count = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
    return pixels.size() == count && shown.size() == count;
}

std::optional<ColourWord> SampleMean(const ScreenPatch &patch, int sampleSide, const DisplayProfile *profile)
{
    // wellFormed() has to pass first: it ties both vectors to side × side, which keeps every index
    // below in range.
    if (!patch.wellFormed() || sampleSide < 1 || sampleSide % 2 == 0 || sampleSide > patch.side)
        return std::nullopt;

    // The square's first column and row in the patch: both odd, so the
    // margin is the same on every side.
    const int first = (patch.side - sampleSide) / 2;
    std::vector<ColourWord> taken;
    taken.reserve(static_cast<std::size_t>(sampleSide) * static_cast<std::size_t>(sampleSide));
    // With a patch side of 31 and a sample side of 5, first is 13, so columns and rows 13 to 17
    // are read, around the centre pixel 15.
    for (int row = first; row < first + sampleSide; ++row)
        for (int column = first; column < first + sampleSide; ++column) {
            const std::size_t at = patch.index(column, row);
            if (patch.shown[at])
                taken.push_back(patch.pixels[at]);
        }
    // Past this point the count is at least 1, so the means never divide by zero.
    if (taken.empty())
        return std::nullopt;

    double red = 0;
    double green = 0;
    double blue = 0;
    if (profile) {
        // Sized to match the pixels taken, because toSrgb() converts only as many as the shorter
        // span holds.
        std::vector<SrgbColour> srgb(taken.size());
        profile->toSrgb(taken, srgb);
        for (const SrgbColour &colour : srgb) {
            red += SrgbToLinear(colour.red);
            green += SrgbToLinear(colour.green);
            blue += SrgbToLinear(colour.blue);
        }
    } else {
        const std::array<double, 256> &linear = LinearOfChannel();
        for (const ColourWord word : taken) {
            red += linear[static_cast<std::size_t>(ChannelRed(word))];
            green += linear[static_cast<std::size_t>(ChannelGreen(word))];
            blue += linear[static_cast<std::size_t>(ChannelBlue(word))];
        }
    }
    // Only shown pixels count: a 3 × 3 square with 4 on a monitor divides by 4, not 9, so the
    // missing ones do not darken the mean.
    const auto count = static_cast<double>(taken.size());
    return MakeColourWord(LinearToChannel(red / count), LinearToChannel(green / count), LinearToChannel(blue / count));
}
