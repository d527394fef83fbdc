// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The colour rule and the target picture's writes.

#include "pixels/colourrule.h"
#include "pixels/targetsurface.h"

#include <QPalette>
#include <QTest>

#include <optional>
#include <vector>

namespace {

// A palette in which every role the rule can name has its own colour, so a
// wrong lookup cannot pass by accident.
QPalette distinctPalette()
{
    // The result is the same at each call, so the colours colourRule_data() puts into its rows
    // match those of the palette colourRule() builds again.
    QPalette palette;
    int shade = 1;
    // Role r takes shades 3r+1 to 3r+3, one per group, so a lookup in the right role but the wrong
    // group fails too. Shade 40, for instance, gives red 40, green 215 and blue 280 % 256 = 24.
    // The red part alone tells entries apart, as long as shade stays within 255.
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        for (const auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
            palette.setColor(group, static_cast<QPalette::ColorRole>(role),
                QColor::fromRgb(shade, 255 - shade % 256, shade * 7 % 256));
            ++shade;
        }
    }
    return palette;
}

// The last pixel is therefore (448, 294); the edge rows of targetWrites_data() are written out
// from these numbers and must change with them.
constexpr QSize TargetSize(449, 295);

} // namespace

// Lets the optional travel through QVariant as a test data column. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(std::optional<QRgb>)

class TestSurfaces : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs slots by name: the one ending in _data fills the table, and its partner runs
    // once per row.
    void colourRule_data();
    void colourRule();
    void targetIsMadeWhiteOnFirstWrite();
    void targetWrites_data();
    void targetWrites();
    void everyWriteReportsAChange();
};

void TestSurfaces::colourRule_data()
{
    const QPalette palette = distinctPalette();
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QRgb>("rgb");

    QTest::newRow("black") << 0 << qRgb(0, 0, 0);
    QTest::newRow("pure red") << 255 << qRgb(255, 0, 0);
    // The low byte is red, the next green, the third blue: 65280 is 0x00FF00, so green alone is
    // full.
    QTest::newRow("pure green") << 65280 << qRgb(0, 255, 0);
    QTest::newRow("pure blue") << 16711680 << qRgb(0, 0, 255);
    QTest::newRow("white") << 16777215 << qRgb(255, 255, 255);
    QTest::newRow("-1 names entry 255, which does not exist: black") << -1 << qRgb(0, 0, 0);
    QTest::newRow("window text (-16777208)")
        << ColourValueWindowText << palette.color(QPalette::Active, QPalette::WindowText).rgb();
    // The cast keeps the bit pattern, which makes the number negative: 0xFF00000F is -16777201,
    // whose low byte 15 is the entry.
    QTest::newRow("button face (-16777201)")
        << qint32(0xFF00000F) << palette.color(QPalette::Active, QPalette::Button).rgb();
    QTest::newRow("selection (-16777203)")
        << qint32(0xFF00000D) << palette.color(QPalette::Active, QPalette::Highlight).rgb();
    QTest::newRow("grey text is the disabled text colour")
        << qint32(0xFF000011) << palette.color(QPalette::Disabled, QPalette::Text).rgb();
    // Only the low byte names the entry.
    QTest::newRow("typed -5 names entry 251: black") << -5 << qRgb(0, 0, 0);
    // -248 is 0xFFFFFF08: the middle bytes are set here, unlike in 0xFF000008, yet both name entry
    // 8.
    QTest::newRow("-248 names entry 8, window text")
        << -248 << palette.color(QPalette::Active, QPalette::WindowText).rgb();
    QTest::newRow("desktop background has no counterpart") << qint32(0xFF000001) << qRgb(0, 0, 0);
    // The ends of the scheme's numbers: a typed -225 (low byte 31) must not
    // read past the last entry.
    QTest::newRow("menu bar (-16777186), the last entry")
        << qint32(0xFF00001E) << palette.color(QPalette::Active, QPalette::Window).rgb();
    QTest::newRow("-225 names entry 31, one past the last: black") << -225 << qRgb(0, 0, 0);
    QTest::newRow("scroll bar track (-16777216), the first entry")
        << qint32(0xFF000000) << palette.color(QPalette::Active, QPalette::Button).rgb();
    QTest::newRow("above 16777215 keeps its low bytes") << qint32(0x01123456) << qRgb(0x56, 0x34, 0x12);
    // The sign bit is clear, so this is a plain colour and not a palette entry; its three low
    // bytes are all 255.
    QTest::newRow("largest integer") << qint32(0x7FFFFFFF) << qRgb(255, 255, 255);
}

