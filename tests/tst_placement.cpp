// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// Where the window stands at its first showing: centred on the whole desktop
// with its frame, in the display's pixels. The frames are those the window
// managers of tests/with-wm draw, read off them (tst_windowmanager_x11 checks
// the real window there); the places are worked out by hand in each row's
// comment from the rule, for the window's 733 × 617 logical pixels: left = (desktop width − outer width) div 2, top =
// (desktop height − outer height) div 2, each at least 0.

#include "pixels/placement.h"

#include <QTest>

#include <vector>

using Screens = std::vector<PlacementScreen>;
Q_DECLARE_METATYPE(Screens)

class TestPlacement : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void place_data();
    void place();
};

void TestPlacement::place_data()
{
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<int>("windowScreen");
    QTest::addColumn<QMargins>("frame"); // left, top, right, bottom
    QTest::addColumn<QPoint>("frameCorner");
    QTest::addColumn<QPoint>("client");
    QTest::addColumn<QPoint>("logicalClient");

    const Screens one { { { 0, 0 }, { 1920, 1080 }, 1 } };
    // 2400 × 1200 at 1.25 (1920 × 960 logical) beside 1400 × 1100 at 1.75
    // (800 × 629 logical): a desktop of 3800 × 1200 device pixels.
    const Screens two { { { 0, 0 }, { 1920, 960 }, 1.25 }, { { 2400, 0 }, { 800, 629 }, 1.75 } };
    const QMargins openbox(1, 20, 1, 1);
    const QMargins icewm(5, 24, 5, 5);

    // (1920 − 733) div 2 = 593, (1080 − 617) div 2 = 231.
    QTest::newRow("no frame") << one << 0 << QMargins() << QPoint(593, 231) << QPoint(593, 231) << QPoint(593, 231);
    // (1920 − 735) div 2 = 592, (1080 − 638) div 2 = 221. fluxbox draws the
    // same frame.
    QTest::newRow("openbox's frame") << one << 0 << openbox << QPoint(592, 221) << QPoint(593, 241) << QPoint(593, 241);
    // (1920 − 743) div 2 = 588, (1080 − 646) div 2 = 217.
    QTest::newRow("icewm's frame") << one << 0 << icewm << QPoint(588, 217) << QPoint(593, 241) << QPoint(593, 241);
    // The window is 916 × 771 device pixels at 1.25; (3800 − 918) div 2 =
    // 1441, (1200 − 792) div 2 = 204; the client at (1442, 224) is on the
    // first monitor: 1442 / 1.25 = 1153.6 and 224 / 1.25 = 179.2, rounded.
    QTest::newRow("two monitors of different scales, openbox's frame")
        << two << 0 << openbox << QPoint(1441, 204) << QPoint(1442, 224) << QPoint(1154, 179);
    // (3800 − 926) div 2 = 1437, (1200 − 800) div 2 = 200.
    QTest::newRow("two monitors of different scales, icewm's frame")
        << two << 0 << icewm << QPoint(1437, 200) << QPoint(1442, 224) << QPoint(1154, 179);
    // No frame: (3800 − 916) div 2 = 1442, (1200 − 771) div 2 = 214.
    QTest::newRow("two monitors of different scales, no frame")
        << two << 0 << QMargins() << QPoint(1442, 214) << QPoint(1442, 214) << QPoint(1154, 171);
    // The window on the 1.75 monitor before it is placed: 1283 × 1080
    // device pixels (733 × 1.75 = 1282.75, 617 × 1.75 = 1079.75);
    // (3800 − 1283) div 2 = 1258, (1200 − 1080) div 2 = 60: on the first
    // monitor, 1258 / 1.25 = 1006.4, 60 / 1.25 = 48.
    QTest::newRow("window on the denser monitor, no frame")
        << two << 1 << QMargins() << QPoint(1258, 60) << QPoint(1258, 60) << QPoint(1006, 48);
    // A client on the second monitor is counted from its corner: a narrow
    // monitor left of a wide one puts the centre on the second. The second
    // is 1333 × 667 logical at 1.5, 2000 × 1001 device pixels (1999.5 and
    // 1000.5 rounded): a desktop of 2500 × 1001; (2500 − 733) div 2 = 883,
    // (1001 − 617) div 2 = 192; on the second monitor, from its corner at
    // 500: 500 + 383 / 1.5 = 755.33, 192 / 1.5 = 128.
    QTest::newRow("client on the second monitor")
        << Screens { { { 0, 0 }, { 500, 1000 }, 1 }, { { 500, 0 }, { 1333, 667 }, 1.5 } } << 0 << QMargins()
        << QPoint(883, 192) << QPoint(883, 192) << QPoint(755, 128);
    // A desktop smaller than the window: the window stays at the origin.
    QTest::newRow("desktop smaller than the window")
        << Screens { { { 0, 0 }, { 640, 480 }, 1 } } << 0 << openbox << QPoint(0, 0) << QPoint(1, 20) << QPoint(1, 20);
}

void TestPlacement::place()
{
    QFETCH(Screens, screens);
    QFETCH(int, windowScreen);
    QFETCH(QMargins, frame);
    QFETCH(QPoint, frameCorner);
    QFETCH(QPoint, client);
    QFETCH(QPoint, logicalClient);

    const Placement placed = PlaceOnDesktop(screens, std::size_t(windowScreen), QSize(733, 617), frame);
    QCOMPARE(placed.frame, frameCorner);
    QCOMPARE(placed.client, client);
    QCOMPARE(placed.logicalClient, logicalClient);
}

QTEST_GUILESS_MAIN(TestPlacement)

#include "tst_placement.moc"
