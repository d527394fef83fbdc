// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// The arithmetic the drawings share: a hash of a pixel's coordinates (the
// only "randomness": every pixel is a pure function of where it is), value
// noise built on it, easing curves, and colours as floating channels that
// blend before they are rounded to bytes.

#include "assets/generator/canvas.h"

#include <cstdint>

namespace PictureGen {

// Floating colour for blending inside the photograph; channels 0..255.
struct Colour
{
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

// Uniform in [0, 1).
double hashUnit(int x, int y, std::uint32_t seed);
double clamp01(double v);
double smoothstep(double edge0, double edge1, double v);
double gaussian(double x, double centre, double width);
// Bilinear value noise on the integer lattice, smooth-stepped, in [0, 1).
double valueNoise(double x, double y, std::uint32_t seed);
// Four octaves of value noise, normalised back into [0, 1).
double fractalNoise(double x, double y, std::uint32_t seed);

Colour mix(Colour a, Colour b, double t);
Colour scale(Colour c, double k);
// Screen-style brightening towards `light` by `amount` (0..1).
Colour brighten(Colour c, Colour light, double amount);
Rgb toRgb(Colour c);
// Hue in degrees, saturation and lightness in 0..1.
Rgb hslToRgb(double hueDegrees, double saturation, double lightness);

} // namespace PictureGen
