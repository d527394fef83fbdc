// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The device grid's mappings between device pixels, logical pixels and
// picture pixels, each with its inverse: they must take every pixel back to
// where it came from at each display scale the program is tested at, or the
// pixel probed under the pointer, the pixel drawn there and the pixel an
// arrow key puts the pointer on part ways.

#include "pixels/devicegrid.h"

#include <QTest>

#include <cmath>

namespace {

// The picture's width and its place in the window, in logical pixels.
constexpr int PictureWidth = 448;
constexpr QPoint PictureOrigin(10, 0);

} // namespace

class TestDeviceGrid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTrips_data();
    void roundTrips();
    void knownRuns_data();
    void knownRuns();
};

void TestDeviceGrid::roundTrips_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QPoint>("origin");
    for (const double ratio : { 1.0, 1.25, 1.5, 1.75, 2.0, 3.0 }) {
        QTest::addRow("%g, picture at the window's corner", ratio) << ratio << QPoint(0, 0);
        QTest::addRow("%g, picture at (10, 0)", ratio) << ratio << PictureOrigin;
        // An odd place: its edges fall on other device pixels at 1.25 and 1.75.
        QTest::addRow("%g, picture at (7, 13)", ratio) << ratio << QPoint(7, 13);
    }
}

void TestDeviceGrid::roundTrips()
{
    QFETCH(double, ratio);
    QFETCH(QPoint, origin);
    const PictureGrid grid(ratio, origin);

    // The picture's pixels and a few either side of it, along both axes.
    const int first = -5;
    const int last = PictureWidth + 4;
    for (int p = first; p <= last; ++p) {
        const QPoint pixel(p, p);
        const QRect run = grid.deviceRun(pixel);
        // Runs of floor(ratio) or ceil(ratio) device pixels, one after another.
        QVERIFY2(run.width() >= int(std::floor(ratio)) && run.width() <= int(std::ceil(ratio)),
            qPrintable(QStringLiteral("pixel %1 covers %2 device pixels").arg(p).arg(run.width())));
        QCOMPARE(grid.deviceRun(pixel + QPoint(1, 1)).topLeft(), run.bottomRight() + QPoint(1, 1));
        QCOMPARE(grid.logicalOf(pixel), pixel + origin);
        QCOMPARE(grid.pictureOf(grid.logicalOf(pixel)), pixel);

        // The pointer put on a picture pixel: its device pixel lies in the
        // pixel's run and is read back as that pixel, from the device pixel
        // and from the logical position Qt reports for it, anywhere inside it.
        const QPoint pointer = grid.pointerDevicePixel(pixel);
        QVERIFY2(run.contains(pointer),
            qPrintable(QStringLiteral("pixel %1: pointer at device %2, its run from %3 to %4")
                           .arg(p)
                           .arg(pointer.x())
                           .arg(run.left())
                           .arg(run.right())));
        QCOMPARE(grid.pictureAtDevice(pointer), pixel);
        for (const double within : { 0.0, 0.5, 0.99 }) {
            const QPointF reported = (QPointF(pointer) + QPointF(within, within)) / ratio;
            QCOMPARE(grid.pictureAt(reported, ratio), pixel);
        }
    }

    // Every device pixel from left of the picture to right of it: the
    // picture pixel it shows covers it.
    for (int d = grid.deviceRun({ first, first }).left(); d <= grid.deviceRun({ last, last }).right(); ++d) {
        const QPoint pixel = grid.pictureAtDevice({ d, d });
        QVERIFY2(grid.deviceRun(pixel).contains(d, d),
            qPrintable(QStringLiteral("device pixel %1 shows picture pixel %2, which does not cover it")
                           .arg(d)
                           .arg(pixel.x())));
        // And the pointer's logical position there reads the same pixel.
        QCOMPARE(grid.pictureAt(QPointF(d, d) / ratio, ratio), pixel);
    }
}

void TestDeviceGrid::knownRuns_data()
{
    // Along one axis: the run of device pixels that picture pixel `pixel`
    // covers with the picture at logical `origin`, and the device pixel the
    // pointer is put on for it. Logical edge n lies at n × ratio rounded,
    // halves up; the pointer on the middle of the run, the first of two
    // middle ones.
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("origin");
    QTest::addColumn<int>("pixel");
    QTest::addColumn<int>("runFirst");
    QTest::addColumn<int>("runLast");
    QTest::addColumn<int>("pointer");

    QTest::newRow("1: the picture's last pixel at 10") << 1.0 << 10 << 447 << 457 << 457 << 457;
    // Edges 6.25 and 7.5: device pixels 6 and 7.
    QTest::newRow("1.25: pixel 5, two device pixels") << 1.25 << 0 << 5 << 6 << 7 << 6;
    // Edges 3.75 and 5: device pixel 4 alone.
    QTest::newRow("1.25: pixel 3, one device pixel") << 1.25 << 0 << 3 << 4 << 4 << 4;
    // Edge 1.5 rounds up to 2.
    QTest::newRow("1.5: pixel 0") << 1.5 << 0 << 0 << 0 << 1 << 0;
    QTest::newRow("1.5: pixel 1") << 1.5 << 0 << 1 << 2 << 2 << 2;
    QTest::newRow("1.75: pixel 3") << 1.75 << 0 << 3 << 5 << 6 << 5;
    // Logical edges 10 and 11: 17.5 and 19.25.
    QTest::newRow("1.75: the first pixel of a picture at 10") << 1.75 << 10 << 0 << 18 << 18 << 18;
    QTest::newRow("1.75: left of a picture at 10") << 1.75 << 10 << -1 << 16 << 17 << 16;
    QTest::newRow("2: pixel 4") << 2.0 << 0 << 4 << 8 << 9 << 8;
    QTest::newRow("3: pixel 4, its middle") << 3.0 << 0 << 4 << 12 << 14 << 13;
    QTest::newRow("3: the picture's last pixel at 10") << 3.0 << 10 << 447 << 1371 << 1373 << 1372;
}

void TestDeviceGrid::knownRuns()
{
    QFETCH(double, ratio);
    QFETCH(int, origin);
    QFETCH(int, pixel);
    QFETCH(int, runFirst);
    QFETCH(int, runLast);
    QFETCH(int, pointer);

    const PictureGrid grid(ratio, QPoint(origin, origin));
    const QRect run = grid.deviceRun({ pixel, pixel });
    QCOMPARE(run.left(), runFirst);
    QCOMPARE(run.right(), runLast);
    QCOMPARE(grid.pointerDevicePixel({ pixel, pixel }).x(), pointer);
    for (int d = runFirst - 1; d <= runLast + 1; ++d) {
        const int expected = d < runFirst ? pixel - 1 : d > runLast ? pixel + 1 : pixel;
        QCOMPARE(grid.pictureAtDevice({ d, d }).x(), expected);
    }
}

QTEST_APPLESS_MAIN(TestDeviceGrid)
#include "tst_devicegrid.moc"
