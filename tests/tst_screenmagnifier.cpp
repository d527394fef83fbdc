// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The screen magnifier of the live pick (colourtools/screenmagnifier.h), on
// the offscreen platform at the scale QT_SCALE_FACTOR gives (CTest runs 1,
// 1.5 and 2): how many pixels it shows, which cell size fits a monitor,
// where it stands beside the pointer, its lines, and what it draws, read
// back from its own backing store in device pixels. The places are worked
// out by hand from the rules the header states.

#include "colourtools/screenmagnifier.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cmath>

namespace {

constexpr ColourWord Black = 0x000000;
constexpr ColourWord White = 0xFFFFFF;
// CSS's saddlebrown, #8B4513: a colour word keeps red in its low byte.
constexpr ColourWord Brown = 0x13458B;

QRgb rgbOf(ColourWord c)
{
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// A sight of `side` pixels a side: columns of black and white by turns
// (black at even columns), the bottom row off every monitor.
ScreenSight stripes(int side, QPoint hotspot)
{
    ScreenSight sight;
    sight.hotspot = hotspot;
    sight.side = side;
    sight.pixels.resize(std::size_t(side) * std::size_t(side));
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
            if (row != side - 1)
                sight.pixels[std::size_t(row * side + column)] = column % 2 == 0 ? Black : White;
    sight.taken = Black;
    sight.screen = Black;
    return sight;
}

} // namespace

class TestScreenMagnifier : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cellsAcross_data();
    void cellsAcross();
    void fittingCell_data();
    void fittingCell();
    void corner_data();
    void corner();
    void lines_data();
    void lines();
    void drawsWholeDevicePixels_data();
    void drawsWholeDevicePixels();
    void wheelSteps();
    void pixelsAcross_data();
    void pixelsAcross();
};

void TestScreenMagnifier::cellsAcross_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("sample");
    QTest::addColumn<int>("across");
    // 168 / 4 = 42, the odd one below it 41; 168 / 16 = 10, so 9.
    QTest::newRow("4, one pixel") << 4 << 1 << 41;
    QTest::newRow("8, one pixel") << 8 << 1 << 21;
    QTest::newRow("16, one pixel") << 16 << 1 << 9;
    QTest::newRow("32, one pixel") << 32 << 1 << 5;
    // Two pixels around the sampled square at least.
    QTest::newRow("32, 3 × 3") << 32 << 3 << 7;
    QTest::newRow("8, 17 × 17") << 8 << 17 << 21;
    QTest::newRow("8, 19 × 19") << 8 << 19 << 23;
    QTest::newRow("4, 31 × 31") << 4 << 31 << 41;
    QTest::newRow("8, 31 × 31") << 8 << 31 << 35;
}

void TestScreenMagnifier::cellsAcross()
{
    QFETCH(int, cell);
    QFETCH(int, sample);
    QFETCH(int, across);
    QCOMPARE(ScreenCellsAcross(cell, sample), across);
}

void TestScreenMagnifier::fittingCell_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("sample");
    QTest::addColumn<int>("fitting");
    QTest::newRow("fits") << 32 << 1 << 32;
    // 35 cells: 1120 and 560 logical pixels are more than 336, 280 is not.
    QTest::newRow("31 × 31 at 32") << 32 << 31 << 8;
    // 21 cells of 16: 336, exactly twice the view's side, fits.
    QTest::newRow("exactly twice the view") << 16 << 17 << 16;
    // 23 cells of 16 (368) do not; of 8 (184) they do.
    QTest::newRow("a square past it") << 16 << 19 << 8;
    // Never below the smallest.
    QTest::newRow("the smallest") << 4 << 31 << 4;
}

void TestScreenMagnifier::fittingCell()
{
    QFETCH(int, cell);
    QFETCH(int, sample);
    QFETCH(int, fitting);
    QCOMPARE(FittingCell(cell, sample), fitting);
}

