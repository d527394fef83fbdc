// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT
// Contrast by WCAG 2.x: relative luminance, the ratio, the level for normal
// text and the tooltip's line. Every expected value is a literal: WCAG's own
// worked figures (#777777 on white is 4.48:1 and fails AA; black on white is
// 21:1), the weights of the three channels, and the rest worked out apart
// from the program, in double precision, by the formulas as WCAG writes them.

#include "pixels/contrast.h"

#include <QTest>

class TestContrast : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void luminance_data();
    void luminance();
    void ratio_data();
    void ratio();
    void line_data();
    void line();
};

void TestContrast::luminance_data()
{
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<double>("expected");

    QTest::newRow("black") << qRgb(0, 0, 0) << 0.0;
    QTest::newRow("white") << qRgb(255, 255, 255) << 1.0;
    // Each channel alone gives its own weight: a swapped channel shows here.
    QTest::newRow("red alone, 0.2126") << qRgb(255, 0, 0) << 0.2126;
    QTest::newRow("green alone, 0.7152") << qRgb(0, 255, 0) << 0.7152;
    QTest::newRow("blue alone, 0.0722") << qRgb(0, 0, 255) << 0.0722;
    // 10/255 = 0.0392 lies on the curve's straight foot: 0.0392 / 12.92.
    QTest::newRow("straight foot, #0A0A0A") << qRgb(10, 10, 10) << 0.003035269835488375;
    QTest::newRow("#777777") << qRgb(0x77, 0x77, 0x77) << 0.184474994500441;
    QTest::newRow("darkorange") << qRgb(0xFF, 0x8C, 0x00) << 0.40016167026523874;
    QTest::newRow("alpha ignored") << qRgba(0xFF, 0x8C, 0x00, 0) << 0.40016167026523874;
}

void TestContrast::luminance()
{
    QFETCH(QRgb, colour);
    QFETCH(double, expected);
    QVERIFY2(qAbs(RelativeLuminance(colour) - expected) < 1e-12,
        qPrintable(QString::number(RelativeLuminance(colour), 'g', 17)));
}

void TestContrast::ratio_data()
{
    QTest::addColumn<QRgb>("first");
    QTest::addColumn<QRgb>("second");
    QTest::addColumn<double>("expected");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("level");

    const auto row
        = [](const char *tag, QRgb first, QRgb second, double expected, const char *text, ContrastLevel level) {
              QTest::newRow(tag) << first << second << expected << QString::fromLatin1(text) << int(level);
          };
    row("black on white, 21:1", qRgb(0, 0, 0), qRgb(255, 255, 255), 21.0, "21.00:1", ContrastLevel::AAA);
    row("a colour on itself, 1:1", qRgb(0x77, 0x77, 0x77), qRgb(0x77, 0x77, 0x77), 1.0, "1.00:1",
        ContrastLevel::FailsAA);
    // WCAG's own example of a grey that looks like it passes but does not.
    row("#777777 on white, 4.478", qRgb(0x77, 0x77, 0x77), qRgb(255, 255, 255), 4.478089453577214, "4.48:1",
        ContrastLevel::FailsAA);
    row("#767676 on white, 4.542", qRgb(0x76, 0x76, 0x76), qRgb(255, 255, 255), 4.542224959605253, "4.54:1",
        ContrastLevel::AA);
    // The lighter over the darker, whichever comes first.
    row("white under #777777, either order", qRgb(255, 255, 255), qRgb(0x77, 0x77, 0x77), 4.478089453577214, "4.48:1",
        ContrastLevel::FailsAA);
    row("two colours, neither black nor white", qRgb(0xFF, 0x8C, 0x00), qRgb(0x77, 0x77, 0x77), 1.9198706933518748,
        "1.92:1", ContrastLevel::FailsAA);
    // Two colours on the curve's straight foot.
    row("#0A0A0A on #0B0B0B", qRgb(10, 10, 10), qRgb(11, 11, 11), 1.0058690363860938, "1.01:1", ContrastLevel::FailsAA);
    // Shown with two decimals as the next level's figure, and yet below it:
    // the level is the exact ratio's.
    row("4.4999 shown as 4.50 fails AA", qRgb(0x00, 0x6F, 0xFB), qRgb(255, 255, 255), 4.499888087779618, "4.50:1",
        ContrastLevel::FailsAA);
    row("4.5005 shown as 4.50 is AA", qRgb(0x00, 0x6C, 0xF8), qRgb(0, 0, 0), 4.500487025344135, "4.50:1",
        ContrastLevel::AA);
    row("6.9993 shown as 7.00 is AA", qRgb(0x00, 0x50, 0xCA), qRgb(255, 255, 255), 6.999258274448909, "7.00:1",
        ContrastLevel::AA);
    row("7.0012 shown as 7.00 is AAA", qRgb(0x00, 0x47, 0xE2), qRgb(255, 255, 255), 7.00118395327073, "7.00:1",
        ContrastLevel::AAA);
}

void TestContrast::ratio()
{
    QFETCH(QRgb, first);
    QFETCH(QRgb, second);
    QFETCH(double, expected);
    QFETCH(QString, text);
    QFETCH(int, level);

    const double ratio = ContrastRatio(first, second);
    QVERIFY2(qAbs(ratio - expected) < 1e-9, qPrintable(QString::number(ratio, 'g', 17)));
    QCOMPARE(ContrastRatioText(ratio), text);
    QCOMPARE(int(TextContrastLevel(ratio)), level);
}

void TestContrast::line_data()
{
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QString>("line");

    const auto row = [](const char *tag, QRgb colour, const char *line) {
        QTest::newRow(tag) << colour << QString::fromLatin1(line);
    };
    // The issue's own example.
    row("darkorange", qRgb(0xFF, 0x8C, 0x00), "2.33:1 on white (fails AA), 9.00:1 on black (AAA)");
    row("black", qRgb(0, 0, 0), "21.00:1 on white (AAA), 1.00:1 on black (fails AA)");
    row("white", qRgb(255, 255, 255), "1.00:1 on white (fails AA), 21.00:1 on black (AAA)");
    row("#777777", qRgb(0x77, 0x77, 0x77), "4.48:1 on white (fails AA), 4.69:1 on black (AA)");
    row("4.4999 on white", qRgb(0x00, 0x6F, 0xFB), "4.50:1 on white (fails AA), 4.67:1 on black (AA)");
    row("6.99995 on black", qRgb(0x00, 0x9E, 0xE3), "3.00:1 on white (fails AA), 7.00:1 on black (AA)");
    row("7.0005 on black", qRgb(0x00, 0x99, 0xFF), "3.00:1 on white (fails AA), 7.00:1 on black (AAA)");
    row("alpha ignored", qRgba(0xFF, 0x8C, 0x00, 0), "2.33:1 on white (fails AA), 9.00:1 on black (AAA)");
}

void TestContrast::line()
{
    QFETCH(QRgb, colour);
    QFETCH(QString, line);
    QCOMPARE(ContrastLine(colour), line);
}

QTEST_GUILESS_MAIN(TestContrast)
#include "tst_contrast.moc"
