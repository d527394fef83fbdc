// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// Feeds DisplayProfile::Read the fuzzer's bytes as another X client could
// publish them for a monitor, and holds what it makes of them to its word:
// a reading holds a profile exactly when it names no refusal, and a profile
// it took converts colours to sRGB within 0 to 1 (no NaN, nothing outside
// the range). Anything else, or a crash or a leak under the sanitizers,
// aborts the run, so libFuzzer keeps the input as an artifact.

#include "pixels/displayprofile.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_displayprofile: %s\n", what);
    std::abort();
}

bool inRange(double channel)
{
    return channel >= 0 && channel <= 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    DisplayProfileReading reading = DisplayProfile::Read(std::span<const std::uint8_t>(data, size));
    if (reading.profile.has_value() != (reading.refusal == DisplayProfile::Refusal::None))
        fail("a profile with a refusal, or neither");
    if (!reading.profile)
        return 0;
    // Black, white, the primaries and greys, and colours between.
    std::array<ColourWord, 64> device {};
    for (std::size_t i = 0; i < device.size(); ++i) {
        const int step = static_cast<int>(i) * 4;
        device[i] = MakeColourWord(step, 255 - step, (step * 37) & 0xFF);
    }
    device[0] = MakeColourWord(0, 0, 0);
    device[1] = MakeColourWord(255, 255, 255);
    std::array<SrgbColour, device.size()> srgb {};
    reading.profile->toSrgb(device, srgb);
    for (const SrgbColour &colour : srgb)
        if (!inRange(colour.red) || !inRange(colour.green) || !inRange(colour.blue))
            fail("a colour converted outside 0 to 1");
    // The description is read from the same untrusted tags.
    (void)reading.profile->description().size();
    return 0;
}
