// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "assets/generator/landscape.h"

#include "assets/generator/shading.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace PictureGen {

namespace {

// Coordinates are those of the whole picture; the frame is x 4..232,
// y 124..221 and the scene fills the inside.
constexpr int kPhotoLeft = 4;
constexpr int kPhotoTop = 124;
constexpr int kPhotoRight = 232;
constexpr int kPhotoBottom = 221;

constexpr double kWaterLine = 180.0; // first row of lake, in picture y
constexpr double kSunX = 195.0;
constexpr double kSunY = 167.0;
constexpr double kSunRadius = 8.0; // pixels; the disc is pure white

constexpr Colour kSunLight { 255.0, 226.0, 170.0 };

double farHillTop(double x)
{
    return 174.0 - 7.0 * gaussian(x, 40.0, 30.0) - 9.0 * gaussian(x, 110.0, 35.0) - 4.0 * gaussian(x, 230.0, 25.0)
        + 1.5 * std::sin(x * 0.3) + 0.8 * std::sin(x * 0.71 + 2.0);
}

double nearHillTop(double x)
{
    return 180.5 - 16.0 * gaussian(x, 30.0, 45.0) - 10.0 * gaussian(x, 95.0, 22.0) - 6.0 * gaussian(x, 145.0, 18.0)
        + 0.7 * std::sin(x * 1.3);
}

// Top edge of the grassy bank in the lower left foreground.
double bankTop(double x)
{
    const double d = x - 5.0;
    return 183.0 + 0.006 * d * d + 0.8 * std::sin(x * 0.4);
}

struct Tree
{
    double x; // trunk centre
    double base; // lowest row of the trunk
    double height; // pixels
    double halfWidth;
};

// Small conifers on the far shore; these are mirrored in the lake.
constexpr std::array<Tree, 6> kDistantTrees { {
    { 98.0, 0.0, 10.0, 2.5 },
    { 104.0, 0.0, 13.0, 3.0 },
    { 111.0, 0.0, 9.0, 2.2 },
    { 149.0, 0.0, 7.0, 2.0 },
    { 155.0, 0.0, 9.0, 2.4 },
    { 160.0, 0.0, 6.0, 1.8 },
} };

// Conifers on the bank, far to near.
constexpr std::array<Tree, 6> kBankTrees { {
    { 25.0, 193.0, 44.0, 8.0 },
    { 12.0, 196.0, 52.0, 9.0 },
    { 50.0, 201.0, 40.0, 7.0 },
    { 37.0, 199.0, 58.0, 10.0 },
    { 63.0, 207.0, 34.0, 6.0 },
    { 75.0, 215.0, 26.0, 5.0 },
} };

// Returns 0 outside the tree, 1 on foliage, 2 on the trunk.
int treeCover(const Tree &tree, double base, double x, double y)
{
    const double trunk = std::max(2.0, tree.height * 0.08);
    const double top = base - tree.height;
    if (y < top || y > base)
        return 0;
    if (y > base - trunk)
        return std::fabs(x - tree.x) <= 0.75 ? 2 : 0;
    const double along = (y - top) / (tree.height - trunk);
    // Tiers of branches: the outline widens within each 5-pixel band, then
    // steps back in, which reads as a spruce at this size.
    const double tier = std::fmod(y - top, 5.0) / 5.0;
    const int jitterRow = static_cast<int>(std::floor(y));
    const double jitter = 0.9 * (hashUnit(static_cast<int>(tree.x * 16.0), jitterRow, 77u) - 0.5);
    const double halfWidth = tree.halfWidth * along * (0.65 + 0.35 * tier) + jitter;
    return std::fabs(x - tree.x) <= halfWidth ? 1 : 0;
}

Colour foliage(double x, double y, double treeX, double haze)
{
    const double mottle = fractalNoise(x * 0.45, y * 0.45, 31u);
    Colour c = mix(Colour { 18.0, 44.0, 26.0 }, Colour { 44.0, 82.0, 42.0 }, mottle);
    if (x > treeX) // the sun is to the right
        c = brighten(c, kSunLight, 0.10 + 0.12 * mottle);
    return mix(c, Colour { 130.0, 122.0, 140.0 }, haze);
}

struct Sample
{
    Colour colour;
    bool sunDisc = false;
};

// Everything above the water line: sky, sun, hills and far trees.  Also used
// for the reflection, so it accepts fractional coordinates.
Sample farScene(double x, double y)
{
    const double t = clamp01((y - 125.0) / (kWaterLine - 125.0));
    const Colour top { 52.0, 98.0, 172.0 };
    const Colour middle { 138.0, 166.0, 206.0 };
    const Colour horizon { 252.0, 204.0, 156.0 };
    Colour sky = t < 0.6 ? mix(top, middle, t / 0.6) : mix(middle, horizon, (t - 0.6) / 0.4);

    // Streaks of cloud, stretched horizontally, only in the upper sky.
    const double cloudNoise = fractalNoise(x / 40.0, y / 6.0, 11u);
    const double band = smoothstep(126.0, 132.0, y) * (1.0 - smoothstep(150.0, 160.0, y));
    const double cloud = smoothstep(0.50, 0.72, cloudNoise) * band;
    const double underside = smoothstep(0.55, 0.8, fractalNoise(x / 40.0, (y - 1.5) / 6.0, 11u));
    const Colour cloudColour = mix(Colour { 250.0, 232.0, 222.0 }, Colour { 150.0, 130.0, 150.0 }, 0.6 * underside);
    sky = mix(sky, cloudColour, 0.85 * cloud);

    const double dx = x - kSunX;
    const double dy = y - kSunY;
    const double sunDistance = std::sqrt(dx * dx + dy * dy);
    const double glow
        = 0.85 * std::exp(-std::max(0.0, sunDistance - kSunRadius) / 6.0) + 0.35 * std::exp(-sunDistance / 40.0);

    const double farTop = farHillTop(x);
    const double nearTop = nearHillTop(x);

    for (const Tree &tree : kDistantTrees) {
        const int cover = treeCover(tree, nearHillTop(tree.x) + 1.0, x, y);
        if (cover == 1)
            return { foliage(x, y, tree.x, 0.25) };
        if (cover == 2)
            return { Colour { 50.0, 38.0, 30.0 } };
    }

    if (y >= nearTop) {
        const double mottle = fractalNoise(x * 0.35, y * 0.5, 23u);
        Colour hill = mix(Colour { 30.0, 54.0, 36.0 }, Colour { 62.0, 92.0, 56.0 }, mottle);
        hill = mix(hill, Colour { 120.0, 118.0, 130.0 }, 0.22);
        return { brighten(hill, kSunLight, 0.25 * glow) };
    }
    if (y >= farTop) {
        const double depth = clamp01((y - farTop) / 10.0);
        const double mottle = fractalNoise(x * 0.2, y * 0.4, 17u);
        Colour hill = mix(Colour { 118.0, 112.0, 150.0 }, Colour { 92.0, 92.0, 128.0 }, depth);
        hill = mix(hill, Colour { 150.0, 140.0, 160.0 }, 0.25 * mottle);
        return { brighten(hill, kSunLight, 0.45 * glow) };
    }
    if (sunDistance <= kSunRadius)
        return { Colour { 255.0, 255.0, 255.0 }, true };
    return { brighten(sky, kSunLight, glow) };
}

Colour lake(double x, double y)
{
    const double depth = clamp01((y - kWaterLine) / (kPhotoBottom - kWaterLine));
    // Ripples shift the mirrored image sideways, more so nearer the viewer.
    const double ripple = std::sin(y * 1.7 + x * 0.05) + 0.6 * std::sin(y * 2.9 - x * 0.11);
    const double mirroredX = x + ripple * (0.4 + 2.2 * depth);
    const double mirroredY = 2.0 * kWaterLine - 1.0 - y;
    Colour c = scale(farScene(mirroredX, mirroredY).colour, 0.80);
    c = mix(c, Colour { 28.0, 58.0, 78.0 }, 0.12 + 0.38 * depth);

    // Dark and light ripple lines.
    const double streak = valueNoise(x / 12.0, y * 0.9, 41u);
    c = scale(c, 0.90 + 0.2 * streak);

    // Glitter path beneath the sun, widening towards the viewer.
    const double pathHalfWidth = 3.0 + 16.0 * depth;
    const double across = std::fabs(x - kSunX) / pathHalfWidth;
    if (across < 1.6) {
        const double sparkle = hashUnit(static_cast<int>(std::floor(x / 2.0)), static_cast<int>(y), 53u);
        const double strength = std::exp(-across * across * 2.0) * (sparkle > 0.45 ? 1.0 : 0.35);
        c = brighten(c, kSunLight, 0.8 * strength * (1.0 - 0.4 * depth));
    }
    return c;
}

Colour bank(double x, double y, double top)
{
    const double below = y - top;
    const double mottle = fractalNoise(x * 0.3, y * 0.6, 61u);
    Colour c = mix(Colour { 52.0, 84.0, 34.0 }, Colour { 96.0, 128.0, 52.0 }, mottle);
    c = scale(c, 1.0 - 0.35 * clamp01(below / 30.0)); // darker nearer the viewer
    if (below < 1.5)
        c = mix(c, Colour { 176.0, 156.0, 112.0 }, 0.7); // strip of sand at the water's edge
    return c;
}

} // namespace