void TestScreenMagnifier::corner_data()
{
    QTest::addColumn<QPoint>("hotspot");
    QTest::addColumn<int>("across");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QRect>("monitor");
    QTest::addColumn<QPoint>("corner");
    const QRect left(0, 0, 1920, 1080);
    const QRect right(2400, 0, 1400, 1100);
    // The shown pixels reach 10 past the hotspot (to 110); 16 pixels of gap
    // (111 to 126), and the window from 127.
    QTest::newRow("right and below") << QPoint(100, 100) << 21 << QSize(200, 250) << left << QPoint(127, 127);
    // 127 + 200 would pass 1919: left of the shown pixels (from 1890), the
    // gap 1874 to 1889, the window's last column 1873.
    QTest::newRow("near the right edge") << QPoint(1900, 100) << 21 << QSize(200, 250) << left << QPoint(1674, 127);
    QTest::newRow("near the bottom edge") << QPoint(100, 1000) << 21 << QSize(200, 250) << left << QPoint(127, 724);
    QTest::newRow("the bottom-right corner")
        << QPoint(1910, 1070) << 41 << QSize(300, 400) << left << QPoint(1910 - 20 - 16 - 300, 1070 - 20 - 16 - 400);
    QTest::newRow("on the second monitor")
        << QPoint(2410, 20) << 5 << QSize(180, 120) << right << QPoint(2410 + 2 + 1 + 16, 20 + 2 + 1 + 16);
    // Near the second monitor's left edge it does not go onto the first.
    QTest::newRow("second monitor, its right edge")
        << QPoint(3790, 20) << 5 << QSize(180, 120) << right << QPoint(3790 - 2 - 16 - 180, 39);
}

void TestScreenMagnifier::corner()
{
    QFETCH(QPoint, hotspot);
    QFETCH(int, across);
    QFETCH(QSize, window);
    QFETCH(QRect, monitor);
    QFETCH(QPoint, corner);
    const QPoint found = ScreenMagnifierCorner(hotspot, across, window, monitor);
    QCOMPARE(found, corner);
    const QRect placed(found, window);
    QVERIFY(monitor.contains(placed));
    const int half = across / 2;
    QVERIFY(!placed.intersects(QRect(hotspot - QPoint(half, half), QSize(across, across))));
}

void TestScreenMagnifier::lines_data()
{
    QTest::addColumn<int>("sample");
    QTest::addColumn<int>("profile");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("one pixel") << 1 << int(ScreenSight::Profile::None)
                               << QStringList { QStringLiteral("#8B4513, saddlebrown"), QStringLiteral("1 pixel") };
    QTest::newRow("average") << 5 << int(ScreenSight::Profile::None)
                             << QStringList { QStringLiteral("#8B4513, saddlebrown"),
                                    QStringLiteral("5 \u00D7 5 average") };
    QTest::newRow("through a profile") << 31 << int(ScreenSight::Profile::Applied)
                                       << QStringList { QStringLiteral("#8B4513, saddlebrown"),
                                              QStringLiteral("31 \u00D7 31 average"),
                                              QStringLiteral("sRGB through the monitor's profile"),
                                              QStringLiteral("Wide 1.8"), QStringLiteral("screen #FFFFFF") };
    QTest::newRow("unreadable profile") << 3 << int(ScreenSight::Profile::Unreadable)
                                        << QStringList { QStringLiteral("#8B4513, saddlebrown"),
                                               QStringLiteral("3 \u00D7 3 average"),
                                               QStringLiteral("the monitor's profile cannot be read: screen values") };
}

void TestScreenMagnifier::lines()
{
    QFETCH(int, sample);
    QFETCH(int, profile);
    QFETCH(QStringList, lines);
    ScreenSight sight;
    sight.sampleSide = sample;
    sight.taken = Brown;
    sight.screen = White;
    sight.profile = ScreenSight::Profile(profile);
    sight.profileName = QStringLiteral("Wide 1.8");
    QCOMPARE(ScreenMagnifier::linesFor(sight), lines);
}

void TestScreenMagnifier::drawsWholeDevicePixels_data()
{
    QTest::addColumn<int>("sample");
    QTest::newRow("one pixel") << 1;
    QTest::newRow("3 × 3") << 3;
}

