// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// A colour written as CSS text: "#RRGGBB", "rgb(R, G, B)", "hsl(H, S%, L%)".
// Every expected text is a literal, worked out from the channels by hand
// (hue, saturation and lightness by the usual formulas, rounded to the
// nearest whole degree and per cent).
//
// And "oklch(L% C H)" and "lab(L a b)", checked three ways: exact texts typed
// as literals (worked out apart from the program in double precision, by CSS
// Color 4's formulas, for rows that show the form's rules); CSS Color 4's own
// example rows, typed as the standard writes them; and every colour of a
// 17-step cube and the 148 named colours read back from the text by this
// test's own inverse, to the same 8-bit colour. The inverse uses CSS Color
// 4's published inverse matrices and CIELAB's inverse as the CIE defines it,
// nothing of the program's.

#include "namedcolours.h"
#include "pixels/colourtext.h"

#include <QRegularExpression>
#include <QTest>

#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

using Vector = std::array<double, 3>;
using Matrix = std::array<Vector, 3>;

Vector times(const Matrix &m, const Vector &v)
{
    Vector out {};
    for (int i = 0; i < 3; ++i)
        out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return out;
}

// Linear light to sRGB's encoded channel, 0 to 1.
double encoded(double linear)
{
    return linear > 0.0031308 ? 1.055 * std::pow(linear, 1 / 2.4) - 0.055 : 12.92 * linear;
}

Vector encoded(const Vector &linear)
{
    return { encoded(linear[0]), encoded(linear[1]), encoded(linear[2]) };
}

// CSS Color 4's inverse matrices: XYZ (D65) to linear sRGB, Oklab to the
// cube roots of the cone responses, and those cubed to XYZ; and its Bradford
// adaptation from D50 to D65.
constexpr Matrix XyzToLinearSrgb { { { 12831.0 / 3959, -329.0 / 214, -1974.0 / 3959 },
    { -851781.0 / 878810, 1648619.0 / 878810, 36519.0 / 878810 }, { 705.0 / 12673, -2585.0 / 12673, 705.0 / 667 } } };
constexpr Matrix OklabToLms { { { 1.0, 0.3963377773761749, 0.2158037573099136 },
    { 1.0, -0.1055613458156586, -0.0638541728258133 }, { 1.0, -0.0894841775298119, -1.2914855480194092 } } };
constexpr Matrix LmsToXyz { { { 1.2268798758459243, -0.5578149944602171, 0.2813910456659647 },
    { -0.0405757452148008, 1.1122868032803170, -0.0717110580655164 },
    { -0.0763729366746601, -0.4214933324022432, 1.5869240198367816 } } };
constexpr Matrix D50ToD65 { { { 0.955473421488075, -0.02309845494876471, 0.06325924320057072 },
    { -0.0283697093338637, 1.0099953980813041, 0.021041441191917323 },
    { 0.012314014864481998, -0.020507649298898964, 1.330365926242124 } } };

// sRGB, 0 to 1, of Oklch with L in per cent and H in degrees.
Vector srgbOfOklch(double lightness, double chroma, double hue)
{
    const double radians = hue * std::numbers::pi / 180;
    const Vector lms = times(OklabToLms, { lightness / 100, chroma * std::cos(radians), chroma * std::sin(radians) });
    return encoded(times(XyzToLinearSrgb,
        times(LmsToXyz, { lms[0] * lms[0] * lms[0], lms[1] * lms[1] * lms[1], lms[2] * lms[2] * lms[2] })));
}

// sRGB, 0 to 1, of CIELAB against D50 (CSS's D50: x 0.3457, y 0.3585).
Vector srgbOfLab(double lightness, double a, double b)
{
    constexpr double kappa = 24389.0 / 27;
    constexpr double epsilon = 216.0 / 24389;
    const Vector white { 0.3457 / 0.3585, 1.0, (1 - 0.3457 - 0.3585) / 0.3585 };
    const double fy = (lightness + 16) / 116;
    const double fx = a / 500 + fy;
    const double fz = fy - b / 200;
    const auto cubeOrLine = [&](double f) { return f * f * f > epsilon ? f * f * f : (116 * f - 16) / kappa; };
    const double y = lightness > kappa * epsilon ? fy * fy * fy : lightness / kappa;
    const Vector d50 { cubeOrLine(fx) * white[0], y * white[1], cubeOrLine(fz) * white[2] };
    return encoded(times(XyzToLinearSrgb, times(D50ToD65, d50)));
}

