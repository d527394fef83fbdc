// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// Which pointer events reach the picture's handlers while buttons are held.

#include "pixels/devicegrid.h"
#include "widgets/pointercapture.h"

#include <QTest>

class TestPointerCapture : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void deliveries_data();
    void deliveries();
    void handlerCoordinates_data();
    void handlerCoordinates();
};

void TestPointerCapture::deliveries_data()
{
    // A script of events, each "<what>:<where>" with <what> one of Lp/Lr (left
    // press/release), Rp/Rr, Mp/Mr, Xp/Xr (another button), m (move) or
    // "cancel", and <where> "in" (over the picture) or "out". The second
    // column says, event by event, whether the picture's handler runs.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("delivered");

    // clang-format off
    QTest::newRow("no button: only moves over the picture")
        << "m:in m:out m:in" << "1 0 1";
    QTest::newRow("left press on the picture captures until released")
        << "Lp:in m:out m:in Lr:out m:out" << "1 1 1 1 0";
    QTest::newRow("right press does not capture")
        << "Rp:in m:out Rr:out m:in Rp:in Rr:in" << "1 0 0 1 1 1";
    QTest::newRow("middle press does not capture")
        << "Mp:in m:out Mr:out" << "1 0 0";
    QTest::newRow("left press elsewhere blocks the picture until released")
        << "Lp:out m:in Rp:in Rr:in Lr:in m:in" << "0 0 0 0 0 1";
    QTest::newRow("right press elsewhere blocks nothing")
        << "Rp:out m:in Rr:in" << "0 1 1";
    QTest::newRow("the capture takes every button's events")
        << "Lp:in Rp:out Rr:out Mp:out Mr:out Lr:out Rp:out" << "1 1 1 1 1 1 0";
    QTest::newRow("right release keeps the left capture")
        << "Rp:in Lp:in Rr:out m:out Lr:out" << "1 1 1 1 1";
    QTest::newRow("double click: two presses, two releases")
        << "Lp:in Lr:in Lp:in Lr:in" << "1 1 1 1";
    QTest::newRow("cancelled capture tells the picture once")
        << "Lp:in cancel cancel m:out Lr:out m:in" << "1 1 0 0 0 1";
    QTest::newRow("cancel with no capture tells nothing") << "cancel m:in" << "0 1";
    QTest::newRow("cancelled capture elsewhere unblocks the picture")
        << "Lp:out cancel m:in" << "0 0 1";
    QTest::newRow("other buttons are not the picture's") << "Xp:in Xr:in m:in" << "0 0 1";
    // clang-format on
}

void TestPointerCapture::deliveries()
{
    QFETCH(QString, script);
    QFETCH(QString, delivered);

    using B = PointerCapture::Button;
    PointerCapture capture;
    QStringList got;
    for (const QString &step : script.split(u' ')) {
        const QString what = step.section(u':', 0, 0);
        const bool over = step.section(u':', 1, 1) == u"in";
        const B button = what.startsWith(u'L') ? B::Left
            : what.startsWith(u'R')            ? B::Right
            : what.startsWith(u'M')            ? B::Middle
                                               : B::Other;
        bool result = false;
        if (what == u"m")
            result = capture.move(over);
        else if (what == u"cancel")
            result = capture.cancel();
        else if (what.endsWith(u'p'))
            result = capture.press(button, over);
        else if (what.endsWith(u'r'))
            result = capture.release(button, over);
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        got << (result ? QStringLiteral("1") : QStringLiteral("0"));
    }
    QCOMPARE(got.join(u' '), delivered);
}

void TestPointerCapture::handlerCoordinates_data()
{
    // The pointer's logical position in the window along one axis, as Qt
    // reports it, on a screen of `ratio` device pixels per logical pixel,
    // with the picture's edge at `edge` in the window: the picture pixel
    // under it, and the coordinate the handlers get for it. Both steps are
    // the ones the window's pointer events go through.
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("edge");
    QTest::addColumn<int>("pixel");
    QTest::addColumn<int>("coordinate");

    QTest::newRow("origin") << 0.0 << 1.0 << 0 << 0 << 0;
    QTest::newRow("fraction inside the last pixel") << 447.75 << 1.0 << 0 << 447 << 447;
    QTest::newRow("just left of the picture") << -0.25 << 1.0 << 0 << -1 << -1;
    QTest::newRow("left of the picture") << -15.0 << 1.0 << 0 << -15 << -15;
    QTest::newRow("largest 16-bit value") << 32767.0 << 1.0 << 0 << 32767 << 32767;
    QTest::newRow("wraps past 16 bits") << 32768.0 << 1.0 << 0 << 32768 << -32768;
    QTest::newRow("wraps far right") << 40000.0 << 1.0 << 0 << 40000 << -25536;
    QTest::newRow("a whole 16-bit turn") << 65536.0 << 1.0 << 0 << 65536 << 0;
    QTest::newRow("wraps far left") << -32769.0 << 1.0 << 0 << -32769 << 32767;
    // Far beyond any screen the position saturates before it is converted,
    // at 10^9, which wraps like any other.
    QTest::newRow("far off, saturated then wrapped") << 1.0e12 << 1.0 << 0 << 1000000000 << -13824;
    // The window's own picture stands at (10, 0).
    QTest::newRow("picture at 10: its first pixel") << 10.0 << 1.0 << 10 << 0 << 0;
    QTest::newRow("picture at 10: the window's first pixel") << 0.5 << 1.0 << 10 << -10 << -10;
    // At 1.25 logical pixel 5 starts at device pixel 6, which Qt reports
    // as 4.8: flooring that would probe pixel 4, a neighbour of the one drawn there.
    QTest::newRow("1.25: device pixel 6 is pixel 5") << 6.0 / 1.25 << 1.25 << 0 << 5 << 5;
    // At 1.75 device pixel 5 (reported as 2.857...) starts logical pixel 3.
    QTest::newRow("1.75: device pixel 5 is pixel 3") << 5.0 / 1.75 << 1.75 << 0 << 3 << 3;
    // Logical edge 10 lands on device pixel 18 (17.5, rounded up).
    QTest::newRow("1.75, picture at 10: device pixel 18 is its first") << 18.0 / 1.75 << 1.75 << 10 << 0 << 0;
    QTest::newRow("1.75, picture at 10: device pixel 17 is left of it") << 17.0 / 1.75 << 1.75 << 10 << -1 << -1;
}

void TestPointerCapture::handlerCoordinates()
{
    QFETCH(double, position);
    QFETCH(double, ratio);
    QFETCH(int, edge);
    QFETCH(int, pixel);
    QFETCH(int, coordinate);

    const PictureGrid grid(ratio, QPoint(edge, edge));
    const int picturePixel = grid.pictureAt(QPointF(position, position), ratio).x();
    QCOMPARE(picturePixel, pixel);
    QCOMPARE(PicturePointer::toHandlerCoordinate(picturePixel), coordinate);
}

QTEST_GUILESS_MAIN(TestPointerCapture)
#include "tst_pointercapture.moc"
