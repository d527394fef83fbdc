// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// An output's copy as the compositor wrote it into shared memory, read into
// colour words: each layout's byte order, rows padded past their pixels,
// rows written bottom first, and what does not add up. The bytes and the
// colours they stand for are literals here, written from wl_shm.format's
// definitions (a little-endian 32-bit word named from its high byte down).
// Then a copy turned upright for each of an output's eight transforms, and
// the device pixel under a logical point at whole and fractional scales,
// both worked out by hand.

#include "pixels/capturedoutput.h"

#include <QTest>

#include <cstdint>
#include <vector>

using Bytes = std::vector<std::uint8_t>;
using Words = std::vector<ColourWord>;

namespace {

// red, green, blue: the colour words of the table's pixels.
constexpr ColourWord Red = MakeColourWord(0xF0, 0x10, 0x20);
constexpr ColourWord Green = MakeColourWord(0x01, 0xE2, 0x03);
constexpr ColourWord Blue = MakeColourWord(0x40, 0x50, 0xD6);
constexpr ColourWord Grey = MakeColourWord(0x7F, 0x80, 0x81);

} // namespace

class TestCapturedOutput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsLayouts_data();
    void readsLayouts();
    void refuses_data();
    void refuses();
    void upright_data();
    void upright();
    void devicePixel_data();
    void devicePixel();
};

void TestCapturedOutput::readsLayouts_data()
{
    QTest::addColumn<quint32>("format");
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("stride");
    QTest::addColumn<bool>("yInverted");
    QTest::addColumn<Words>("expected");

    // In memory: B, G, R, then X or A.
    QTest::newRow("XRGB8888, 2 x 1") << quint32(1) << Bytes { 0x20, 0x10, 0xF0, 0x00, 0x03, 0xE2, 0x01, 0x00 } << 2 << 1
                                     << 8 << false << Words { Red, Green };
    // The alpha byte is not a colour: an opaque and a clear pixel read alike.
    QTest::newRow("ARGB8888, alpha dropped") << quint32(0) << Bytes { 0x20, 0x10, 0xF0, 0xFF, 0xD6, 0x50, 0x40, 0x00 }
                                             << 2 << 1 << 8 << false << Words { Red, Blue };
    // In memory: R, G, B, then X or A.
    QTest::newRow("XBGR8888, 2 x 1") << quint32(0x34324258) << Bytes { 0xF0, 0x10, 0x20, 0x00, 0x01, 0xE2, 0x03, 0x00 }
                                     << 2 << 1 << 8 << false << Words { Red, Green };
    QTest::newRow("ABGR8888, alpha dropped")
        << quint32(0x34324241) << Bytes { 0x40, 0x50, 0xD6, 0x80, 0x7F, 0x80, 0x81, 0x00 } << 2 << 1 << 8 << false
        << Words { Blue, Grey };
    // Each row 12 bytes apart, its last 4 padding that must not be read.
    QTest::newRow("XRGB8888, padded rows")
        << quint32(1)
        << Bytes { 0x20, 0x10, 0xF0, 0x00, 0x03, 0xE2, 0x01, 0x00, 0xAA, 0xAA, 0xAA, 0xAA, //
               0xD6, 0x50, 0x40, 0x00, 0x81, 0x80, 0x7F, 0x00, 0xBB, 0xBB, 0xBB, 0xBB }
        << 2 << 2 << 12 << false << Words { Red, Green, Blue, Grey };
    // The last row needs no padding after it.
    QTest::newRow("XRGB8888, last row unpadded") << quint32(1)
                                                 << Bytes { 0x20, 0x10, 0xF0, 0x00, 0xAA, 0xAA, 0xAA, 0xAA, //
                                                        0xD6, 0x50, 0x40, 0x00 }
                                                 << 1 << 2 << 8 << false << Words { Red, Blue };
    // The compositor wrote the bottom row first.
    QTest::newRow("XRGB8888, y inverted") << quint32(1)
                                          << Bytes { 0x20, 0x10, 0xF0, 0x00, 0x03, 0xE2, 0x01, 0x00, //
                                                 0xD6, 0x50, 0x40, 0x00, 0x81, 0x80, 0x7F, 0x00 }
                                          << 2 << 2 << 8 << true << Words { Blue, Grey, Red, Green };
    QTest::newRow("XBGR8888, y inverted, padded") << quint32(0x34324258)
                                                  << Bytes { 0xF0, 0x10, 0x20, 0x00, 0xAA, 0xAA, 0xAA, 0xAA, //
                                                         0x40, 0x50, 0xD6, 0x00, 0xBB, 0xBB, 0xBB, 0xBB, //
                                                         0x7F, 0x80, 0x81, 0x00, 0xCC, 0xCC, 0xCC, 0xCC }
                                                  << 1 << 3 << 8 << true << Words { Grey, Blue, Red };
}

