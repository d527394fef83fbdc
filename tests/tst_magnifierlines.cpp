// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The magnifier's two lines under its cells fit whatever the font: in DejaVu
// Sans (what a desktop without Tahoma draws instead), the longest name a
// colour can get, "near lightgoldenrodyellow", is wider than the cells of the
// views of 8 and 16 pixels a cell (136 and 144 pixels inside the frame), and
// the view widens until the name is whole, on either side of the picture,
// with the font left at its 11 pixels; the view of 32 (160) holds it as it
// is and stays as wide as its cells.
//
// The expected lines are drawn here as the magnifier's rules say (white on
// black, baselines 11 and 24 pixels below the strip's top, 3 in from its
// left) on a strip far wider than any view: every pixel of them the
// magnifier's strip cuts off would be one of its letters missing. Where the
// cells stand is checked on a real screen by tst_nudgemagnifier; here only
// that they keep their place and size while the view widens.

#include "widgets/magnifier.h"
#include "widgets/picturebox.h"
#include "widgets/pointercapture.h"

#include <QBuffer>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// FAFAD3, a step from lightgoldenrodyellow (FAFAD2): the longest name.
constexpr QRgb NearLightgoldenrodyellow = 0xFFFAFAD3;
const QString LongestName = QStringLiteral("near lightgoldenrodyellow");
const QString LongestHex = QStringLiteral("#FAFAD3");
constexpr int LinesHeight = 28;
// A letter cut off loses 10 pixels or more; the two drawings come from one
// font engine in one process, and a handful of pixels may differ.
constexpr int Allowed = 4;

QImage expectedLines(const QFont &font, int width)
{
    QImage lines(width, LinesHeight, QImage::Format_RGB32);
    lines.fill(Qt::black);
    QPainter painter(&lines);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPoint(3, 11), LongestHex);
    painter.drawText(QPoint(3, 24), LongestName);
    return lines;
}

QFont dejaVuSans()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace

class TestMagnifierLines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void longestNameFits_data();
    void longestNameFits();
};

void TestMagnifierLines::initTestCase()
{
    // Without the font the test would measure a fallback: fonts-dejavu-core
    // (scripts/setup).
    QCOMPARE(QFontInfo(dejaVuSans()).family(), QStringLiteral("DejaVu Sans"));
}

void TestMagnifierLines::longestNameFits_data()
{
    QTest::addColumn<int>("notches");
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("across");
    QTest::addColumn<QPoint>("pixel");
    // Whether the name, in DejaVu Sans 11 (Debian 12's 2.37: its letters end
    // 147 pixels from the strip's left), reaches past the cells' frame.
    QTest::addColumn<bool>("widens");
    // A picture of 400 × 300: a pointer in its left half has the view on the
    // right, 8 pixels in from the right edge, and the other way round.
    for (const auto &[notches, cell, across, widens] :
        { std::tuple(1, 8, 17, true), std::tuple(2, 16, 9, true), std::tuple(3, 32, 5, false) }) {
        QTest::addRow("cell %d, view on the right", cell) << notches << cell << across << QPoint(20, 150) << widens;
        QTest::addRow("cell %d, view on the left", cell) << notches << cell << across << QPoint(380, 150) << widens;
    }
}

void TestMagnifierLines::longestNameFits()
{
    QFETCH(int, notches);
    QFETCH(int, cell);
    QFETCH(int, across);
    QFETCH(QPoint, pixel);
    QFETCH(bool, widens);

    QImage colour(400, 300, QImage::Format_RGB32);
    colour.fill(NearLightgoldenrodyellow);
    QByteArray bitmap;
    QBuffer file(&bitmap);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(colour.save(&file, "BMP"));

    SourcePicture picture;
    picture.setPicture(bitmap);
    QCOMPARE(picture.size(), QSize(400, 300));
    auto *magnifier = new Magnifier(&picture);
    const QFont font = dejaVuSans();
    magnifier->setFont(font);
    picture.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picture));
    magnifier->turnWheel(PicturePointerState { true, pixel, Qt::NoButton }, 120 * notches);
    QCOMPARE(magnifier->cellSize(), cell);
    QVERIFY(magnifier->isVisible());

    // The name is wider than the cells where the row says so, or the row
    // shows nothing.
    const int side = across * cell + 2;
    const QImage wide = expectedLines(font, 400);
    int inkRight = 0;
    for (int y = 0; y < wide.height(); ++y)
        for (int x = 0; x < wide.width(); ++x)
            if (wide.pixel(x, y) != 0xFF000000)
                inkRight = std::max(inkRight, x);
    QVERIFY2(widens == (inkRight >= side - 1),
        qPrintable(QStringLiteral("the name ends at %1, beside the %2 pixels of the cells").arg(inkRight).arg(side)));

    // The cells keep their size and their 8 pixels from the picture's edge;
    // the lines' strip lies under them, as wide as the view.
    const QRect view = magnifier->geometry();
    QCOMPARE(view.height(), side + LinesHeight);
    if (pixel.x() < 200)
        QCOMPARE(view.right(), 400 - 8 - 1);
    else
        QCOMPARE(view.left(), 8);
    // Widened only as far as the name needs: its 3 pixels in from the left,
    // its advance (a pixel or two past its letters), 3 clear on the right.
    if (widens)
        QVERIFY2(view.width() > side && view.width() <= inkRight + 1 + 6,
            qPrintable(QStringLiteral("the view is %1 wide, its cells %2, the name ends at %3")
                           .arg(view.width())
                           .arg(side)
                           .arg(inkRight)));
    else
        QCOMPARE(view.width(), side);

    const QImage shown = magnifier->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), view.size());
    // The cells where they stand without the lines: the frame's corner, then
    // the first cell's colour, at 400 - 8 - side or 8 in the picture.
    const int cellsLeft = (pixel.x() < 200 ? 400 - 8 - side : 8) - view.left();
    QCOMPARE(shown.pixel(cellsLeft, 0), 0xFF000000u);
    QCOMPARE(shown.pixel(cellsLeft + 1, 1), NearLightgoldenrodyellow);
    QCOMPARE(shown.pixel(cellsLeft + side - 2, side - 2), NearLightgoldenrodyellow);
    const QImage strip = shown.copy(0, side, view.width(), LinesHeight);
    const QImage expected = expectedLines(font, view.width());
    int differ = 0;
    for (int y = 0; y < LinesHeight; ++y)
        for (int x = 0; x < view.width(); ++x)
            differ += strip.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
    QVERIFY2(differ <= Allowed, qPrintable(QStringLiteral("%1 pixels of the lines differ").arg(differ)));
    // Nothing of the letters on or beyond the view's last column.
    QVERIFY2(inkRight < view.width() - 1,
        qPrintable(QStringLiteral("the name ends at %1, past the view's %2 pixels").arg(inkRight).arg(view.width())));
}

QTEST_MAIN(TestMagnifierLines)
#include "tst_magnifierlines.moc"