void TestScreenMagnifier::drawsWholeDevicePixels()
{
    QFETCH(int, sample);
    QScreen *screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen->devicePixelRatio();
    const QRect monitor(screen->geometry().topLeft(),
        QSize(int(std::lround(screen->geometry().width() * ratio)),
            int(std::lround(screen->geometry().height() * ratio))));
    ScreenMagnifier magnifier;
    // 21 cells of 8 logical pixels: what a pick reads.
    const int across = 21;
    QCOMPARE(ScreenMagnifier::PixelsAcross(magnifier.cellSize(), sample), across);
    ScreenSight sight = stripes(across, monitor.topLeft() + QPoint(60, 60));
    sight.sampleSide = sample;
    magnifier.showSight(sight, ScreenAtDevicePoint(sight.hotspot));
    QVERIFY(QTest::qWaitForWindowExposed(&magnifier));
    QCOMPARE(magnifier.accessibleName(), QStringLiteral("Screen magnifier"));
    QCOMPARE(magnifier.accessibleDescription(), ScreenMagnifier::linesFor(sight).join(u'\n'));

    // Each cell a whole number of device pixels.
    const int cell = int(std::lround(8 * ratio));
    const QImage drawn = magnifier.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(drawn.width() >= across * cell && drawn.height() >= across * cell);
    // Every device pixel inside each cell (less its outermost ring) is the
    // screen pixel it shows: the sight's columns by turns, the bottom row grey.
    for (int row = 0; row < across; ++row) {
        for (int column = 0; column < across; ++column) {
            const std::optional<ColourWord> pixel = sight.pixel(column, row);
            const QRgb expected = pixel ? rgbOf(*pixel) : qRgb(0x80, 0x80, 0x80);
            for (int y = row * cell + 1; y < (row + 1) * cell - 1; ++y)
                for (int x = column * cell + 1; x < (column + 1) * cell - 1; ++x)
                    if (drawn.pixel(x, y) != expected)
                        QFAIL(qPrintable(QStringLiteral("cell (%1, %2) has #%3 at device pixel (%4, %5)")
                                             .arg(column)
                                             .arg(row)
                                             .arg(drawn.pixel(x, y) & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                                             .arg(x)
                                             .arg(y)));
        }
    }
    // The hotspot's cell, black, is ringed in white; with a sampled square
    // the square's ring (for the black mean: white) lies on its border
    // cells' outermost pixels, and a cell beside it outside the square has
    // no ring.
    const int middle = across / 2;
    const QRect hotspotCell(middle * cell, middle * cell, cell, cell);
    QCOMPARE(drawn.pixel(hotspotCell.topLeft()), qRgb(255, 255, 255));
    QCOMPARE(drawn.pixel(hotspotCell.bottomRight()), qRgb(255, 255, 255));
    const QRect beside = hotspotCell.translated(2 * cell * (sample / 2 + 1), 0);
    // Two columns on: black again, and not ringed.
    QCOMPARE(drawn.pixel(beside.topLeft()), qRgb(0, 0, 0));
    if (sample > 1) {
        const int first = middle - sample / 2;
        const QPoint squareCorner(first * cell, first * cell);
        // The square's top-left cell is black, its corner pixel the ring's.
        QCOMPARE(drawn.pixel(squareCorner), qRgb(255, 255, 255));
    }

    // Placed beside the shown pixels, not over them.
    const QRect shown(sight.hotspot - QPoint(middle, middle), QSize(across, across));
    const QRect placed = magnifier.geometry();
    const QPoint deviceCorner(int(std::lround((placed.left() - monitor.left()) * ratio)) + monitor.left(),
        int(std::lround((placed.top() - monitor.top()) * ratio)) + monitor.top());
    QVERIFY2(deviceCorner.x() > shown.right() && deviceCorner.y() > shown.bottom(),
        qPrintable(QStringLiteral("at (%1, %2)").arg(deviceCorner.x()).arg(deviceCorner.y())));
}

void TestScreenMagnifier::wheelSteps()
{
    QCOMPARE(ScreenMagnifier().cellSize(), 8);
    QCOMPARE(ScreenMagnifier::Zoomed(8, 1), 16);
    QCOMPARE(ScreenMagnifier::Zoomed(16, 5), 32);
    QCOMPARE(ScreenMagnifier::Zoomed(32, -2), 8);
    QCOMPARE(ScreenMagnifier::Zoomed(8, -1), 4);
    QCOMPARE(ScreenMagnifier::Zoomed(4, -1), 4);
}

void TestScreenMagnifier::pixelsAcross_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("sample");
    QTest::addColumn<int>("across");
    QTest::newRow("8, one pixel") << 8 << 1 << 21;
    QTest::newRow("4, one pixel") << 4 << 1 << 41;
    QTest::newRow("32, one pixel") << 32 << 1 << 5;
    // At 32 a 31-pixel square shows at 8: 35 pixels.
    QTest::newRow("32, 31 × 31") << 32 << 31 << 35;
}

void TestScreenMagnifier::pixelsAcross()
{
    QFETCH(int, cell);
    QFETCH(int, sample);
    QFETCH(int, across);
    QCOMPARE(ScreenMagnifier::PixelsAcross(cell, sample), across);
}

QTEST_MAIN(TestScreenMagnifier)
#include "tst_screenmagnifier.moc"
