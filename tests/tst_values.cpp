// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// Plain values: the colour word's channels, the decimal text of integers,
// the conversion of a field's text to an integer, and the order of the colours
// taken since the program started.

#include "fuzz/parsercases.h"

#include "values/colourword.h"
#include "values/integertext.h"
#include "values/parseinteger.h"
#include "values/recentcolours.h"

#include <QTest>

#include <limits>
#include <string>

class TestValues : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void integerText_data();
    void integerText();
    void channels_data();
    void channels();
    void parseInteger_data();
    void parseInteger();
    void recentColours_data();
    void recentColours();
};

void TestValues::integerText_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0 << QStringLiteral("0");
    QTest::newRow("one digit") << 7 << QStringLiteral("7");
    QTest::newRow("ten, no leading zero dropped from the middle") << 10 << QStringLiteral("10");
    QTest::newRow("white") << 16777215 << QStringLiteral("16777215");
    QTest::newRow("no pixel") << -1 << QStringLiteral("-1");
    QTest::newRow("negative coordinate") << -15 << QStringLiteral("-15");
    QTest::newRow("largest") << std::numeric_limits<qint32>::max() << QStringLiteral("2147483647");
    // The magnitude of the smallest value does not fit a signed 32-bit int.
    QTest::newRow("smallest") << std::numeric_limits<qint32>::min() << QStringLiteral("-2147483648");
    QTest::newRow("powers of ten stay exact") << 1000000000 << QStringLiteral("1000000000");
}

void TestValues::integerText()
{
    QFETCH(qint32, value);
    QFETCH(QString, text);

    const IntegerText written(value);
    QCOMPARE(QString::fromLatin1(written.data(), written.size()), text);
    QCOMPARE(std::string(written.view()), text.toStdString());
}

void TestValues::channels_data()
{
    QTest::addColumn<qint32>("colour");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");

    QTest::newRow("black") << 0 << 0 << 0 << 0;
    QTest::newRow("pure red") << 255 << 255 << 0 << 0;
    QTest::newRow("pure green") << 65280 << 0 << 255 << 0;
    QTest::newRow("pure blue") << 16711680 << 0 << 0 << 255;
    QTest::newRow("white") << 16777215 << 255 << 255 << 255;
    QTest::newRow("mixed bytes") << 0x123456 << 0x56 << 0x34 << 0x12;
    // Logical shifts: the sign bits must not leak into blue.
    QTest::newRow("no pixel (-1)") << -1 << 255 << 255 << 255;
    QTest::newRow("smallest integer") << std::numeric_limits<qint32>::min() << 0 << 0 << 0;
    QTest::newRow("top byte ignored") << qint32(0x7F010203) << 3 << 2 << 1;
}

void TestValues::channels()
{
    QFETCH(qint32, colour);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);

    QCOMPARE(ChannelRed(colour), red);
    QCOMPARE(ChannelGreen(colour), green);
    QCOMPARE(ChannelBlue(colour), blue);
    if (colour >= 0 && colour <= 0xFFFFFF)
        QCOMPARE(MakeColourWord(red, green, blue), colour);
}

void TestValues::parseInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint32>("value");

    // One table with the fuzzer's known texts and seeds.
    for (const ParserCase &row : ParserCases)
        QTest::newRow(row.tag) << QString::fromUtf16(row.text.data(), qsizetype(row.text.size()))
                               << row.value.has_value() << row.value.value_or(0);
}