// The three numbers of "oklch(…)" or "lab(…)" as this program writes them
// (a fixed number of decimals, L of oklch with %), or nothing.
std::optional<Vector> numbersOf(const QString &text, const QString &function)
{
    static const QRegularExpression oklch(QStringLiteral(R"(^oklch\((\d+\.\d{2})% (\d+\.\d{4}) (\d+\.\d{2})\)$)"));
    static const QRegularExpression lab(QStringLiteral(R"(^lab\((\d+\.\d{2}) (-?\d+\.\d{2}) (-?\d+\.\d{2})\)$)"));
    const QRegularExpressionMatch match = (function == QStringLiteral("oklch") ? oklch : lab).match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return Vector { match.captured(1).toDouble(), match.captured(2).toDouble(), match.captured(3).toDouble() };
}

// A colour read back to 8 bits a channel.
QRgb rgbOf(const Vector &srgb)
{
    const auto channel = [](double c) { return qBound(0, int(std::lround(c * 255)), 255); };
    return qRgb(channel(srgb[0]), channel(srgb[1]), channel(srgb[2]));
}

// A number as CSS Color 4 writes it in an example, in this program's units
// (oklch: L in per cent, C a number, H degrees; lab: all numbers), with the
// size of its last digit in those units.
struct Written
{
    double value;
    double step;
};

// The numbers of an example such as "oklch(0.65125 0.13138 104.097)" or
// "lab(29.69% 44.888% -29.04%)". A percentage scales by its reference range:
// oklch's L 100% = 1 (so a bare number is a hundredth of the per cent), its C
// 100% = 0.4; lab's a and b 100% = 125.
std::array<Written, 3> writtenNumbers(const QString &text)
{
    const bool isOklch = text.startsWith(QStringLiteral("oklch("));
    const QStringList parts = text.section(QLatin1Char('('), 1).chopped(1).split(QLatin1Char(' '));
    std::array<Written, 3> out {};
    for (int i = 0; i < 3; ++i) {
        QString part = parts.value(i);
        const bool percent = part.endsWith(QLatin1Char('%'));
        if (percent)
            part.chop(1);
        const int decimals
            = part.contains(QLatin1Char('.')) ? int(part.size() - part.indexOf(QLatin1Char('.')) - 1) : 0;
        double scale = 1;
        if (isOklch && i == 0 && !percent)
            scale = 100;
        else if (isOklch && i == 1 && percent)
            scale = 0.004;
        else if (!isOklch && i > 0 && percent)
            scale = 1.25;
        out[i] = { part.toDouble() * scale, std::pow(10.0, -decimals) * scale };
    }
    return out;
}

} // namespace

class TestColourText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void forms_data();
    void forms();
    void deviceIndependentForms_data();
    void deviceIndependentForms();
    void cssExamples_data();
    void cssExamples();
    void readBack_data();
    void readBack();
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

