// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The desktop portal's colour picker client (platform/portalcolourpick.h):
// the channel rounding and the request object's name as plain functions, and
// the client against a stand-in portal of the test's own
// (tests/standin_portal.py) on a private session bus that starts nothing by
// itself (tests/private-bus.conf), for what a desktop rarely does on cue.
//
// Run it inside that bus: dbus-run-session --config-file=tests/private-bus.conf -- tst_portalcolourpick

#include "standinportal.h"

#include "platform/portalcolourpick.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

} // namespace

class TestPortalColourPick : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void channel_data();
    void channel();
    void colourNumber_data();
    void colourNumber();
    void requestPath_data();
    void requestPath();

    void pick_data();
    void pick();
    void cancelClosesTheRequest();
    void portalLeavingEndsThePick();
    void availability_data();
    void availability();
    void noPortalOnTheBus();

private:
    // Starts the stand-in in `mode` and waits until its name is on the bus.
    void startStandIn(const QStringList &arguments);

    std::unique_ptr<QProcess> mStandIn;
};

void TestPortalColourPick::initTestCase()
{
    // Only a bus that starts nothing by itself: on the machine's own session
    // bus a real portal would answer instead of the stand-in.
    const QString problem = StandInPortal::busProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestPortalColourPick::cleanup()
{
    if (mStandIn) {
        mStandIn->terminate();
        mStandIn->waitForFinished(5000);
        mStandIn.reset();
    }
    // The next case starts with no portal on the bus.
    QTRY_VERIFY_WITH_TIMEOUT(!StandInPortal::onBus(), 5000);
}

void TestPortalColourPick::startStandIn(const QStringList &arguments)
{
    mStandIn = std::make_unique<QProcess>();
    QVERIFY2(
        StandInPortal::start(*mStandIn, arguments), "the stand-in portal did not come up (python3-dbus, python3-gi)");
}

void TestPortalColourPick::channel_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("channel");

    QTest::newRow("0") << 0.0 << 0;
    QTest::newRow("1") << 1.0 << 255;
    QTest::newRow("18 / 255 exactly") << 18.0 / 255.0 << 18;
    QTest::newRow("a half rounds up: 0.5 is 127.5") << 0.5 << 128;
    QTest::newRow("just below a half rounds down: 127.49") << 127.49 / 255.0 << 127;
    QTest::newRow("a tiny value is 0") << 0.001 << 0;
    QTest::newRow("0.002 is 0.51, so 1") << 0.002 << 1;
    QTest::newRow("0.998 is 254.49, so 254") << 0.998 << 254;
    QTest::newRow("below 0 clamped") << -0.25 << 0;
    QTest::newRow("above 1 clamped") << 1.5 << 255;
    QTest::newRow("just above 1 clamped") << 1.0000001 << 255;
    QTest::newRow("minus infinity clamped") << -std::numeric_limits<double>::infinity() << 0;
    QTest::newRow("infinity clamped") << std::numeric_limits<double>::infinity() << 255;
}

void TestPortalColourPick::channel()
{
    QFETCH(double, value);
    QFETCH(int, channel);
    const auto actual = PortalChannel(value);
    QVERIFY(actual.has_value());
    QCOMPARE(*actual, channel);
}

void TestPortalColourPick::colourNumber_data()
{
    QTest::addColumn<double>("red");
    QTest::addColumn<double>("green");
    QTest::addColumn<double>("blue");
    QTest::addColumn<int>("number"); // -1: no colour

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // #12AB34 is 18 + 256 × 171 + 65536 × 52.
    QTest::newRow("#12AB34") << 18 / 255.0 << 171 / 255.0 << 52 / 255.0 << 3451666;
    QTest::newRow("black") << 0.0 << 0.0 << 0.0 << 0;
    QTest::newRow("white") << 1.0 << 1.0 << 1.0 << 16777215;
    QTest::newRow("red alone is the lowest byte") << 1.0 << 0.0 << 0.0 << 255;
    QTest::newRow("blue alone is the highest byte") << 0.0 << 0.0 << 1.0 << 16711680;
    QTest::newRow("rounded and clamped channels") << 0.5 << -1.0 << 2.0 << 128 + 65536 * 255;
    QTest::newRow("red not a number") << nan << 0.5 << 0.5 << -1;
    QTest::newRow("green not a number") << 0.5 << nan << 0.5 << -1;
    QTest::newRow("blue not a number") << 0.5 << 0.5 << nan << -1;
}

void TestPortalColourPick::colourNumber()
{
    QFETCH(double, red);
    QFETCH(double, green);
    QFETCH(double, blue);
    QFETCH(int, number);
    const auto actual = PortalColourNumber(red, green, blue);
    QCOMPARE(actual.has_value(), number >= 0);
    if (actual)
        QCOMPARE(*actual, number);
}

