// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "assets/generator/shading.h"

#include <algorithm>
#include <cmath>

namespace PictureGen {

namespace {

// Turns coordinates and a seed into repeatable noise, and does the colour arithmetic. The hash
// feeds hashUnit(), which gives valueNoise() its lattice values, and fractalNoise() sums that at
// four scales. Nothing is stored between calls, so drawing order does not matter, but a changed
// hash constant changes all that is drawn from it. Blending leaves channels unclamped; toByte()
// limits them at the end.
std::uint32_t hash2(int x, int y, std::uint32_t seed)
{
    // Unsigned arithmetic wraps, so negative coordinates are valid input.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u;
    h ^= static_cast<std::uint32_t>(y) * 0xd8163841u;
    h ^= seed * 0xcb1ab31fu + 0x9e3779b9u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

int toByte(double v)
{
    return static_cast<int>(std::clamp(std::lround(v), 0L, 255L));
}

} // namespace

double hashUnit(int x, int y, std::uint32_t seed)
{
    // Keeps the top 24 bits and divides by 2^24, so the largest result stays just below 1.
    return static_cast<double>(hash2(x, y, seed) >> 8) / 16777216.0;
}

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

double smoothstep(double edge0, double edge1, double v)
{
    // The edges must differ. A value a quarter of the way between them gives 0.15625.
    const double t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

double gaussian(double x, double centre, double width)
{
    const double d = (x - centre) / width;
    // There is no factor of one half: at one width from the centre the value is 1/e, about 0.37.
    return std::exp(-d * d);
}

double valueNoise(double x, double y, std::uint32_t seed)
{
    // floor, not a plain cast, keeps cells continuous below zero: -0.25 lies in cell -1 at 0.75.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    double tx = x - fx;
    double ty = y - fy;
    tx = tx * tx * (3.0 - 2.0 * tx);
    ty = ty * ty * (3.0 - 2.0 * ty);
    const double a = hashUnit(ix, iy, seed);
    const double b = hashUnit(ix + 1, iy, seed);
    const double c = hashUnit(ix, iy + 1, seed);
    const double d = hashUnit(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

double fractalNoise(double x, double y, std::uint32_t seed)
{
    double sum = 0.0;
    double amplitude = 0.5;
    double total = 0.0;
    for (int octave = 0; octave < 4; ++octave) {
        // Each octave has its own seed, so the finer layers are not shrunken copies of the first.
        sum += amplitude * valueNoise(x, y, seed + static_cast<std::uint32_t>(octave) * 101u);
        total += amplitude;
        x *= 2.0;
        y *= 2.0;
        amplitude *= 0.5;
    }
    return sum / total;
}

Colour mix(Colour a, Colour b, double t)
{
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t };
}

Colour scale(Colour c, double k)
{
    return { c.r * k, c.g * k, c.b * k };
}

Colour brighten(Colour c, Colour light, double amount)
{
    // Closes a share of the gap to 255, so an amount within 0..1 cannot overshoot: 100 at amount
    // 0.5 under a light of 255 becomes 177.5.
    return { c.r + (255.0 - c.r) * amount * light.r / 255.0, c.g + (255.0 - c.g) * amount * light.g / 255.0,
        c.b + (255.0 - c.b) * amount * light.b / 255.0 };
}

Rgb toRgb(Colour c)
{
    return { toByte(c.r), toByte(c.g), toByte(c.b) };
}

Rgb hslToRgb(double hueDegrees, double saturation, double lightness)
{
    const double chroma = (1.0 - std::fabs(2.0 * lightness - 1.0)) * saturation;
    const double sector = std::fmod(hueDegrees, 360.0) / 60.0;
    const double second = chroma * (1.0 - std::fabs(std::fmod(sector, 2.0) - 1.0));
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    switch (static_cast<int>(sector)) {
    case 0:
        r = chroma;
        g = second;
        break;
    case 1:
        r = second;
        g = chroma;
        break;
    case 2:
        g = chroma;
        b = second;
        break;
    case 3:
        g = second;
        b = chroma;
        break;
    case 4:
        r = second;
        b = chroma;
        break;
    default:
        r = chroma;
        b = second;
        break;
    }
    // Lifts all three channels to the wanted lightness. Hue 210 with both others 0.5 has chroma
    // 0.5, second 0.25 and m 0.25, giving 64, 128, 191.
    const double m = lightness - chroma / 2.0;
    return { toByte((r + m) * 255.0), toByte((g + m) * 255.0), toByte((b + m) * 255.0) };
}

} // namespace PictureGen
