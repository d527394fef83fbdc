// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "pixels/colourtext.h"

#include "pixels/colourscience.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

using Vector = std::array<double, 3>;
using Matrix = std::array<Vector, 3>;

Vector times(const Matrix &m, const Vector &v)
{
    return { m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
        m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2] };
}

// CSS Color 4's matrices: linear sRGB to XYZ with sRGB's own D65 white (the
// exact fractions of its primaries and white), XYZ to the cone responses, and
// their cube roots to Oklab.
constexpr Matrix LinearSrgbToXyz { { { 506752.0 / 1228815, 87881.0 / 245763, 12673.0 / 70218 },
    { 87098.0 / 409605, 175762.0 / 245763, 12673.0 / 175545 },
    { 7918.0 / 409605, 87881.0 / 737289, 1001167.0 / 1053270 } } };
constexpr Matrix XyzToLms { { { 0.8190224379967030, 0.3619062600528904, -0.1288737815209879 },
    { 0.0329836539323885, 0.9292868615863434, 0.0361446663506424 },
    { 0.0481771893596242, 0.2642395317527308, 0.6335478284694309 } } };
constexpr Matrix LmsToOklab { { { 0.2104542683093140, 0.7936177747023054, -0.0040720430116193 },
    { 1.9779985324311684, -2.4285922420485799, 0.4505937096174110 },
    { 0.0259040424655478, 0.7827717124575296, -0.8086757549230774 } } };

// `value` with `decimals` decimals, a '.' in any locale, trailing zeros kept;
// a value that rounds to zero without its sign ("0.00", not "-0.00").
QString fixed(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    if (text.startsWith(QLatin1Char('-')) && std::all_of(text.cbegin() + 1, text.cend(), [](QChar c) {
            return c == QLatin1Char('0') || c == QLatin1Char('.');
        }))
        text.remove(0, 1);
    return text;
}

// Oklch: L from 0 to 1, C, and the hue in degrees from 0 up to 360.
struct Oklch
{
    double lightness;
    double chroma;
    double hue;
};

Oklch oklchOf(double red, double green, double blue)
{
    const Vector lms
        = times(XyzToLms, times(LinearSrgbToXyz, { SrgbToLinear(red), SrgbToLinear(green), SrgbToLinear(blue) }));
    const Vector lab = times(LmsToOklab, { std::cbrt(lms[0]), std::cbrt(lms[1]), std::cbrt(lms[2]) });
    double hue = std::atan2(lab[2], lab[1]) * 180 / std::numbers::pi;
    if (hue < 0)
        hue += 360;
    return { lab[0], std::hypot(lab[1], lab[2]), hue };
}

Matrix inverse(const Matrix &m)
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
        - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Matrix out {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The cofactor of m[j][i], by the rows and columns after it.
            const int r1 = (j + 1) % 3, r2 = (j + 2) % 3, c1 = (i + 1) % 3, c2 = (i + 2) % 3;
            out[i][j] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
    return out;
}

// The 8-bit colour that a reader of `oklch` sees (L from 0 to 1, hue in
// degrees), by the same matrices inverted.
QRgb rgbOf(const Oklch &oklch)
{
    static const Matrix oklabToLms = inverse(LmsToOklab);
    static const Matrix lmsToXyz = inverse(XyzToLms);
    static const Matrix xyzToLinearSrgb = inverse(LinearSrgbToXyz);
    const double radians = oklch.hue * std::numbers::pi / 180;
    const Vector roots
        = times(oklabToLms, { oklch.lightness, oklch.chroma * std::cos(radians), oklch.chroma * std::sin(radians) });
    const Vector rgb = times(xyzToLinearSrgb,
        times(lmsToXyz,
            { roots[0] * roots[0] * roots[0], roots[1] * roots[1] * roots[1], roots[2] * roots[2] * roots[2] }));
    return qRgb(LinearToChannel(rgb[0]), LinearToChannel(rgb[1]), LinearToChannel(rgb[2]));
}

// Oklch's figures as shown: L in hundredths of a per cent, C in
// ten-thousandths, H in hundredths of a degree.
struct OklchFigures
{
    int lightness;
    int chroma;
    int hue;
};

// The figures as written: H 0 where C shows as 0, and 0 for 360.00 degrees.
OklchFigures written(OklchFigures figures)
{
    if (figures.chroma == 0)
        figures.hue = 0;
    figures.hue = ((figures.hue % 36000) + 36000) % 36000;
    return figures;
}

// A figure counted in its last digits: `value` times 10 to the decimals.
int figure(double value)
{
    return static_cast<int>(std::lround(value));
}

