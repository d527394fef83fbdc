// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// A colour's name: the nearest of CSS's 148 named colours by CIEDE2000 in
// CIELAB (D65). Every named colour's own value is named by it (the values
// and names typed from the standard's list, tests/namedcolours.h; of names
// that share a value, the first alphabetically); colours a step away from
// one named colour and far from every other are "near" it (literals, each
// checked by hand against the textbook route of namedcolours.h); and a grid
// of colours across the whole cube gets the name that comparing every named
// colour by the textbook route gives.

#include "namedcolours.h"

#include "pixels/colourname.h"

#include <QTest>

class TestColourName : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void namedColours_data();
    void namedColours();
    void nearColours_data();
    void nearColours();
    void hexAndName_data();
    void hexAndName();
    void acrossTheCube();
};

void TestColourName::namedColours_data()
{
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QString>("expected");

    // The names given for a value that two names share.
    const QHash<QString, QString> firstOfTwo {
        { QStringLiteral("cyan"), QStringLiteral("aqua") },
        { QStringLiteral("magenta"), QStringLiteral("fuchsia") },
        { QStringLiteral("darkgrey"), QStringLiteral("darkgray") },
        { QStringLiteral("darkslategrey"), QStringLiteral("darkslategray") },
        { QStringLiteral("dimgrey"), QStringLiteral("dimgray") },
        { QStringLiteral("grey"), QStringLiteral("gray") },
        { QStringLiteral("lightgrey"), QStringLiteral("lightgray") },
        { QStringLiteral("lightslategrey"), QStringLiteral("lightslategray") },
        { QStringLiteral("slategrey"), QStringLiteral("slategray") },
    };
    for (const NamedColours::Named &named : NamedColours::Css) {
        const QString name = QString::fromLatin1(named.name);
        QTest::newRow(named.name) << (0xFF000000u | named.rgb) << firstOfTwo.value(name, name);
    }
    // The alpha byte is no part of the colour.
    QTest::newRow("darkorange, alpha 0") << QRgb(0x00FF8C00) << QStringLiteral("darkorange");
}

void TestColourName::namedColours()
{
    QFETCH(QRgb, colour);
    QFETCH(QString, expected);
    QCOMPARE(ColourName(colour), expected);
    // The name alone, as the menus copy it: the same, and exact.
    const NearestColour nearest = NearestColourName(colour);
    QCOMPARE(nearest.name, expected);
    QVERIFY(nearest.exact);
}

void TestColourName::nearColours_data()
{
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QString>("expected");

    // One step of one channel from a named colour: a difference below 1,
    // the next named colour 2 or more away.
    QTest::newRow("darkorange, blue + 1") << QRgb(0xFF8C01) << QStringLiteral("near darkorange");
    QTest::newRow("red, red - 1") << QRgb(0xFE0000) << QStringLiteral("near red");
    QTest::newRow("lime, blue + 1") << QRgb(0x00FF01) << QStringLiteral("near lime");
    QTest::newRow("blue, blue - 1") << QRgb(0x0000FE) << QStringLiteral("near blue");
    QTest::newRow("black, each + 1") << QRgb(0x010101) << QStringLiteral("near black");
    QTest::newRow("white, blue - 1") << QRgb(0xFFFFFE) << QStringLiteral("near white");
    QTest::newRow("gray, each - 1") << QRgb(0x7F7F7F) << QStringLiteral("near gray");
    QTest::newRow("rebeccapurple, blue - 1") << QRgb(0x663398) << QStringLiteral("near rebeccapurple");
    QTest::newRow("dodgerblue, blue - 1") << QRgb(0x1E90FE) << QStringLiteral("near dodgerblue");
    QTest::newRow("lightgoldenrodyellow, blue + 1") << QRgb(0xFAFAD3) << QStringLiteral("near lightgoldenrodyellow");
    // Near a value with two names: the first of them.
    QTest::newRow("aqua and cyan, blue - 1") << QRgb(0x00FFFE) << QStringLiteral("near aqua");
    QTest::newRow("fuchsia and magenta, blue - 1") << QRgb(0xFF00FE) << QStringLiteral("near fuchsia");
    QTest::newRow("gray and grey, blue + 1") << QRgb(0x808081) << QStringLiteral("near gray");
    QTest::newRow("darkgray and darkgrey, blue + 1") << QRgb(0xA9A9AA) << QStringLiteral("near darkgray");
    QTest::newRow("darkslategray and darkslategrey, blue + 1")
        << QRgb(0x2F4F50) << QStringLiteral("near darkslategray");
    QTest::newRow("dimgray and dimgrey, blue - 1") << QRgb(0x696968) << QStringLiteral("near dimgray");
    QTest::newRow("lightgray and lightgrey, blue - 1") << QRgb(0xD3D3D2) << QStringLiteral("near lightgray");
    // lightslategray and slategray lie 2.9 apart: each step is still nearer its own.
    QTest::newRow("lightslategray and lightslategrey, blue - 1")
        << QRgb(0x778898) << QStringLiteral("near lightslategray");
    QTest::newRow("slategray and slategrey, blue + 1") << QRgb(0x708091) << QStringLiteral("near slategray");
    // Farther off, the colours the window's checks use: the picture's
    // orange swatch (4.8 from chocolate, 8.1 from peru), the colour number
    // 33023 (3.9 from darkorange, 10.1 from sandybrown), red 243 (2.5 from
    // red, 8.1 from orangered) and #123456 (11.8 from midnightblue, 12.7 from
    // darkslateblue).
    QTest::newRow("swatch E67319") << QRgb(0xE67319) << QStringLiteral("near chocolate");
    QTest::newRow("colour number 33023, FF8000") << QRgb(0xFF8000) << QStringLiteral("near darkorange");
    QTest::newRow("red 243, F30000") << QRgb(0xF30000) << QStringLiteral("near red");
    QTest::newRow("123456") << QRgb(0x123456) << QStringLiteral("near midnightblue");
}

void TestColourName::nearColours()
{
    QFETCH(QRgb, colour);
    QFETCH(QString, expected);
    QCOMPARE(ColourName(colour), expected);
    // The name alone, as the menus copy it: without "near ", and not exact.
    const NearestColour nearest = NearestColourName(colour);
    QCOMPARE(QStringLiteral("near ") + nearest.name, expected);
    QVERIFY(!nearest.exact);
}

void TestColourName::hexAndName_data()
{
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QString>("expected");
    QTest::newRow("exact") << QRgb(0xFFFF8C00) << QStringLiteral("#FF8C00, darkorange");
    QTest::newRow("near") << QRgb(0xFFE67319) << QStringLiteral("#E67319, near chocolate");
    QTest::newRow("shared value") << QRgb(0xFF00FFFF) << QStringLiteral("#00FFFF, aqua");
}

void TestColourName::hexAndName()
{
    QFETCH(QRgb, colour);
    QFETCH(QString, expected);
    QCOMPARE(ColourHexAndName(colour), expected);
}

void TestColourName::acrossTheCube()
{
    // 18 levels a channel (0, 15, ..., 255): 5,832 colours, a few named.
    for (int r = 0; r <= 255; r += 15) {
        for (int g = 0; g <= 255; g += 15) {
            for (int b = 0; b <= 255; b += 15) {
                const QRgb rgb = qRgb(r, g, b);
                const QString name = ColourName(rgb);
                const QString expected = NamedColours::expectedName(rgb);
                if (name != expected)
                    QFAIL(qPrintable(QStringLiteral("#%1 is named \"%2\", not \"%3\"")
                                         .arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                                         .arg(name, expected)));
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestColourName)
#include "tst_colourname.moc"