void TestPortalColourPick::requestPath_data()
{
    QTest::addColumn<QString>("uniqueName");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("path");

    QTest::newRow("colon dropped, dot as underscore") << QStringLiteral(
        ":1.42") << QStringLiteral("t7") << QStringLiteral("/org/freedesktop/portal/desktop/request/1_42/t7");
    QTest::newRow("every dot") << QStringLiteral(":12.345.6") << QStringLiteral("pick")
                               << QStringLiteral("/org/freedesktop/portal/desktop/request/12_345_6/pick");
}

void TestPortalColourPick::requestPath()
{
    QFETCH(QString, uniqueName);
    QFETCH(QString, token);
    QFETCH(QString, path);
    QCOMPARE(PortalRequestPath(uniqueName, token), path);
}

void TestPortalColourPick::pick_data()
{
    QTest::addColumn<QStringList>("standIn");
    QTest::addColumn<int>("picked"); // the colour number taken; -1: none
    QTest::addColumn<bool>("availableAfter");

    QTest::newRow("response 0: the colour")
        << QStringList { QStringLiteral("colour"), QString::number(18 / 255.0, 'g', 17),
               QString::number(171 / 255.0, 'g', 17), QString::number(52 / 255.0, 'g', 17) }
        << 3451666 << true;
    // 0.5 → 127.5 → 128; 0.002 → 0.51 → 1; 0.998 → 254.49 → 254.
    QTest::newRow("response 0: channels rounded") << QStringList { QStringLiteral("colour"), QStringLiteral("0.5"),
        QStringLiteral("0.002"), QStringLiteral("0.998") }
                                                  << 128 + 256 * 1 + 65536 * 254 << true;
    QTest::newRow("response 0: channels clamped") << QStringList { QStringLiteral("colour"), QStringLiteral("-0.25"),
        QStringLiteral("1.5"), QStringLiteral("1.0000001") }
                                                  << 0 + 256 * 255 + 65536 * 255 << true;
    QTest::newRow("response 0 on the request object the portal returned") << QStringList { QStringLiteral("elsewhere"),
        QStringLiteral("0.2"), QStringLiteral("0.4"), QStringLiteral("0.6") }
                                                                          << 51 + 256 * 102 + 65536 * 153 << true;
    QTest::newRow("response 1: cancelled") << QStringList { QStringLiteral("cancelled") } << -1 << true;
    // Response 2 ends the interaction some other way (a desktop picker
    // cancelled with Escape): the portal can still pick.
    QTest::newRow("response 2: ended otherwise") << QStringList { QStringLiteral("failed") } << -1 << true;
    QTest::newRow("an error reply") << QStringList { QStringLiteral("error") } << -1 << false;
    QTest::newRow("response 0 with a text for the colour") << QStringList { QStringLiteral("text") } << -1 << true;
    QTest::newRow("response 0 with two doubles for the colour")
        << QStringList { QStringLiteral("two"), QStringLiteral("0.2"), QStringLiteral("0.4"), QStringLiteral("0.6") }
        << -1 << true;
}

void TestPortalColourPick::pick()
{
    QFETCH(QStringList, standIn);
    QFETCH(int, picked);
    QFETCH(bool, availableAfter);

    startStandIn(standIn);
    PortalColourPick portal(QDBusConnection::sessionBus());
    QSignalSpy pickedSpy(&portal, &PortalColourPick::picked);
    QSignalSpy endedSpy(&portal, &PortalColourPick::ended);

    QVERIFY(portal.start());
    QVERIFY(portal.isPicking());
    // A second pick does not start beside the first.
    QVERIFY(!portal.start());
    QTRY_COMPARE_WITH_TIMEOUT(endedSpy.count(), 1, 10000);
    QVERIFY(!portal.isPicking());
    QCOMPARE(StandInPortal::ask(QStringLiteral("Calls")).arguments().value(0).toUInt(), 1u);
    if (picked >= 0) {
        QCOMPARE(pickedSpy.count(), 1);
        QCOMPARE(pickedSpy.at(0).at(0).toInt(), picked);
    } else {
        QCOMPARE(pickedSpy.count(), 0);
    }

    // A portal that answered the call with an error is asked no more: the
    // entries that start a pick are disabled from then on. After any
    // Response it picks again.
    QCOMPARE(portal.availability() != PortalColourPick::Availability::None, availableAfter);
    QCOMPARE(portal.start(), availableAfter);
    if (availableAfter) {
        QTRY_COMPARE_WITH_TIMEOUT(endedSpy.count(), 2, 10000);
        QCOMPARE(StandInPortal::ask(QStringLiteral("Calls")).arguments().value(0).toUInt(), 2u);
    }
}

