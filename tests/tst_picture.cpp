// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The built-in picture: its stored bytes against the bitmap layout, and every
// pixel the program reads against the bytes at the layout's own offset.

#include "storedpicture.h"

#include "app/builtinpicture.h"
#include "pixels/sourcesurface.h"
#include "values/colourword.h"

#include <QTest>

namespace {

using StoredPicture::Height;
using StoredPicture::Width;

// Assembles the value from the last byte down, so the byte at `offset` ends up lowest: C0 01 00 00
// at offset 18 gives 0x1C0, 448. The cast to quint8 keeps bytes of 0x80 and up from sign-extending
// over the higher bits. `width` may be at most 4, and offset + width must stay within `bytes`.
quint32 littleEndian(const QByteArray &bytes, int offset, int width)
{
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes.at(offset + i));
    return value;
}

// The expected side of both pixel tests, worked out from the file's bytes without going through
// SourceSurface. Called only for coordinates inside the picture.
ColourWord storedPixel(const QByteArray &bytes, int x, int y)
{
    return StoredPicture::wordIn(bytes, x, y);
}

} // namespace

class TestPicture : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void header_data();
    void header();
    void everyPixelReadsAsStored();
    void readPixel_data();
    void readPixel();

private:
    // Filled once by initTestCase(), which Qt Test runs before the other slots; if that fails,
    // they do not run.
    QByteArray mFile;
};

void TestPicture::initTestCase()
{
    mFile = BuiltinPictureFile();
    // 54 bytes of headers plus 448 * 226 pixels of 3 bytes, 303744. A row takes 1344 bytes,
    // already a multiple of 4, so it has no padding.
    QCOMPARE(mFile.size(), 303798);
    // The program carries the committed file, byte for byte: the other tests
    // take their expected colours from that file.
    QVERIFY(mFile == StoredPicture::fileBytes());
}

void TestPicture::header_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    QTest::addColumn<quint32>("value");

    // 'B' is the first byte in the file and so the low one: 0x4D42.
    QTest::newRow("signature BM") << 0 << 2 << quint32('B' | ('M' << 8));
    QTest::newRow("file size") << 2 << 4 << 303798u;
    QTest::newRow("reserved 1") << 6 << 2 << 0u;
    QTest::newRow("reserved 2") << 8 << 2 << 0u;
    QTest::newRow("pixel data offset") << 10 << 4 << 54u;
    QTest::newRow("header size") << 14 << 4 << 40u;
    QTest::newRow("width") << 18 << 4 << 448u;
    QTest::newRow("height, bottom row first") << 22 << 4 << 226u;
    QTest::newRow("planes") << 26 << 2 << 1u;
    QTest::newRow("bits per pixel") << 28 << 2 << 24u;
    QTest::newRow("no compression") << 30 << 4 << 0u;
    QTest::newRow("image size") << 34 << 4 << 303744u;
    QTest::newRow("horizontal resolution") << 38 << 4 << 0u;
    QTest::newRow("vertical resolution") << 42 << 4 << 0u;
    QTest::newRow("colours used") << 46 << 4 << 0u;
    QTest::newRow("colours important") << 50 << 4 << 0u;
}

void TestPicture::header()
{
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(quint32, value);
    QCOMPARE(littleEndian(mFile, offset, width), value);
}

void TestPicture::everyPixelReadsAsStored()
{
    const SourceSurface surface(mFile);
    // A failed QCOMPARE returns from the test, so the loop runs only over a surface of the
    // expected size.
    QCOMPARE(surface.width(), Width);
    QCOMPARE(surface.height(), Height);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const ColourWord stored = storedPixel(mFile, x, y);
            // QFAIL returns as well: the first differing pixel, going row by row from the top,
            // ends the test.
            if (surface.ReadPixel(x, y) != stored)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) reads %3, stored %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(surface.ReadPixel(x, y))
                                     .arg(stored)));
        }
    }
}

void TestPicture::readPixel_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("inside");

    QTest::newRow("top-left") << 0 << 0 << true;
    QTest::newRow("top-right") << 447 << 0 << true;
    QTest::newRow("bottom-left") << 0 << 225 << true;
    QTest::newRow("bottom-right") << 447 << 225 << true;
    QTest::newRow("just right of the picture") << 448 << 0 << false;
    QTest::newRow("just below the picture") << 0 << 226 << false;
    QTest::newRow("just left of the picture") << -1 << 0 << false;
    QTest::newRow("just above the picture") << 0 << -1 << false;
    QTest::newRow("far outside, both negative") << -30000 << -30000 << false;
}

void TestPicture::readPixel()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, inside);

    const SourceSurface surface(mFile);
    // The conditional evaluates storedPixel() only for inside rows, so the outside coordinates
    // never become an offset into the bytes.
    QCOMPARE(surface.ReadPixel(x, y), inside ? storedPixel(mFile, x, y) : NoPixel);
}

QTEST_GUILESS_MAIN(TestPicture)
#include "tst_picture.moc"
