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
// - Oklch: "oklch(L% C H)" as CSS Color 4 defines Oklab: sRGB made linear,
//   to XYZ (D65) and through the two Oklab matrices as CSS Color 4 gives them
//   (worked out again for a consistent white; they differ from those first
//   published in the fourth decimal). L in per cent to two decimals, the
//   chroma C to four, the hue H in degrees to two, 0 to 359.99; H is 0 when
//   C shows as 0.0000, as a grey has no hue. Each figure is the nearest,
//   except where a reader of the text would see another 8-bit colour: at the
//   edges of sRGB (#00FF80: a channel at 0 beside a full one) a ten-thousandth
//   of C moves the empty channel by a whole step. There the figures are those
//   one last digit either side of the nearest that read back as the colour,
//   nearest its exact values; so every figure stays within one in its last
//   digit, and every 8-bit colour's text reads back as that colour.
// - Lab: "lab(L a b)", CIELAB against CSS's D50 white, worked out by Little
//   CMS from its sRGB profile (sRGB's D65 white adapted to D50 by Bradford,
//   as CSS does); each to two decimals, L without %.
//
// The last two are written with their trailing zeros and a '.' whatever the
// locale, and never as "-0.00": a value that rounds to nothing has no sign.
enum class ColourTextForm { Hex, Rgb, Hsl, Oklch, Lab };

// `colour`'s red, green and blue (its alpha is ignored) in `form`.
QString ColourText(QRgb colour, ColourTextForm form);

// The Oklch and Lab forms of an sRGB colour given by channels from 0 to 1,
// for a colour finer than 8 bits a channel (CSS's "rgb(49.06% 13.87% 15.9%)"):
// each figure the nearest.
QString OklchText(double red, double green, double blue);
QString LabText(double red, double green, double blue);
