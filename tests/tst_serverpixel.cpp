// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// One pixel of an X server's Z-format image read as a colour word
// (pixels/serverpixel.h), for the layouts servers use: 32-bit pixels of
// depth 24 and 32 in either byte order and either channel order, 24-bit
// packed pixels, 16-bit 5-6-5 pixels, ten bits a channel, 8-bit 3-3-2. The
// colour #12AB34 is the colour word 3451666 (R + 256 × G + 65536 × B);
// channels narrower or wider than eight bits are worked out by hand:
// 16 of 31 is 131.6 → 132, 32 of 63 is 129.5 → 130, 512 of 1023 is 127.6 → 128.

#include "pixels/serverpixel.h"

#include <QTest>

#include <vector>

using Bytes = std::vector<std::uint8_t>;
Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(ServerPixelFormat)

class TestServerPixel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void colour_data();
    void colour();
};

namespace {

ServerPixelFormat format(int bits, bool msbFirst, std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    return {
        .bitsPerPixel = bits, .mostSignificantFirst = msbFirst, .redMask = red, .greenMask = green, .blueMask = blue
    };
}

} // namespace

void TestServerPixel::colour_data()
{
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<ServerPixelFormat>("format");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<int>("colour");

    const ServerPixelFormat rgb32 = format(32, false, 0xFF0000, 0x00FF00, 0x0000FF);
    QTest::newRow("depth 24, 32 bits, least significant byte first")
        << Bytes { 0x34, 0xAB, 0x12, 0x00 } << rgb32 << true << 3451666;
    QTest::newRow("depth 24, 32 bits, most significant byte first")
        << Bytes { 0x00, 0x12, 0xAB, 0x34 } << format(32, true, 0xFF0000, 0x00FF00, 0x0000FF) << true << 3451666;
    // The top byte of a depth-32 visual is alpha, in no mask.
    QTest::newRow("depth 32, alpha not read") << Bytes { 0x34, 0xAB, 0x12, 0x80 } << rgb32 << true << 3451666;
    QTest::newRow("depth 24, blue in the high byte")
        << Bytes { 0x12, 0xAB, 0x34, 0x00 } << format(32, false, 0x0000FF, 0x00FF00, 0xFF0000) << true << 3451666;
    // Only the first pixel is read.
    QTest::newRow("more bytes than a pixel")
        << Bytes { 0x34, 0xAB, 0x12, 0x00, 0xFF, 0xFF, 0xFF, 0xFF } << rgb32 << true << 3451666;
    QTest::newRow("24 bits packed, least significant byte first")
        << Bytes { 0x34, 0xAB, 0x12 } << format(24, false, 0xFF0000, 0x00FF00, 0x0000FF) << true << 3451666;
    QTest::newRow("24 bits packed, most significant byte first")
        << Bytes { 0x12, 0xAB, 0x34 } << format(24, true, 0xFF0000, 0x00FF00, 0x0000FF) << true << 3451666;
    const ServerPixelFormat rgb565 = format(16, false, 0xF800, 0x07E0, 0x001F);
    QTest::newRow("16 bits 5-6-5, white") << Bytes { 0xFF, 0xFF } << rgb565 << true << 16777215;
    // Red 16 of 31 and green 32 of 63: 0x8400.
    QTest::newRow("16 bits 5-6-5, halves") << Bytes { 0x00, 0x84 } << rgb565 << true << 132 + 256 * 130;
    QTest::newRow("16 bits 5-6-5, most significant byte first")
        << Bytes { 0x84, 0x00 } << format(16, true, 0xF800, 0x07E0, 0x001F) << true << 132 + 256 * 130;
    // Red 1023, green 512, blue 0: 0x3FF80000.
    QTest::newRow("depth 30, ten bits a channel")
        << Bytes { 0x00, 0x00, 0xF8, 0x3F } << format(32, false, 0x3FF00000, 0x000FFC00, 0x000003FF) << true
        << 255 + 256 * 128;
    QTest::newRow("8 bits 3-3-2, blue only")
        << Bytes { 0x03 } << format(8, false, 0xE0, 0x1C, 0x03) << true << 65536 * 255;

    QTest::newRow("too few bytes") << Bytes { 0x34, 0xAB, 0x12 } << rgb32 << false << 0;
    QTest::newRow("no bytes") << Bytes {} << rgb32 << false << 0;
    QTest::newRow("4 bits a pixel") << Bytes { 0xFF } << format(4, false, 0x8, 0x4, 0x2) << false << 0;
    QTest::newRow("an empty mask") << Bytes { 0x34, 0xAB, 0x12, 0x00 } << format(32, false, 0xFF0000, 0x00FF00, 0)
                                   << false << 0;
    QTest::newRow("a mask in two runs") << Bytes { 0x34, 0xAB, 0x12, 0x00 }
                                        << format(32, false, 0xF000F0, 0x00FF00, 0x0000FF) << false << 0;
}

void TestServerPixel::colour()
{
    QFETCH(Bytes, bytes);
    QFETCH(ServerPixelFormat, format);
    QFETCH(bool, readable);
    QFETCH(int, colour);

    const std::optional<ColourWord> read = ServerPixelColour(bytes, format);
    QCOMPARE(read.has_value(), readable);
    if (readable)
        QCOMPARE(*read, colour);
}

QTEST_GUILESS_MAIN(TestServerPixel)
#include "tst_serverpixel.moc"
