// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "pixels/colourtext.h"

#include <QColor>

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
    }
    return {};
}