void TestPortalColourPick::cancelClosesTheRequest()
{
    startStandIn({ QStringLiteral("silent") });
    PortalColourPick portal(QDBusConnection::sessionBus());
    QSignalSpy pickedSpy(&portal, &PortalColourPick::picked);
    QSignalSpy endedSpy(&portal, &PortalColourPick::ended);

    QVERIFY(portal.start());
    QTRY_COMPARE_WITH_TIMEOUT(StandInPortal::ask(QStringLiteral("Calls")).arguments().value(0).toUInt(), 1u, 10000);
    QCOMPARE(endedSpy.count(), 0);

    portal.cancel();
    // The pick ends at once, whatever the portal does.
    QCOMPARE(endedSpy.count(), 1);
    QVERIFY(!portal.isPicking());
    // And the portal's request, the one named by the handle token, is closed.
    const QString expected
        = PortalRequestPath(QDBusConnection::sessionBus().baseService(), QStringLiteral("tintovar1"));
    QTRY_VERIFY_WITH_TIMEOUT(!StandInPortal::closed().isEmpty(), 10000);
    const QList<QDBusObjectPath> closed = StandInPortal::closed();
    QCOMPARE(closed, QList<QDBusObjectPath> { QDBusObjectPath(expected) });
    QCOMPARE(pickedSpy.count(), 0);
    // Cancelled is not failed: the picker is still there.
    QVERIFY(portal.availability() != PortalColourPick::Availability::None);
}

void TestPortalColourPick::portalLeavingEndsThePick()
{
    startStandIn({ QStringLiteral("leave") });
    PortalColourPick portal(QDBusConnection::sessionBus());
    QSignalSpy pickedSpy(&portal, &PortalColourPick::picked);
    QSignalSpy endedSpy(&portal, &PortalColourPick::ended);

    QVERIFY(portal.start());
    // The stand-in leaves without a Response: the pick ends when it goes,
    // not at some timeout (D-Bus's own is 25 s; this waits at most 10).
    QTRY_COMPARE_WITH_TIMEOUT(endedSpy.count(), 1, 10000);
    QVERIFY(!StandInPortal::onBus());
    QCOMPARE(pickedSpy.count(), 0);
    QVERIFY(!portal.isPicking());
    // Another portal may take its place: it is asked again on next need.
    QCOMPARE(portal.availability(), PortalColourPick::Availability::Unknown);
}

void TestPortalColourPick::availability_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("available");

    QTest::newRow("Screenshot version 2") << QStringLiteral("colour") << true;
    QTest::newRow("Screenshot version 1, before PickColor") << QStringLiteral("version1") << false;
    // Answered by the 2 s timeout, not D-Bus's own 25 s.
    QTest::newRow("no answer") << QStringLiteral("mute") << false;
}

void TestPortalColourPick::availability()
{
    QFETCH(QString, mode);
    QFETCH(bool, available);

    startStandIn({ mode });
    PortalColourPick portal(QDBusConnection::sessionBus());
    QSignalSpy knownSpy(&portal, &PortalColourPick::availabilityKnown);
    QCOMPARE(portal.availability(), PortalColourPick::Availability::Unknown);
    // Nothing is asked when the picker is made (at the window's start-up):
    // this question to the stand-in goes after anything sent before it.
    QCoreApplication::processEvents();
    QCOMPARE(StandInPortal::ask(QStringLiteral("Gets")).arguments().value(0).toUInt(), 0u);

    portal.askAvailability();
    // Not blocking: the answer comes later, through the event loop.
    QCOMPARE(portal.availability(), PortalColourPick::Availability::Asking);
    QCOMPARE(knownSpy.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(knownSpy.count(), 1, 10000);
    QCOMPARE(knownSpy.at(0).at(0).toBool(), available);
    QCOMPARE(portal.availability(),
        available ? PortalColourPick::Availability::Available : PortalColourPick::Availability::None);

    // Asked once only.
    portal.askAvailability();
    QCOMPARE(knownSpy.count(), 1);
    QCOMPARE(StandInPortal::ask(QStringLiteral("Gets")).arguments().value(0).toUInt(), 1u);
    // Where no picker is, a pick does not start and the portal is not called.
    QCOMPARE(portal.start(), available);
    if (!available)
        QCOMPARE(StandInPortal::ask(QStringLiteral("Calls")).arguments().value(0).toUInt(), 0u);
    else
        portal.cancel();
}

void TestPortalColourPick::noPortalOnTheBus()
{
    PortalColourPick portal(QDBusConnection::sessionBus());
    QSignalSpy knownSpy(&portal, &PortalColourPick::availabilityKnown);
    portal.askAvailability();
    QTRY_COMPARE_WITH_TIMEOUT(knownSpy.count(), 1, 10000);
    QCOMPARE(knownSpy.at(0).at(0).toBool(), false);
    QCOMPARE(portal.availability(), PortalColourPick::Availability::None);
    QVERIFY(!portal.start());
    // Nor was a portal started by the question: a bus that activates the
    // machine's installed portal would have one now.
    QVERIFY(!StandInPortal::onBus());
}

QTEST_GUILESS_MAIN(TestPortalColourPick)
#include "tst_portalcolourpick.moc"
