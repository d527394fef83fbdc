// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT
#pragma once

// Monitor profiles the tests make themselves with Little CMS, and the colours
// those monitors show worked out by hand, apart from the program: sRGB's
// curve from IEC 61966-2-1's formulas, the primaries' RGB to XYZ matrices
// from their chromaticities. Nothing here calls the program's colour science.
//
// The wide-gamut monitor has Adobe RGB (1998)'s primaries (red x 0.64,
// y 0.33; green 0.21, 0.71; blue 0.15, 0.06), D65's white (0.3127, 0.3290)
// and a pure 1.8 gamma. Its white and sRGB's are the same, so relative
// colorimetric from it to sRGB needs no change of white: Little CMS adapts
// both profiles' matrices to D50 by the same Bradford step, which cancels,
// and the transform is, on linear light, sRGB's matrix inverted times the
// monitor's.

#include "values/colourword.h"

#include <QByteArray>
#include <QString>

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace ProfileTruths {

// sRGB's curve, written out: an encoded channel 0 .. 1 to linear light and back.
inline double Decode(double encoded)
{
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

inline double Encode(double linear)
{
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// Linear light to an 8-bit channel, to the nearest.
inline int EncodeTo8Bits(double linear)
{
    return static_cast<int>(std::lround(std::clamp(Encode(linear), 0.0, 1.0) * 255));
}

using Vector = std::array<double, 3>;
using Matrix = std::array<Vector, 3>;

struct Chromaticities
{
    double redX, redY, greenX, greenY, blueX, blueY, whiteX, whiteY;
};

inline constexpr Chromaticities AdobeRgb { 0.64, 0.33, 0.21, 0.71, 0.15, 0.06, 0.3127, 0.3290 };
inline constexpr Chromaticities Srgb { 0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290 };
inline constexpr double WideGamma = 1.8;

inline Vector Times(const Matrix &m, const Vector &v)
{
    return { m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
        m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2] };
}

// By cofactors over the determinant.
inline Matrix Inverse(const Matrix &m)
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
        - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    return { {
        { (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det, (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det,
            (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det },
        { (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det, (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det,
            (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det },
        { (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det,
            (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det },
    } };
}

// Linear RGB to XYZ: each primary's XYZ at Y 1 (x / y, 1, (1 − x − y) / y)
// as a column, each column scaled so that the three at full make the white.
inline Matrix RgbToXyz(const Chromaticities &c)
{
    const auto column = [](double x, double y) { return Vector { x / y, 1, (1 - x - y) / y }; };
    const Vector r = column(c.redX, c.redY);
    const Vector g = column(c.greenX, c.greenY);
    const Vector b = column(c.blueX, c.blueY);
    const Matrix primaries { { { r[0], g[0], b[0] }, { r[1], g[1], b[1] }, { r[2], g[2], b[2] } } };
    const Vector scale = Times(Inverse(primaries), column(c.whiteX, c.whiteY));
    Matrix m {};
    for (std::size_t row = 0; row < 3; ++row)
        for (std::size_t col = 0; col < 3; ++col)
            m[row][col] = primaries[row][col] * scale[col];
    return m;
}

// A device colour of the wide-gamut monitor as linear sRGB, each channel held
// to 0 .. 1 (sRGB cannot show the rest of the monitor's gamut).
inline Vector WideToLinearSrgb(ColourWord device)
{
    const Vector linear { std::pow(ChannelRed(device) / 255.0, WideGamma),
        std::pow(ChannelGreen(device) / 255.0, WideGamma), std::pow(ChannelBlue(device) / 255.0, WideGamma) };
    Vector srgb = Times(Inverse(RgbToXyz(Srgb)), Times(RgbToXyz(AdobeRgb), linear));
    for (double &channel : srgb)
        channel = std::clamp(channel, 0.0, 1.0);
    return srgb;
}

// The same, encoded: what the monitor shows, as sRGB 0 .. 1.
inline Vector WideToSrgb(ColourWord device)
{
    Vector srgb = WideToLinearSrgb(device);
    for (double &channel : srgb)
        channel = Encode(channel);
    return srgb;
}

// What a profile is made of, beyond its curves and matrix.
struct Making
{
    Chromaticities chromaticities = AdobeRgb;
    double gamma = WideGamma;
    cmsProfileClassSignature deviceClass = cmsSigDisplayClass;
    // In place of RGB in the header, leaving the tags as they are.
    std::optional<cmsColorSpaceSignature> colourSpace;
    std::optional<QString> description = QStringLiteral("Wide gamut, gamma 1.8");
    // A tag taken out after the making.
    std::optional<cmsTagSignature> without;
};

inline QByteArray Saved(cmsHPROFILE profile)
{
    QByteArray bytes;
    cmsUInt32Number size = 0;
    if (profile && cmsSaveProfileToMem(profile, nullptr, &size)) {
        bytes.resize(static_cast<qsizetype>(size));
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
            bytes.clear();
    }
    if (profile)
        cmsCloseProfile(profile);
    return bytes;
}

inline void Describe(cmsHPROFILE profile, const QString &text)
{
    cmsMLU *mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetWide(mlu, "en", "US", text.toStdWString().c_str());
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, mlu);
    cmsMLUfree(mlu);
}

// A matrix-and-curves RGB profile, saved as a monitor would publish it.
inline QByteArray MatrixProfile(const Making &making = {})
{
    const Chromaticities &c = making.chromaticities;
    const cmsCIExyY white { c.whiteX, c.whiteY, 1 };
    const cmsCIExyYTRIPLE primaries { { c.redX, c.redY, 1 }, { c.greenX, c.greenY, 1 }, { c.blueX, c.blueY, 1 } };
    // A parametric curve (type 1, y = x^g) is stored with its exponent in
    // 16.16 fixed point; a single-valued 'curv' would round 1.8 to 461/256.
    const double parameters[1] = { making.gamma };
    cmsToneCurve *curve = cmsBuildParametricToneCurve(nullptr, 1, parameters);
    cmsToneCurve *curves[3] = { curve, curve, curve };
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    if (!profile)
        return {};
    cmsSetDeviceClass(profile, making.deviceClass);
    if (making.colourSpace)
        cmsSetColorSpace(profile, *making.colourSpace);
    if (making.description)
        Describe(profile, *making.description);
    else
        cmsWriteTag(profile, cmsSigProfileDescriptionTag, nullptr);
    if (making.without)
        cmsWriteTag(profile, *making.without, nullptr);
    return Saved(profile);
}

} // namespace ProfileTruths