void TestCapturedOutput::readsLayouts()
{
    QFETCH(quint32, format);
    QFETCH(Bytes, bytes);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, stride);
    QFETCH(bool, yInverted);
    QFETCH(Words, expected);

    QVERIFY(ShmFormatRead(format));
    const auto words = ColourWordsFromShm(format, bytes, width, height, stride, yInverted);
    QVERIFY(words);
    QCOMPARE(*words, expected);
}

void TestCapturedOutput::refuses_data()
{
    QTest::addColumn<quint32>("format");
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("stride");
    QTest::addColumn<bool>("formatRead");

    const Bytes four(4, 0x11);
    const Bytes sixteen(16, 0x11);
    // wl_shm.format's RGB565 ('R', 'G', '1', '6') and XRGB2101010 ('X', 'R', '3', '0').
    QTest::newRow("RGB565") << quint32(0x36314752) << four << 2 << 1 << 4 << false;
    QTest::newRow("XRGB2101010") << quint32(0x30335258) << four << 1 << 1 << 4 << false;
    // RGBX8888 ('R', 'X', '2', '4'): four bytes too, in another order.
    QTest::newRow("RGBX8888") << quint32(0x34325852) << four << 1 << 1 << 4 << false;
    QTest::newRow("rows narrower than their pixels") << quint32(1) << sixteen << 2 << 2 << 4 << true;
    QTest::newRow("fewer bytes than rows") << quint32(1) << sixteen << 2 << 3 << 8 << true;
    QTest::newRow("last row short by one byte") << quint32(1) << Bytes(15, 0x11) << 2 << 2 << 8 << true;
    QTest::newRow("no width") << quint32(1) << sixteen << 0 << 2 << 8 << true;
    QTest::newRow("no height") << quint32(1) << sixteen << 2 << 0 << 8 << true;
}

void TestCapturedOutput::refuses()
{
    QFETCH(quint32, format);
    QFETCH(Bytes, bytes);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, stride);
    QFETCH(bool, formatRead);

    QCOMPARE(ShmFormatRead(format), formatRead);
    QCOMPARE(ColourWordsFromShm(format, bytes, width, height, stride, false), std::nullopt);
}

void TestCapturedOutput::upright_data()
{
    QTest::addColumn<int>("transform");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Words>("expected");

    // The buffer, 3 × 2:  a b c
    //                     d e f
    // and what the desktop shows for each transform, worked out by hand from
    // wl_output.transform's turns (the content turned counter-clockwise,
    // flipped about the vertical axis first), which a copy undoes.
    QTest::newRow("normal") << 0 << QSize(3, 2) << Words { 'a', 'b', 'c', 'd', 'e', 'f' };
    QTest::newRow("90") << 1 << QSize(2, 3) << Words { 'd', 'a', 'e', 'b', 'f', 'c' };
    QTest::newRow("180") << 2 << QSize(3, 2) << Words { 'f', 'e', 'd', 'c', 'b', 'a' };
    QTest::newRow("270") << 3 << QSize(2, 3) << Words { 'c', 'f', 'b', 'e', 'a', 'd' };
    QTest::newRow("flipped") << 4 << QSize(3, 2) << Words { 'c', 'b', 'a', 'f', 'e', 'd' };
    QTest::newRow("flipped 90") << 5 << QSize(2, 3) << Words { 'a', 'd', 'b', 'e', 'c', 'f' };
    QTest::newRow("flipped 180") << 6 << QSize(3, 2) << Words { 'd', 'e', 'f', 'a', 'b', 'c' };
    QTest::newRow("flipped 270") << 7 << QSize(2, 3) << Words { 'f', 'c', 'e', 'b', 'd', 'a' };
}

