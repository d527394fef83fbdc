// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT
#pragma once

#include <QRgb>
#include <QString>

// How well a text in one colour reads on another, by WCAG 2.x: the contrast
// ratio of their relative luminances and the highest level it meets for
// normal text. The tooltip's line is what a designer checks first: the colour
// as text on white and on black.
//
// - Relative luminance: each 8-bit channel over 255, made linear by sRGB's
//   curve (c / 12.92 up to 0.04045, ((c + 0.055) / 1.055)^2.4 above), then
//   L = 0.2126 R + 0.7152 G + 0.0722 B, 0 for black to 1 for white.
// - Ratio: (L1 + 0.05) / (L2 + 0.05), the lighter over the darker, 1 to 21.
// - Level: decided on the exact ratio, never on the two decimals shown, so
//   that a ratio of 4.4999 shown as "4.50:1" still fails AA.
// - Text: the ratio to two decimals, rounded as the common checkers round it:
//   "4.48:1".
//
// APCA is not offered: its licence restricts its use.

enum class ContrastLevel { FailsAA, AA, AAA };

// `colour`'s relative luminance (its alpha is ignored).
double RelativeLuminance(QRgb colour);

// The contrast ratio of two colours, in either order.
double ContrastRatio(QRgb first, QRgb second);

// The highest level `ratio` meets for normal text: AAA from 7, AA from 4.5.
ContrastLevel TextContrastLevel(double ratio);

// "fails AA", "AA" or "AAA".
QString ContrastLevelText(ContrastLevel level);

// "4.48:1": the ratio to two decimals, in the C locale.
QString ContrastRatioText(double ratio);

// "2.33:1 on white (fails AA), 9.00:1 on black (AAA)": `colour` as a text's
// colour on a white and on a black ground.
QString ContrastLine(QRgb colour);