OklchFigures nearestFigures(const Oklch &oklch)
{
    return written({ figure(oklch.lightness * 10000), figure(oklch.chroma * 10000), figure(oklch.hue * 100) });
}

Oklch valuesOf(const OklchFigures &figures)
{
    return { figures.lightness / 10000.0, figures.chroma / 10000.0, figures.hue / 100.0 };
}

// For an 8-bit colour, the figures nearest its exact Oklch, unless a reader
// of them would see another 8-bit colour: near the edges of sRGB (a channel
// at 0 next to a full one, as in #00FF80), a C to four decimals is too coarse
// by itself and a ten-thousandth of C moves the empty channel by a whole step.
// Then, of the figures one last digit either side of the nearest, those
// nearest the exact values that read back as the colour.
OklchFigures readableFigures(QRgb colour)
{
    const QRgb rgb = colour & 0xFFFFFFu;
    const Oklch exact = oklchOf(qRed(rgb) / 255.0, qGreen(rgb) / 255.0, qBlue(rgb) / 255.0);
    const OklchFigures nearest = nearestFigures(exact);
    if ((rgbOf(valuesOf(nearest)) & 0xFFFFFFu) == rgb)
        return nearest;
    std::optional<OklchFigures> best;
    double bestDistance = 0;
    for (int dl = -1; dl <= 1; ++dl)
        for (int dc = -1; dc <= 1; ++dc)
            for (int dh = -1; dh <= 1; ++dh) {
                const OklchFigures raw { figure(exact.lightness * 10000) + dl, figure(exact.chroma * 10000) + dc,
                    figure(exact.hue * 100) + dh };
                if (raw.lightness < 0 || raw.lightness > 10000 || raw.chroma < 0)
                    continue;
                const OklchFigures figures = written(raw);
                if ((rgbOf(valuesOf(figures)) & 0xFFFFFFu) != rgb)
                    continue;
                // In last digits, each figure from its exact value.
                const double distance = std::abs(raw.lightness - exact.lightness * 10000)
                    + std::abs(raw.chroma - exact.chroma * 10000) + std::abs(raw.hue - exact.hue * 100);
                if (!best || distance < bestDistance) {
                    best = figures;
                    bestDistance = distance;
                }
            }
    return best.value_or(nearest);
}

// "oklch(75.05% 0.1791 58.28)".
QString oklchText(const OklchFigures &figures)
{
    const auto decimal
        = [](int value, int decimals) { return QString::number(value / std::pow(10.0, decimals), 'f', decimals); };
    return QStringLiteral("oklch(%1% %2 %3)")
        .arg(decimal(figures.lightness, 2), decimal(figures.chroma, 4), decimal(figures.hue, 2));
}

} // namespace

QString ColourText(QRgb colour, ColourTextForm form)
{
    const QColor rgb = QColor::fromRgb(qRed(colour), qGreen(colour), qBlue(colour));
    switch (form) {
    case ColourTextForm::Hex: return rgb.name(QColor::HexRgb).toUpper();
    case ColourTextForm::Rgb: return QStringLiteral("rgb(%1, %2, %3)").arg(rgb.red()).arg(rgb.green()).arg(rgb.blue());
    case ColourTextForm::Hsl: {
        const QColor hsl = rgb.toHsl();
        // Qt keeps the hue to a hundredth of a degree and gives -1 for a
        // grey; the whole degrees are rounded, so 359.6 goes round to 0.
        const qreal hue = hsl.hslHueF();
        const int degrees = hue < 0 ? 0 : qRound(hue * 360) % 360;
        return QStringLiteral("hsl(%1, %2%, %3%)")
            .arg(degrees)
            .arg(qRound(hsl.hslSaturationF() * 100))
            .arg(qRound(hsl.lightnessF() * 100));
    }
    case ColourTextForm::Oklch: return oklchText(readableFigures(colour));
    case ColourTextForm::Lab: return LabText(qRed(colour) / 255.0, qGreen(colour) / 255.0, qBlue(colour) / 255.0);
    }
    return {};
}

QString OklchText(double red, double green, double blue)
{
    return oklchText(nearestFigures(oklchOf(red, green, blue)));
}

QString LabText(double red, double green, double blue)
{
    // Black if Little CMS could not make its transform.
    const CieLab lab = SrgbToLab(red, green, blue, LabWhite::CssD50).value_or(CieLab {});
    return QStringLiteral("lab(%1 %2 %3)").arg(fixed(lab.L, 2), fixed(lab.a, 2), fixed(lab.b, 2));
}
