// Which pointer events reach the picture's handlers while buttons are held.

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
    QTest::addColumn<double>("logical");
    QTest::addColumn<int>("coordinate");

    QTest::newRow("origin") << 0.0 << 0;
    QTest::newRow("fraction inside the last pixel") << 447.75 << 447;
    QTest::newRow("just left of the picture") << -0.25 << -1;
    QTest::newRow("left of the picture") << -15.0 << -15;
    QTest::newRow("largest 16-bit value") << 32767.0 << 32767;
    QTest::newRow("wraps past 16 bits") << 32768.0 << -32768;
    QTest::newRow("wraps far right") << 40000.0 << -25536;
    QTest::newRow("a whole 16-bit turn") << 65536.0 << 0;
    QTest::newRow("wraps far left") << -32769.0 << 32767;
}

void TestPointerCapture::handlerCoordinates()
{
    QFETCH(double, logical);
    QFETCH(int, coordinate);
    QCOMPARE(PicturePointer::toHandlerCoordinate(logical), coordinate);
}

QTEST_GUILESS_MAIN(TestPointerCapture)
#include "tst_pointercapture.moc"
