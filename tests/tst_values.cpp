// Plain values: the colour word's channels, the decimal text of integers and
// the conversion of a field's text to an integer.

#include "values/colourword.h"
#include "values/integertext.h"
#include "values/parseinteger.h"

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

    const auto ok
        = [](const char *tag, const QString &text, qint32 value) { QTest::newRow(tag) << text << true << value; };
    const auto bad = [](const char *tag, const QString &text) { QTest::newRow(tag) << text << false << 0; };

    ok("leading blank", QStringLiteral(" 42"), 42);
    ok("plus sign", QStringLiteral("+7"), 7);
    ok("minus zero", QStringLiteral("-0"), 0);
    ok("leading zeros", QStringLiteral("007"), 7);
    ok("lone zero", QStringLiteral("0"), 0);
    ok("dollar hex", QStringLiteral("$ff"), 255);
    ok("0x hex", QStringLiteral("0x1F"), 31);
    ok("0X hex", QStringLiteral("0X1f"), 31);
    ok("x hex", QStringLiteral("x10"), 16);
    ok("X hex", QStringLiteral("X10"), 16);
    ok("negative hex", QStringLiteral("-$10"), -16);
    ok("blanks, sign and hex", QStringLiteral("   -0x10"), -16);
    // The last digit after 214748364 is checked against the sign.
    ok("largest: 214748364 then 7", QStringLiteral("2147483647"), 2147483647);
    ok("smallest: -214748364 then 8", QStringLiteral("-2147483648"), std::numeric_limits<qint32>::min());
    ok("leading zeros before the largest", QStringLiteral("0002147483647"), 2147483647);
    // Hexadecimal is a 32-bit pattern.
    ok("eight hex digits F", QStringLiteral("$FFFFFFFF"), -1);
    ok("eight hex digits, top bit", QStringLiteral("$80000000"), std::numeric_limits<qint32>::min());
    ok("nine hex digits, one a leading zero", QStringLiteral("$0FFFFFFFF"), -1);
    ok("many leading zeros, then eight hex digits", QStringLiteral("0x0000000012345678"), 0x12345678);
    ok("negated pattern wraps", QStringLiteral("-$80000000"), std::numeric_limits<qint32>::min());
    ok("negated all-ones", QStringLiteral("-$FFFFFFFF"), 1);
    ok("what the probe writes outside the picture", QStringLiteral("-1"), -1);

    bad("one past the largest: 214748364 then 8", QStringLiteral("2147483648"));
    bad("214748364 then 9", QStringLiteral("2147483649"));
    bad("-214748364 then 9", QStringLiteral("-2147483649"));
    bad("ten digits over the limit early", QStringLiteral("3000000000"));
    bad("eleven digits", QStringLiteral("21474836470"));
    bad("nine significant hex digits", QStringLiteral("$100000000"));
    bad("trailing blank", QStringLiteral("12 "));
    bad("blank after the digits", QStringLiteral("5 6"));
    bad("exponent", QStringLiteral("1e3"));
    bad("two signs", QStringLiteral("--1"));
    bad("plus minus", QStringLiteral("+-1"));
    bad("blank after the sign", QStringLiteral("- 5"));
    bad("tab is not a blank", QStringLiteral("\t5"));
    bad("dollar alone", QStringLiteral("$"));
    bad("0x alone", QStringLiteral("0x"));
    bad("sign and prefix alone", QStringLiteral("-$"));
    bad("lone minus", QStringLiteral("-"));
    bad("blank only", QStringLiteral(" "));
    bad("empty", QString());
    bad("hex digit in decimal", QStringLiteral("12a"));
    bad("not a hex digit", QStringLiteral("$fg"));
    bad("prefix after zero digits", QStringLiteral("00x5"));
    bad("decimal point", QStringLiteral("1.5"));
    // Digits of other scripts are not digits here.
    bad("Arabic-Indic digits", QString::fromUtf16(u"\u0661\u0662"));
    bad("fullwidth digit", QString::fromUtf16(u"\uFF15"));
    bad("control character", QStringLiteral("5\x01"));
    bad("NUL inside", QString::fromUtf16(u"5\u00006", 3));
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

QTEST_GUILESS_MAIN(TestValues)
#include "tst_values.moc"