void TestSurfaces::colourRule()
{
    QFETCH(qint32, value);
    QFETCH(QRgb, rgb);
    // QColor::fromRgb() ignores alpha, so only red, green and blue are compared.
    QCOMPARE(QColor::fromRgb(ColourRule(value, distinctPalette())), QColor::fromRgb(rgb));
}

void TestSurfaces::targetIsMadeWhiteOnFirstWrite()
{
    TargetSurface target;
    QVERIFY(!target.exists());

    target.WritePixel(3, 4, 255, TargetSize, QPalette());
    QVERIFY(target.exists());
    QCOMPARE(target.image().size(), TargetSize);
    for (int y = 0; y < TargetSize.height(); ++y) {
        for (int x = 0; x < TargetSize.width(); ++x) {
            // Column and row differ, so a write with x and y swapped would be caught.
            const QRgb expected = (x == 3 && y == 4) ? qRgb(255, 0, 0) : qRgb(255, 255, 255);
            if (target.image().pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is not as written").arg(x).arg(y)));
        }
    }

    // Later writes keep the picture made first, whatever size is offered.
    target.WritePixel(0, 0, 0, QSize(10, 10), QPalette());
    QCOMPARE(target.image().size(), TargetSize);
    // The size alone would not show a picture made anew at the same size; the red pixel surviving
    // does.
    QCOMPARE(target.image().pixel(3, 4), qRgb(255, 0, 0));
}

void TestSurfaces::targetWrites_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<qint32>("colour");
    // What the written pixel shows; none of the rows writes white, so a
    // changed pixel shows.
    QTest::addColumn<std::optional<QRgb>>("written");

    QTest::newRow("bottom-right pixel (448, 294)") << 448 << 294 << 65280 << std::optional(qRgb(0, 255, 0));
    QTest::newRow("top-left pixel") << 0 << 0 << 16711680 << std::optional(qRgb(0, 0, 255));
    QTest::newRow("no pixel writes black") << 100 << 250 << -1 << std::optional(qRgb(0, 0, 0));
    // Black on a white picture: a write clamped to column 448 or wrapped into the next row would
    // show.
    QTest::newRow("one column too far (449, 0)") << 449 << 0 << 0 << std::optional<QRgb>();
    QTest::newRow("one row too far (0, 295)") << 0 << 295 << 0 << std::optional<QRgb>();
    QTest::newRow("left of the picture") << -1 << 10 << 0 << std::optional<QRgb>();
    QTest::newRow("above the picture") << 10 << -1 << 0 << std::optional<QRgb>();
}

void TestSurfaces::targetWrites()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(qint32, colour);
    QFETCH(std::optional<QRgb>, written);

    TargetSurface target;
    target.WritePixel(200, 200, 16777215, TargetSize, QPalette()); // make it
    // A deep copy, so the write under test cannot reach the reference.
    const QImage before = target.image().copy();

    target.WritePixel(x, y, colour, TargetSize, QPalette());
    // Shares its pixels with the reference until setPixel() detaches it, which leaves the
    // reference unchanged for the last check.
    QImage expected = before;
    if (written)
        expected.setPixel(x, y, *written);
    QCOMPARE(target.image(), expected);
    // Guards the table itself: a row that expects a written pixel but leaves the picture as it was
    // fails here.
    QCOMPARE(target.image() != before, written.has_value());
}

void TestSurfaces::everyWriteReportsAChange()
{
    TargetSurface target;
    std::vector<QRect> reported;
    // Set before the first write, so that the report of the picture being made is caught as well.
    target.setChangedHandler([&](const QRect &area) { reported.push_back(area); });

    target.WritePixel(5, 6, 0, TargetSize, QPalette()); // makes the picture: all of it changed
    target.WritePixel(7, 8, 0, TargetSize, QPalette()); // one pixel
    target.WritePixel(449, 0, 0, TargetSize, QPalette()); // outside: no pixel, still a change

    const std::vector<QRect> expected { QRect(QPoint(0, 0), TargetSize), QRect(7, 8, 1, 1),
        QRect(QPoint(0, 0), TargetSize) };
    // Compares number and order too, so a missing, doubled or merged report fails. No event loop
    // runs in between, so each report has to come from within the write itself.
    QCOMPARE(reported, expected);
}

QTEST_MAIN(TestSurfaces)
#include "tst_surfaces.moc"
