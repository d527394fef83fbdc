// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "assets/generator/dialog.h"

#include "assets/generator/pixelfont.h"
#include "assets/generator/shading.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

namespace PictureGen {

namespace {

constexpr std::array<std::array<Rgb, 8>, 6> kBasicColours { {
    // pastels
    { { { 255, 153, 153 }, { 255, 204, 153 }, { 255, 255, 170 }, { 187, 255, 170 }, { 170, 255, 238 },
        { 170, 204, 255 }, { 204, 187, 255 }, { 255, 187, 238 } } },
    // vivid
    { { { 255, 0, 0 }, { 255, 128, 0 }, { 255, 255, 0 }, { 128, 255, 0 }, { 0, 255, 255 }, { 0, 128, 255 },
        { 128, 0, 255 }, { 255, 0, 255 } } },
    // mid tones
    { { { 204, 51, 51 }, { 230, 115, 25 }, { 230, 200, 40 }, { 60, 179, 75 }, { 32, 178, 170 }, { 40, 90, 220 },
        { 120, 60, 200 }, { 200, 40, 140 } } },
    // deep
    { { { 128, 0, 0 }, { 153, 76, 0 }, { 128, 128, 0 }, { 0, 128, 0 }, { 0, 128, 128 }, { 0, 0, 128 }, { 75, 0, 130 },
        { 128, 0, 64 } } },
    // earth and dusk
    { { { 96, 48, 32 }, { 160, 120, 80 }, { 200, 180, 140 }, { 85, 107, 47 }, { 47, 79, 79 }, { 70, 90, 120 },
        { 100, 80, 110 }, { 64, 32, 48 } } },
    // greys with the pure primaries the program's probe tests rely on
    { { { 0, 0, 0 }, { 64, 64, 64 }, { 0, 255, 0 }, { 0, 0, 255 }, { 128, 128, 128 }, { 192, 192, 192 },
        { 224, 224, 224 }, { 255, 255, 255 } } },
} };

// Spectrum: frame on x 184..415, y 8..199; hue across, saturation falling
// downwards, lightness 0.5.
constexpr int kSpectrumLeft = 184;
constexpr int kSpectrumTop = 8;
constexpr int kSpectrumRight = 415;
constexpr int kSpectrumBottom = 199;

// Brightness strip: frame on x 424..440, same vertical extent as the spectrum.
constexpr int kStripLeft = 424;
constexpr int kStripRight = 440;

// The colour the dialog shows as chosen.
constexpr double kChosenHue = 200.0; // degrees
constexpr double kChosenSaturation = 0.75; // 0..1
constexpr double kChosenLightness = 0.5; // 0..1

void drawButton(Canvas &canvas, int x0, int y0, int x1, int y1, std::string_view label)
{
    canvas.fill(x0, y0, x1, y1, kDialogGrey);
    canvas.bevel(x0, y0, x1, y1, kHighlight, kDarkShadow);
    canvas.bevel(x0 + 1, y0 + 1, x1 - 1, y1 - 1, kDialogGrey, kShadow);
    const int textLeft = x0 + (x1 - x0 + 1 - textWidth(label)) / 2;
    const int textTop = y0 + (y1 - y0 + 1 - 5) / 2;
    drawText(canvas, textLeft, textTop, label, kTextColour);
}

void drawField(Canvas &canvas, int labelLeft, int top, std::string_view label, int value)
{
    drawText(canvas, labelLeft, top + 2, label, kTextColour);
    const int x0 = labelLeft + textWidth(label) + 2;
    const int x1 = x0 + 17;
    const int y1 = top + 8;
    canvas.fill(x0, top, x1, y1, kHighlight);
    canvas.bevel(x0, top, x1, y1, kShadow, kHighlight);
    const std::string digits = std::to_string(value);
    drawText(canvas, x1 - 1 - textWidth(digits), top + 2, digits, kTextColour);
}

} // namespace

void drawDialog(Canvas &canvas)
{
    // Raised window edge.
    canvas.bevel(0, 0, kWidth - 1, kHeight - 1, kHighlight, kDarkShadow);
    canvas.bevel(1, 1, kWidth - 2, kHeight - 2, kDialogGrey, kShadow);

    drawText(canvas, kSwatchLeft, 5, "BASIC COLOURS:", kTextColour);
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 8; ++column) {
            const int x0 = kSwatchLeft + kSwatchPitchX * column;
            const int y0 = kSwatchTop + kSwatchPitchY * row;
            const int x1 = x0 + kSwatchW - 1;
            const int y1 = y0 + kSwatchH - 1;
            canvas.fill(x0 + 1, y0 + 1, x1 - 1, y1 - 1,
                kBasicColours[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
            canvas.bevel(x0, y0, x1, y1, kDarkShadow, kHighlight);
        }
    }
    drawButton(canvas, kSwatchLeft, 108, kSwatchLeft + 155, 120, "DEFINE CUSTOM COLOURS >>");

    // Spectrum.
    const int specW = kSpectrumRight - kSpectrumLeft - 1; // interior width, 230
    const int specH = kSpectrumBottom - kSpectrumTop - 1; // interior height, 190
    for (int y = 0; y < specH; ++y) {
        const double saturation = 1.0 - static_cast<double>(y) / (specH - 1);
        for (int x = 0; x < specW; ++x) {
            const double hue = 360.0 * x / specW;
            canvas.set(kSpectrumLeft + 1 + x, kSpectrumTop + 1 + y, hslToRgb(hue, saturation, 0.5));
        }
    }
    canvas.bevel(kSpectrumLeft, kSpectrumTop, kSpectrumRight, kSpectrumBottom, kShadow, kHighlight);

    // Cross-hair on the chosen hue and saturation: four 2-pixel-thick arms
    // of 5 pixels, leaving a 2-pixel hole so the colour underneath shows.
    const int crossX = kSpectrumLeft + 1 + static_cast<int>(std::lround(kChosenHue * specW / 360.0));
    const int crossY = kSpectrumTop + 1 + static_cast<int>(std::lround((1.0 - kChosenSaturation) * (specH - 1)));
    for (int d = 3; d <= 7; ++d) {
        for (int t = 0; t <= 1; ++t) {
            canvas.set(crossX - d, crossY + t, kBlack);
            canvas.set(crossX + 1 + d, crossY + t, kBlack);
            canvas.set(crossX + t, crossY - d, kBlack);
            canvas.set(crossX + t, crossY + 1 + d, kBlack);
        }
    }

    // Brightness strip for the chosen hue and saturation: white at the top,
    // black at the bottom.
    for (int y = 0; y < specH; ++y) {
        const double lightness = 1.0 - static_cast<double>(y) / (specH - 1);
        const Rgb c = hslToRgb(kChosenHue, kChosenSaturation, lightness);
        for (int x = kStripLeft + 1; x < kStripRight; ++x)
            canvas.set(x, kSpectrumTop + 1 + y, c);
    }
    canvas.bevel(kStripLeft, kSpectrumTop, kStripRight, kSpectrumBottom, kShadow, kHighlight);

    // Arrow to the right of the strip marking the chosen lightness.
    const int arrowY = kSpectrumTop + 1 + static_cast<int>(std::lround((1.0 - kChosenLightness) * (specH - 1)));
    for (int i = 0; i < 5; ++i)
        for (int y = arrowY - i; y <= arrowY + i; ++y)
            canvas.set(kStripRight + 2 + i, y, kBlack);

    // Preview of the chosen colour and the numeric fields beneath the spectrum.
    const Rgb chosen = hslToRgb(kChosenHue, kChosenSaturation, kChosenLightness);
    canvas.fill(241, 204, 286, 220, chosen);
    canvas.bevel(240, 203, 287, 221, kShadow, kHighlight);

    drawField(canvas, 293, 203, "HUE", static_cast<int>(kChosenHue));
    drawField(canvas, 329, 203, "SAT", static_cast<int>(std::lround(kChosenSaturation * 100.0)));
    drawField(canvas, 365, 203, "LUM", static_cast<int>(std::lround(kChosenLightness * 100.0)));
    drawField(canvas, 293, 213, "RED", chosen.r);
    drawField(canvas, 329, 213, "GRN", chosen.g);
    drawField(canvas, 365, 213, "BLU", chosen.b);

    drawButton(canvas, 404, 202, 444, 212, "OK");
    drawButton(canvas, 404, 213, 444, 223, "CANCEL");
}

} // namespace PictureGen
