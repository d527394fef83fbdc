// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// The built-in picture while it is drawn: 448 x 226 pixels of 8-bit red,
// green and blue, which the dialog and the photograph are painted onto and
// the bitmap writer lays out.

#include <cstddef>
#include <vector>

namespace PictureGen {

constexpr int kWidth = 448; // pixels
constexpr int kHeight = 226; // pixels

struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

constexpr Rgb kDialogGrey { 212, 208, 200 };
constexpr Rgb kShadow { 128, 128, 128 };
constexpr Rgb kDarkShadow { 64, 64, 64 };
constexpr Rgb kHighlight { 255, 255, 255 };
constexpr Rgb kBlack { 0, 0, 0 };
constexpr Rgb kTextColour { 16, 16, 16 };

class Canvas
{
public:
    Canvas()
        : pixels_(static_cast<std::size_t>(kWidth) * kHeight, kDialogGrey)
    {
    }

    void set(int x, int y, Rgb c)
    {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
            return;
        pixels_[index(x, y)] = c;
    }

    Rgb at(int x, int y) const { return pixels_[index(x, y)]; }

    // Inclusive rectangle.
    void fill(int x0, int y0, int x1, int y1, Rgb c)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                set(x, y, c);
    }

    // One-pixel bevel on the inclusive rectangle's outline: `topLeft` on the
    // top and left edges, `bottomRight` on the bottom and right edges.
    void bevel(int x0, int y0, int x1, int y1, Rgb topLeft, Rgb bottomRight)
    {
        for (int x = x0; x <= x1; ++x) {
            set(x, y0, topLeft);
            set(x, y1, bottomRight);
        }
        for (int y = y0; y <= y1; ++y) {
            set(x0, y, topLeft);
            set(x1, y, bottomRight);
        }
        set(x1, y0, bottomRight);
        set(x0, y1, bottomRight);
    }

private:
    static std::size_t index(int x, int y)
    {
        return static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
    }

    std::vector<Rgb> pixels_;
};

} // namespace PictureGen