void TestColourText::deviceIndependentForms_data()
{
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QString>("oklch");
    QTest::addColumn<QString>("lab");

    const auto row = [](const char *tag, QRgb colour, const char *oklch, const char *lab) {
        QTest::newRow(tag) << colour << QString::fromLatin1(oklch) << QString::fromLatin1(lab);
    };
    // Trailing zeros kept; a grey has no hue, shown as 0.
    row("black", 0xFF000000, "oklch(0.00% 0.0000 0.00)", "lab(0.00 0.00 0.00)");
    row("white", 0xFFFFFFFF, "oklch(100.00% 0.0000 0.00)", "lab(100.00 0.00 0.00)");
    row("grey, no hue", 0xFF777777, "oklch(56.93% 0.0000 0.00)", "lab(50.03 0.00 0.00)");
    row("red", 0xFFFF0000, "oklch(62.80% 0.2577 29.23)", "lab(54.29 80.80 69.89)");
    row("darkorange", 0xFFFF8C00, "oklch(75.05% 0.1791 58.28)", "lab(70.21 39.78 76.09)");
    row("blue", 0xFF0000FF, "oklch(45.20% 0.3132 264.05)", "lab(29.57 68.29 -112.03)");
    row("green, 0x008000", 0xFF008000, "oklch(51.98% 0.1769 142.50)", "lab(46.28 -47.55 48.59)");
    // Oklch hue 359.9992 degrees: 360.00 to two decimals, which is 0.
    row("hue 359.9992 shows as 0", 0xFF300115, "oklch(20.21% 0.0792 0.00)", "lab(6.55 25.02 0.35)");
    // Lab b -0.0013: "0.00", not "-0.00".
    row("lab b -0.0013 without its sign", 0xFF028E7C, "oklch(57.95% 0.1051 179.61)", "lab(52.54 -36.91 0.00)");
    row("alpha ignored", 0x00FF8C00, "oklch(75.05% 0.1791 58.28)", "lab(70.21 39.78 76.09)");
}

void TestColourText::deviceIndependentForms()
{
    QFETCH(QRgb, colour);
    QFETCH(QString, oklch);
    QFETCH(QString, lab);

    QCOMPARE(ColourText(colour, ColourTextForm::Oklch), oklch);
    QCOMPARE(ColourText(colour, ColourTextForm::Lab), lab);
}

void TestColourText::cssExamples_data()
{
    // The colour: either its 8-bit value, or (-1) found from the example's
    // own figures by this test's inverse. The swatch beside each example, an
    // rgb() in per cent, checks that inverse: the standard's Oklch figures
    // were worked out by another route and to five figures, so the swatch is
    // met to a tenth of a per cent, not to its last digit.
    QTest::addColumn<qint64>("colour");
    QTest::addColumn<QString>("example");
    QTest::addColumn<Vector>("swatch");
    QTest::addColumn<double>("swatchWithin");

    const auto fromFigures = [](const char *tag, const char *example, Vector swatch, double within = 0.001) {
        QTest::newRow(tag) << qint64(-1) << QString::fromLatin1(example) << swatch << within;
    };
    fromFigures("lab, dark red", "lab(29.2345% 39.3825 20.0664)", { 0.4906, 0.1387, 0.159 });
    fromFigures("lab, orange", "lab(52.2345 40.1645 59.9971)", { 0.7761, 0.3634, 0.0245 });
    fromFigures("lab, mustard", "lab(60.2345 -5.3654 58.956)", { 0.6165, 0.5751, 0.0928 });
    fromFigures("lab, green", "lab(62.2345% -34.9638 47.7721)", { 0.4073, 0.6512, 0.2235 });
    fromFigures("lab, sky blue", "lab(67.5345 -8.6911 -41.6019)", { 0.3829, 0.6727, 0.9385 });
    fromFigures("lab, purple in per cent", "lab(29.69% 44.888% -29.04%)", { 0.502, 0, 0.502 });
    fromFigures("oklch, dark red", "oklch(40.101% 0.12332 21.555)", { 0.4906, 0.1387, 0.159 });
    fromFigures("oklch, orange", "oklch(59.686% 0.15619 49.7694)", { 0.7761, 0.3634, 0.0245 });
    fromFigures("oklch, mustard, L a number", "oklch(0.65125 0.13138 104.097)", { 0.6165, 0.5751, 0.0928 });
    fromFigures("oklch, green, L a number", "oklch(0.66016 0.15546 134.231)", { 0.4073, 0.6512, 0.2235 });
    fromFigures("oklch, sky blue", "oklch(72.322% 0.12403 247.996)", { 0.3829, 0.6727, 0.9385 });
    // Its C, 48.25% (0.1930), lies 0.0005 below the swatch's own (0.1935):
    // green, 0 in the swatch, comes out at a quarter of a per cent.
    fromFigures("oklch, purple, C in per cent", "oklch(42.1% 48.25% 328.4)", { 0.502, 0, 0.502 }, 0.003);
    // The standard's note on L: sRGB blue and yellow, 8-bit colours.
    QTest::newRow("lab, sRGB blue") << qint64(0x0000FF) << QStringLiteral("lab(29.567% 68.298 -112.0294)")
                                    << Vector { 0, 0, 1 } << 0.0;
    QTest::newRow("lab, sRGB yellow") << qint64(0xFFFF00) << QStringLiteral("lab(97.607% -15.753 93.388)")
                                      << Vector { 1, 1, 0 } << 0.0;
}

