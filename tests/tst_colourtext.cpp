// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// A colour written as CSS text: "#RRGGBB", "rgb(R, G, B)", "hsl(H, S%, L%)".
// Every expected text is a literal, worked out from the channels by hand
// (hue, saturation and lightness by the usual formulas, rounded to the
// nearest whole degree and per cent).

#include "pixels/colourtext.h"

#include <QTest>

class TestColourText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void forms_data();
    void forms();
};

void TestColourText::forms_data()
{
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("rgb");
    QTest::addColumn<QString>("hsl");

    const auto row = [](const char *tag, QRgb colour, const char *hex, const char *rgb, const char *hsl) {
        QTest::newRow(tag) << colour << QString::fromLatin1(hex) << QString::fromLatin1(rgb)
                           << QString::fromLatin1(hsl);
    };
    row("black", 0xFF000000, "#000000", "rgb(0, 0, 0)", "hsl(0, 0%, 0%)");
    row("white", 0xFFFFFFFF, "#FFFFFF", "rgb(255, 255, 255)", "hsl(0, 0%, 100%)");
    row("red", 0xFFFF0000, "#FF0000", "rgb(255, 0, 0)", "hsl(0, 100%, 50%)");
    row("dark green", 0xFF008000, "#008000", "rgb(0, 128, 0)", "hsl(120, 100%, 25%)");
    row("blue", 0xFF0000FF, "#0000FF", "rgb(0, 0, 255)", "hsl(240, 100%, 50%)");
    // A grey has no hue: 0, not Qt's -1.
    row("grey, no hue", 0xFF808080, "#808080", "rgb(128, 128, 128)", "hsl(0, 0%, 50%)");
    // The colour number 33023 (red in the low byte): orange, not 0x0080FF.
    row("colour number 33023, orange", 0xFFFF8000, "#FF8000", "rgb(255, 128, 0)", "hsl(30, 100%, 50%)");
    // Hue 209.88: rounded, not cut to 209 as an integer hue would be.
    row("hue rounded up, 209.88 degrees", 0xFF0080FF, "#0080FF", "rgb(0, 128, 255)", "hsl(210, 100%, 50%)");
    // Hue 359.76 rounds to 360, which is 0.
    row("hue wraps, 359.76 degrees", 0xFFFF0001, "#FF0001", "rgb(255, 0, 1)", "hsl(0, 100%, 50%)");
    row("swatch, hue 26.34", 0xFFE67319, "#E67319", "rgb(230, 115, 25)", "hsl(26, 80%, 50%)");
    // Lightness 12.55 % rounds up, saturation exactly 50 %.
    row("dark blue-grey, lightness 12.55 %", 0xFF102030, "#102030", "rgb(16, 32, 48)", "hsl(210, 50%, 13%)");
    row("nearly black, lightness 0.78 %", 0xFF010203, "#010203", "rgb(1, 2, 3)", "hsl(210, 50%, 1%)");
    // Saturation 0.39 %: a hue, but 0 per cent.
    row("nearly grey, saturation 0.39 %", 0xFF7F7F80, "#7F7F80", "rgb(127, 127, 128)", "hsl(240, 0%, 50%)");
    // Hexadecimal letters in upper case.
    row("hex letters upper case", 0xFFABCDEF, "#ABCDEF", "rgb(171, 205, 239)", "hsl(210, 68%, 80%)");
    // The alpha byte is not part of any form.
    row("alpha ignored", 0x00E67319, "#E67319", "rgb(230, 115, 25)", "hsl(26, 80%, 50%)");
}

void TestColourText::forms()
{
    QFETCH(QRgb, colour);
    QFETCH(QString, hex);
    QFETCH(QString, rgb);
    QFETCH(QString, hsl);

    QCOMPARE(ColourText(colour, ColourTextForm::Hex), hex);
    QCOMPARE(ColourText(colour, ColourTextForm::Rgb), rgb);
    QCOMPARE(ColourText(colour, ColourTextForm::Hsl), hsl);
}

QTEST_GUILESS_MAIN(TestColourText)
#include "tst_colourtext.moc"
