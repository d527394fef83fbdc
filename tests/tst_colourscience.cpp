// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT
// sRGB's transfer curve both ways and CIELAB against the two whites. Every
// expected value is a literal from outside the program: the curve's figures
// worked out in double precision from IEC 61966-2-1's formulas and its own
// join points (0.04045 encoded, 0.0031308 linear); CIELAB from CSS Color 4
// (sRGB red at CSS's D50) and from the documentation of the Python library
// ColorAide (sRGB red in its "lab-d65" space), and a grey's L from the CIE's
// formula for L* with Y from the curve. The curve is checked by its round
// trip too: the linear-light mean of pixels must encode back to a channel,
// so encoding has to undo decoding for every 8-bit value.

#include "pixels/colourscience.h"

#include <QTest>

Q_DECLARE_METATYPE(LabWhite)

class TestColourScience : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void curve_data();
    void curve();
    void toChannel_data();
    void toChannel();
    void roundTrip_data();
    void roundTrip();
    void lab_data();
    void lab();
};

void TestColourScience::curve_data()
{
    QTest::addColumn<double>("encoded");
    QTest::addColumn<double>("linear");

    QTest::newRow("black") << 0.0 << 0.0;
    QTest::newRow("white") << 1.0 << 1.0;
    // 10/255 = 0.0392 lies on the straight foot: 0.0392 / 12.92.
    QTest::newRow("straight foot, 10/255") << 10.0 / 255 << 0.003035269835488375;
    // Where the standard joins the two pieces: a power piece with another
    // offset or exponent does not meet the foot there.
    QTest::newRow("the foot's end") << 0.04045 << 0.0031308;
    QTest::newRow("half, 0.214041") << 0.5 << 0.21404114048223255;
    QTest::newRow("18 % grey") << 0.46135612950044164 << 0.18;
}

void TestColourScience::curve()
{
    QFETCH(double, encoded);
    QFETCH(double, linear);

    // Both ways to a millionth: the figures at the foot's end are given to
    // seven decimals, and the pieces meet there to three hundred-millionths.
    QVERIFY2(qAbs(SrgbToLinear(encoded) - linear) < 1e-6, qPrintable(QString::number(SrgbToLinear(encoded), 'g', 17)));
    QVERIFY2(qAbs(LinearToSrgb(linear) - encoded) < 1e-6, qPrintable(QString::number(LinearToSrgb(linear), 'g', 17)));
}

void TestColourScience::toChannel_data()
{
    QTest::addColumn<double>("linear");
    QTest::addColumn<int>("channel");

    QTest::newRow("black") << 0.0 << 0;
    QTest::newRow("white") << 1.0 << 255;
    // 187.516 of 255: rounded to the nearest, not cut to 187.
    QTest::newRow("linear half is 188") << 0.5 << 188;
    // 117.646 of 255.
    QTest::newRow("18 % grey is 118") << 0.18 << 118;
    // On the straight foot: 12.92 · 0.002 · 255 = 6.589.
    QTest::newRow("straight foot, 7") << 0.002 << 7;
    QTest::newRow("below black, 0") << -0.25 << 0;
    QTest::newRow("above white, 255") << 1.5 << 255;
}

void TestColourScience::toChannel()
{
    QFETCH(double, linear);
    QFETCH(int, channel);

    QCOMPARE(LinearToChannel(linear), channel);
}

void TestColourScience::roundTrip_data()
{
    QTest::addColumn<int>("channel");

    for (int channel = 0; channel <= 255; ++channel)
        QTest::newRow(qPrintable(QStringLiteral("channel %1").arg(channel))) << channel;
}

void TestColourScience::roundTrip()
{
    QFETCH(int, channel);

    const double linear = ChannelToLinear(channel);
    QCOMPARE(LinearToChannel(linear), channel);
    // Not just to the nearest step: encoding is the exact inverse, to the
    // rounding of a double.
    QVERIFY2(qAbs(LinearToSrgb(linear) - channel / 255.0) < 1e-12,
        qPrintable(QString::number(LinearToSrgb(linear) * 255, 'g', 17)));
    // Each channel lighter than the one below it, so that a mean in linear
    // light lies between the channels it was taken of.
    if (channel > 0)
        QVERIFY(linear > ChannelToLinear(channel - 1));
}

void TestColourScience::lab_data()
{
    QTest::addColumn<double>("red");
    QTest::addColumn<double>("green");
    QTest::addColumn<double>("blue");
    QTest::addColumn<LabWhite>("white");
    QTest::addColumn<double>("lightness");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("within");

    // CSS Color 4: sRGB red is lab(54.29 80.8 69.89), to two decimals. The
    // ICC's own D50, rounded to four decimals, would give a = 80.814: 0.006
    // holds the figures' rounding and not that. D65 gives L 53.24, a 80.09.
    QTest::newRow("red, CSS's D50") << 1.0 << 0.0 << 0.0 << LabWhite::CssD50 << 54.29 << 80.80 << 69.89 << 0.006;
    // ColorAide's documentation of "lab-d65": sRGB red is 53.237 80.09
    // 67.203, to three decimals.
    QTest::newRow("red, D65") << 1.0 << 0.0 << 0.0 << LabWhite::D65 << 53.237 << 80.090 << 67.203 << 0.001;
    // A grey is neutral against either white: a or b away from 0 means the
    // XYZ was adapted to one white and measured against another. Its L from
    // Y alone: Y = 0.2140411 (the curve's half), L* = 116 Y^(1/3) − 16.
    QTest::newRow("grey, CSS's D50") << 0.5 << 0.5 << 0.5 << LabWhite::CssD50 << 53.38896 << 0.0 << 0.0 << 0.001;
    QTest::newRow("grey, D65") << 0.5 << 0.5 << 0.5 << LabWhite::D65 << 53.38896 << 0.0 << 0.0 << 0.001;
    // The white itself is L 100 and neutral, against either.
    QTest::newRow("white, CSS's D50") << 1.0 << 1.0 << 1.0 << LabWhite::CssD50 << 100.0 << 0.0 << 0.0 << 0.001;
    QTest::newRow("white, D65") << 1.0 << 1.0 << 1.0 << LabWhite::D65 << 100.0 << 0.0 << 0.0 << 0.001;
    QTest::newRow("black") << 0.0 << 0.0 << 0.0 << LabWhite::D65 << 0.0 << 0.0 << 0.0 << 0.001;
}

void TestColourScience::lab()
{
    QFETCH(double, red);
    QFETCH(double, green);
    QFETCH(double, blue);
    QFETCH(LabWhite, white);
    QFETCH(double, lightness);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, within);

    const std::optional<CieLab> lab = SrgbToLab(red, green, blue, white);
    QVERIFY(lab);
    const QString shown
        = QStringLiteral("%1 %2 %3").arg(lab->L, 0, 'f', 5).arg(lab->a, 0, 'f', 5).arg(lab->b, 0, 'f', 5);
    QVERIFY2(qAbs(lab->L - lightness) <= within, qPrintable(shown));
    QVERIFY2(qAbs(lab->a - a) <= within, qPrintable(shown));
    QVERIFY2(qAbs(lab->b - b) <= within, qPrintable(shown));
}

QTEST_GUILESS_MAIN(TestColourScience)
#include "tst_colourscience.moc"