void TestCapturedOutput::upright()
{
    QFETCH(int, transform);
    QFETCH(QSize, size);
    QFETCH(Words, expected);

    const Words buffer { 'a', 'b', 'c', 'd', 'e', 'f' };
    const auto upright = Upright(buffer, QSize(3, 2), transform);
    QVERIFY(upright);
    QCOMPARE(upright->size, size);
    QCOMPARE(upright->pixels, expected);
    // No such transform, and a buffer short of a pixel.
    QCOMPARE(Upright(buffer, QSize(3, 2), 8).has_value(), false);
    QCOMPARE(Upright(buffer, QSize(3, 2), -1).has_value(), false);
    QCOMPARE(Upright(Words(buffer.begin(), buffer.end() - 1), QSize(3, 2), transform).has_value(), false);
}

void TestCapturedOutput::devicePixel_data()
{
    QTest::addColumn<QRect>("logical");
    QTest::addColumn<QSize>("device");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QPoint>("expected");

    // 640 × 400 logical pixels at 2 on the desktop's left: 1280 × 800.
    const QRect left(0, 0, 640, 400);
    const QSize twice(1280, 800);
    QTest::newRow("scale 2, origin") << left << twice << QPointF(0, 0) << QPoint(0, 0);
    QTest::newRow("scale 2, (10, 7)") << left << twice << QPointF(10, 7) << QPoint(20, 14);
    QTest::newRow("scale 2, (10.5, 7.75)") << left << twice << QPointF(10.5, 7.75) << QPoint(21, 15);
    QTest::newRow("scale 2, last pixel") << left << twice << QPointF(639.9, 399.9) << QPoint(1279, 799);
    // 800 × 600 logical pixels at 1.5, right of the first: 1200 × 900.
    const QRect right(640, 0, 800, 600);
    const QSize threeHalves(1200, 900);
    QTest::newRow("scale 1.5, its origin") << right << threeHalves << QPointF(640, 0) << QPoint(0, 0);
    // 1 × 1.5 = 1.5 → 1; 3 × 1.5 = 4.5 → 4: not the logical pixel times the
    // whole scale 2 (2, 6) the compositor tells its clients.
    QTest::newRow("scale 1.5, (641, 3)") << right << threeHalves << QPointF(641, 3) << QPoint(1, 4);
    QTest::newRow("scale 1.5, (642, 4)") << right << threeHalves << QPointF(642, 4) << QPoint(3, 6);
    QTest::newRow("scale 1.5, (641.7, 0.7)") << right << threeHalves << QPointF(641.7, 0.7) << QPoint(2, 1);
    QTest::newRow("scale 1.5, last pixel") << right << threeHalves << QPointF(1439.5, 599.5) << QPoint(1199, 899);
}

void TestCapturedOutput::devicePixel()
{
    QFETCH(QRect, logical);
    QFETCH(QSize, device);
    QFETCH(QPointF, at);
    QFETCH(QPoint, expected);

    CapturedOutput output;
    output.logical = logical;
    output.device = device;
    // Each pixel's colour tells where it is: red its column, green its row
    // (both mod 256), blue their high bits.
    for (int y = 0; y < device.height(); ++y)
        for (int x = 0; x < device.width(); ++x)
            output.pixels.push_back(MakeColourWord(x & 0xFF, y & 0xFF, (x >> 8) | ((y >> 8) << 4)));

    QCOMPARE(output.devicePixelAt(at), std::optional<QPoint>(expected));
    const int x = expected.x();
    const int y = expected.y();
    QCOMPARE(output.pixel(expected), MakeColourWord(x & 0xFF, y & 0xFF, (x >> 8) | ((y >> 8) << 4)));
    // Just past each edge is off the output.
    QCOMPARE(output.devicePixelAt(QPointF(logical.x() - 0.01, at.y())), std::nullopt);
    QCOMPARE(output.devicePixelAt(QPointF(at.x(), logical.y() + logical.height())), std::nullopt);
    QCOMPARE(output.devicePixelAt(QPointF(logical.x() + logical.width(), at.y())), std::nullopt);
    QCOMPARE(output.pixel(QPoint(device.width(), 0)), NoPixel);
    QCOMPARE(output.pixel(QPoint(0, -1)), NoPixel);
}

QTEST_GUILESS_MAIN(TestCapturedOutput)
#include "tst_capturedoutput.moc"