void drawPhotograph(Canvas &canvas)
{
    const double centreX = (kPhotoLeft + kPhotoRight) / 2.0;
    const double centreY = (kPhotoTop + kPhotoBottom) / 2.0;
    const double halfW = (kPhotoRight - kPhotoLeft) / 2.0;
    const double halfH = (kPhotoBottom - kPhotoTop) / 2.0;

    for (int y = kPhotoTop + 1; y < kPhotoBottom; ++y) {
        for (int x = kPhotoLeft + 1; x < kPhotoRight; ++x) {
            const double px = x;
            const double py = y;
            Sample sample;
            if (py < kWaterLine)
                sample = farScene(px, py);
            else
                sample.colour = lake(px, py);

            const double top = bankTop(px);
            if (py >= top)
                sample = { bank(px, py, top) };
            for (const Tree &tree : kBankTrees) {
                const int cover = treeCover(tree, tree.base, px, py);
                if (cover == 1)
                    sample = { foliage(px, py, tree.x, 0.0) };
                else if (cover == 2)
                    sample = { Colour { 64.0, 44.0, 28.0 } };
            }

            if (sample.sunDisc) {
                canvas.set(x, y, Rgb { 255, 255, 255 });
                continue;
            }

            // Lens vignetting, then film grain: a luminance grain shared by the
            // three channels plus a little independent chroma noise.
            const double nx = (px - centreX) / halfW;
            const double ny = (py - centreY) / halfH;
            Colour c = scale(sample.colour, 1.0 - 0.16 * (nx * nx + ny * ny) / 2.0);
            const double grain = 14.0 * (hashUnit(x, y, 1u) - 0.5);
            c.r += grain + 5.0 * (hashUnit(x, y, 2u) - 0.5);
            c.g += grain + 5.0 * (hashUnit(x, y, 3u) - 0.5);
            c.b += grain + 5.0 * (hashUnit(x, y, 4u) - 0.5);
            canvas.set(x, y, toRgb(c));
        }
    }

    // Frame, and a one-pixel drop shadow so the photo sits on the dialog.
    const Rgb frame { 36, 34, 32 };
    canvas.bevel(kPhotoLeft, kPhotoTop, kPhotoRight, kPhotoBottom, frame, frame);
    const Rgb dropShadow { 140, 136, 130 };
    for (int y = kPhotoTop + 2; y <= kPhotoBottom + 1; ++y)
        canvas.set(kPhotoRight + 1, y, dropShadow);
    for (int x = kPhotoLeft + 2; x <= kPhotoRight + 1; ++x)
        canvas.set(x, kPhotoBottom + 1, dropShadow);
}

} // namespace PictureGen
