// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include <QRgb>
#include <QString>

// A colour written as text that a stylesheet or an image editor reads, in
// CSS's forms. The window's colour number keeps red in its low byte, so the
// number read as hexadecimal is not the colour (255 is red, 0x0000FF blue):
// these are what a user pastes elsewhere instead.
//
// - Hex: "#RRGGBB", two upper-case digits per channel.
// - Rgb: "rgb(R, G, B)", each channel 0 .. 255.
// - Hsl: "hsl(H, S%, L%)", the hue in whole degrees 0 .. 359 (a grey, which
//   has none, and a hue that rounds to 360 give 0), saturation and lightness
//   in whole per cent, each rounded to the nearest.
enum class ColourTextForm { Hex, Rgb, Hsl };

// `colour`'s red, green and blue (its alpha is ignored) in `form`.
QString ColourText(QRgb colour, ColourTextForm form);