void TestValues::parseInteger()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint32, value);

    // What a text reads as, or the message it is rejected with.
    const auto outcome = [](std::u16string_view view) {
        try {
            return QStringLiteral("read as %1").arg(ParseInteger(view));
        } catch (const ConversionError &error) {
            return QString::fromStdU16String(error.message());
        }
    };
    // Rejected, the text is quoted as it was given, blanks and all.
    const QString expected = valid ? QStringLiteral("read as %1").arg(value)
                                   : u'\'' + text + QStringLiteral("' is not a valid integer value");

    // The text alone, then as the start of longer buffers: a field's text
    // reaches ParseInteger as a view, which need not end where the characters
    // in memory do, and nothing after its end may count (one read past it
    // would take blanks followed by a blank for a number).
    for (const QString &after : { QString(), QStringLiteral(" 7"), QStringLiteral("7"), QStringLiteral("x7") }) {
        const QString buffer = text + after;
        const std::u16string_view view(reinterpret_cast<const char16_t *>(buffer.constData()), text.size());
        const QString followedBy = QStringLiteral("followed by \"%1\": ").arg(after);
        QCOMPARE(followedBy + outcome(view), followedBy + expected);
    }
}

void TestValues::recentColours_data()
{
    // The colour numbers taken, one after the other, and the list then,
    // newest first; how many of the takes were colours.
    QTest::addColumn<QList<qint32>>("taken");
    QTest::addColumn<QList<qint32>>("expected");
    QTest::addColumn<int>("accepted");

    QList<qint32> oneToTwelve;
    for (qint32 c = 1; c <= 12; ++c)
        oneToTwelve.append(c);

    QTest::newRow("nothing taken") << QList<qint32> {} << QList<qint32> {} << 0;
    // 36095 is darkorange, #FF8C00: red 255, green 140.
    QTest::newRow("one colour") << QList<qint32> { 36095 } << QList<qint32> { 36095 } << 1;
    QTest::newRow("newest first") << QList<qint32> { 255, 65280, 16711680 } << QList<qint32> { 16711680, 65280, 255 }
                                  << 3;
    QTest::newRow("taken again moves to the front")
        << QList<qint32> { 255, 65280, 16711680, 255 } << QList<qint32> { 255, 16711680, 65280 } << 4;
    QTest::newRow("taken again in the middle") << QList<qint32> { 1, 2, 3, 4, 2 } << QList<qint32> { 2, 4, 3, 1 } << 5;
    QTest::newRow("taken twice in a row, listed once") << QList<qint32> { 7, 9, 9 } << QList<qint32> { 9, 7 } << 3;
    QTest::newRow("black and white are colours") << QList<qint32> { 0, 16777215 } << QList<qint32> { 16777215, 0 } << 2;
    QTest::newRow("twelve kept") << oneToTwelve << QList<qint32> { 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1 } << 12;
    QTest::newRow("a thirteenth drops the oldest")
        << oneToTwelve + QList<qint32> { 13 } << QList<qint32> { 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2 } << 13;
    QTest::newRow("full, the oldest taken again drops nothing")
        << oneToTwelve + QList<qint32> { 1 } << QList<qint32> { 1, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2 } << 13;
    QTest::newRow("full, one taken again, then a new one drops the oldest left")
        << oneToTwelve + QList<qint32> { 1, 13 } << QList<qint32> { 13, 1, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3 } << 14;
    // Not colours of their own: a system colour's number, the no-pixel
    // value, and a top byte set (0x01000000).
    QTest::newRow("system colour -243 not taken") << QList<qint32> { 255, -243 } << QList<qint32> { 255 } << 1;
    QTest::newRow("no pixel -1 not taken") << QList<qint32> { -1 } << QList<qint32> {} << 0;
    QTest::newRow("top byte set not taken") << QList<qint32> { 16777216, 16777215 } << QList<qint32> { 16777215 } << 1;
}

void TestValues::recentColours()
{
    QFETCH(QList<qint32>, taken);
    QFETCH(QList<qint32>, expected);
    QFETCH(int, accepted);

    RecentColours recent;
    int took = 0;
    for (const qint32 colour : taken)
        took += recent.take(colour) ? 1 : 0;
    const QList<qint32> listed(recent.newestFirst().cbegin(), recent.newestFirst().cend());
    QCOMPARE(listed, expected);
    QCOMPARE(recent.empty(), expected.isEmpty());
    QCOMPARE(took, accepted);
}

QTEST_GUILESS_MAIN(TestValues)
#include "tst_values.moc"
