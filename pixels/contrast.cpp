// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT
#include "pixels/contrast.h"

#include "pixels/colourscience.h"

#include <algorithm>

namespace {

// "2.33:1 on white (fails AA)".
QString against(QRgb colour, QRgb ground, const QString &groundName)
{
    const double ratio = ContrastRatio(colour, ground);
    return ContrastRatioText(ratio) + QStringLiteral(" on ") + groundName + QStringLiteral(" (")
        + ContrastLevelText(TextContrastLevel(ratio)) + QLatin1Char(')');
}

} // namespace

// The weights add up to 1, so a grey's luminance is simply its one channel value made linear.
double RelativeLuminance(QRgb colour)
{
    // Each channel made linear by sRGB's curve (pixels/colourscience.h).
    return 0.2126 * ChannelToLinear(qRed(colour)) + 0.7152 * ChannelToLinear(qGreen(colour))
        + 0.0722 * ChannelToLinear(qBlue(colour));
}

double ContrastRatio(QRgb first, QRgb second)
{
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    // Taking the larger and smaller makes the argument order irrelevant. The 0.05 keeps the
    // divisor above zero for black: white on black is 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

ContrastLevel TextContrastLevel(double ratio)
{
    // The stricter bound must be tested first, or a ratio of 8 would stop at AA. Both bounds are
    // inclusive.
    if (ratio >= 7)
        return ContrastLevel::AAA;
    if (ratio >= 4.5)
        return ContrastLevel::AA;
    return ContrastLevel::FailsAA;
}

QString ContrastLevelText(ContrastLevel level)
{
    switch (level) {
    case ContrastLevel::FailsAA: return QStringLiteral("fails AA");
    case ContrastLevel::AA: return QStringLiteral("AA");
    case ContrastLevel::AAA: return QStringLiteral("AAA");
    }
    // Reached only by a value outside the enumerators, which gives an empty string.
    return {};
}

QString ContrastRatioText(double ratio)
{
    // QString::number writes a '.' whatever the locale.
    return QString::number(ratio, 'f', 2) + QStringLiteral(":1");
}

QString ContrastLine(QRgb colour)
{
    // Pure red, luminance 0.2126, gives 1.05 / 0.2626, "4.00:1" (fails AA), on white and 0.2626 /
    // 0.05, "5.25:1" (AA), on black.
    return against(colour, qRgb(255, 255, 255), QStringLiteral("white")) + QStringLiteral(", ")
        + against(colour, qRgb(0, 0, 0), QStringLiteral("black"));
}