void TestColourText::cssExamples()
{
    QFETCH(qint64, colour);
    QFETCH(QString, example);
    QFETCH(Vector, swatch);
    QFETCH(double, swatchWithin);

    const bool isOklch = example.startsWith(QStringLiteral("oklch("));
    const std::array<Written, 3> written = writtenNumbers(example);
    QString text;
    if (colour >= 0) {
        text = ColourText(QRgb(colour), isOklch ? ColourTextForm::Oklch : ColourTextForm::Lab);
    } else {
        const Vector srgb = isOklch ? srgbOfOklch(written[0].value, written[1].value, written[2].value)
                                    : srgbOfLab(written[0].value, written[1].value, written[2].value);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(qAbs(srgb[i] - swatch[i]) <= swatchWithin, qPrintable(QString::number(srgb[i] * 100, 'f', 4)));
        text = isOklch ? OklchText(srgb[0], srgb[1], srgb[2]) : LabText(srgb[0], srgb[1], srgb[2]);
    }

    const std::optional<Vector> shown = numbersOf(text, isOklch ? QStringLiteral("oklch") : QStringLiteral("lab"));
    QVERIFY2(shown, qPrintable(text));
    // Each within one in the last digit of the two, this program's (a
    // hundredth, or a ten-thousandth for C) or the example's if coarser.
    const Vector ownStep { 0.01, isOklch ? 0.0001 : 0.01, 0.01 };
    for (int i = 0; i < 3; ++i) {
        const double step = std::max(ownStep[i], written[i].step);
        QVERIFY2(qAbs((*shown)[i] - written[i].value) <= step * (1 + 1e-9),
            qPrintable(QStringLiteral("%1 against %2").arg(text, example)));
    }
}

void TestColourText::readBack_data()
{
    QTest::addColumn<QRgb>("colour");

    // 17 steps a channel, from 0 to 255 evenly.
    for (int r = 0; r <= 16; ++r)
        for (int g = 0; g <= 16; ++g)
            for (int b = 0; b <= 16; ++b) {
                const QRgb colour = qRgb(qRound(r * 255.0 / 16), qRound(g * 255.0 / 16), qRound(b * 255.0 / 16));
                const QByteArray tag = "cube " + QByteArray::number(colour & 0xFFFFFF, 16).rightJustified(6, '0');
                QTest::newRow(tag.constData()) << colour;
            }
    for (const NamedColours::Named &named : NamedColours::Css)
        QTest::newRow(named.name) << (0xFF000000 | named.rgb);
}

void TestColourText::readBack()
{
    QFETCH(QRgb, colour);

    const QString oklch = ColourText(colour, ColourTextForm::Oklch);
    const std::optional<Vector> lch = numbersOf(oklch, QStringLiteral("oklch"));
    QVERIFY2(lch, qPrintable(oklch));
    QCOMPARE(rgbOf(srgbOfOklch((*lch)[0], (*lch)[1], (*lch)[2])), colour);

    const QString lab = ColourText(colour, ColourTextForm::Lab);
    const std::optional<Vector> l = numbersOf(lab, QStringLiteral("lab"));
    QVERIFY2(l, qPrintable(lab));
    QCOMPARE(rgbOf(srgbOfLab((*l)[0], (*l)[1], (*l)[2])), colour);
}

QTEST_GUILESS_MAIN(TestColourText)
#include "tst_colourtext.moc"
