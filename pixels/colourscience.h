// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT
#pragma once

#include <QRgb>

#include <optional>

// The colour science the program's figures are worked out by, written once:
// sRGB's transfer curve, both ways, and CIELAB through Little CMS. The colour
// numbers are sRGB, like CSS's colours.
//
// - The curve (IEC 61966-2-1): an encoded channel c, 0 to 1, is linear light
//   c / 12.92 up to 0.04045 and ((c + 0.055) / 1.055)^2.4 above; linear light
//   L, 0 to 1, is encoded as 12.92 L up to 0.0031308 and 1.055 L^(1/2.4) −
//   0.055 above. The two pieces meet at those points within a ten-millionth,
//   so encoding undoes decoding: every 8-bit channel decoded and encoded again
//   is itself, and a mean taken in linear light encodes to a channel between
//   those it was taken of.
// - CIELAB: sRGB to XYZ by Little CMS's own sRGB profile, then against one
//   of two whites. CSS's D50 (x 0.3457, y 0.3585) is the white of CSS's
//   lab(): the figures the lab() text shows. sRGB's own D65 (x 0.3127,
//   y 0.3290) compares colours as they are shown, without first moving them
//   to another light: the figures the nearest colour name is found by.

// An encoded sRGB channel, 0 to 1, as linear light, 0 to 1.
double SrgbToLinear(double encoded);

// Linear light, 0 to 1, as an encoded sRGB channel, 0 to 1: the inverse of
// SrgbToLinear. Outside 0 to 1 the pieces go on (below 0 the straight one).
double LinearToSrgb(double linear);

// An 8-bit channel, 0 to 255, as linear light, 0 to 1.
double ChannelToLinear(int channel);

// Linear light as an 8-bit channel: the encoded value times 255, rounded to
// the nearest, and 0 below the range, 255 above it.
int LinearToChannel(double linear);

// The white a CIELAB value is measured against.
enum class LabWhite {
    CssD50, // CSS's D50, the white of its lab()
    D65 // sRGB's own white
};

// CIELAB: L from 0 (black) to 100 (the white), a and b about 0 for a grey.
struct CieLab
{
    double L = 0;
    double a = 0;
    double b = 0;
};

// The CIELAB of an sRGB colour given by channels from 0 to 1, against
// `white`; nothing if Little CMS could not make its transform (out of
// memory). Safe to call from several threads at once.
std::optional<CieLab> SrgbToLab(double red, double green, double blue, LabWhite white);

// The same for `colour`'s 8-bit red, green and blue (its alpha is ignored).
std::optional<CieLab> ColourToLab(QRgb colour, LabWhite white);
