// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The desktop portal's colour picker client (platform/portalcolourpick.h)
// against a real portal: under headless sway with xdg-desktop-portal and its
// wlroots backend (tests/with-sway), whose picker is slurp (the person
// clicks a point) and grim (the point's colour is read). The test's own
// virtual pointer (tests/virtualpointer.c) clicks on sway's background,
// which the test paints in a colour of its choosing.
//
// What the portal answered is read on the bus by dbus-monitor, outside the
// client; the colour the client gives must be that answer. Whether that
// answer is the background's colour too is reported, not required: the
// desktop's picker reads the pixel under the pointer, and headless sway
// draws the pointer into what grim reads, so the answer can be the
// pointer's own pixel.
//
//   with-sway tst_portalpick_sway

#include "platform/portalcolourpick.h"
#include "portalanswers.h"
#include "swaysession.h"

#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <optional>

namespace {

using namespace SwaySession;

// The background the pick is made on, #12AB34, and its colour number.
constexpr int BackgroundRed = 0x12, BackgroundGreen = 0xAB, BackgroundBlue = 0x34;
constexpr int BackgroundNumber = BackgroundRed + 256 * BackgroundGreen + 65536 * BackgroundBlue;

// Sends one command to the virtual pointer and waits for its "ok".
bool tell(QProcess &pointer, const QByteArray &command)
{
    pointer.write(command + '\n');
    while (!pointer.canReadLine()) {
        if (!pointer.waitForReadyRead(10000))
            return false;
    }
    return pointer.readLine().trimmed() == "ok";
}

} // namespace

class TestPortalPickSway : public QObject
{
    Q_OBJECT

private slots:
    void pickThroughThePortal();
};

void TestPortalPickSway::pickThroughThePortal()
{
    QVERIFY2(qEnvironmentVariableIsSet("SWAYSOCK"), "run inside tests/with-sway");

    // The background, and the layout's size for the pointer's absolute moves.
    const QString background = QStringLiteral("#%1%2%3")
                                   .arg(BackgroundRed, 2, 16, QLatin1Char('0'))
                                   .arg(BackgroundGreen, 2, 16, QLatin1Char('0'))
                                   .arg(BackgroundBlue, 2, 16, QLatin1Char('0'));
    QVERIFY(run(QStringLiteral("swaymsg"),
        { QStringLiteral("output"), QStringLiteral("*"), QStringLiteral("bg"), background,
            QStringLiteral("solid_color") }));
    const auto outputs
        = run(QStringLiteral("swaymsg"), { QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_outputs") });
    QVERIFY(outputs);
    const QJsonObject rect
        = QJsonDocument::fromJson(*outputs).array().at(0).toObject().value(QLatin1String("rect")).toObject();
    const int width = rect.value(QLatin1String("width")).toInt();
    const int height = rect.value(QLatin1String("height")).toInt();
    QVERIFY2(width > 0 && height > 0, outputs->constData());
    const QPoint point(width / 3, height / 3);

    // The background is on screen before the pick: grim reads it there.
    // swaybg paints it after sway has taken the command, so this waits.
    const QStringList grimPoint { QStringLiteral("-g"), QStringLiteral("%1,%2 1x1").arg(point.x()).arg(point.y()),
        QStringLiteral("-t"), QStringLiteral("ppm"), QStringLiteral("-") };
    auto screenNumber = [&]() -> int {
        const auto ppm = run(QStringLiteral("grim"), grimPoint);
        if (!ppm || ppm->size() < 3)
            return -1;
        const auto *rgb = reinterpret_cast<const unsigned char *>(ppm->constData() + ppm->size() - 3);
        return rgb[0] + 256 * rgb[1] + 65536 * rgb[2];
    };
    QTRY_COMPARE_WITH_TIMEOUT(screenNumber(), BackgroundNumber, 10000);

    // What the portal answers, seen on the bus by another program.
    QProcess monitor;
    QVERIFY(PortalAnswers::watch(monitor));

    QProcess pointer;
    pointer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    pointer.start(QStringLiteral(TINTOVAR_VIRTUAL_POINTER), { QString::number(width), QString::number(height) });
    QVERIFY(pointer.waitForStarted());
    QVERIFY(pointer.waitForReadyRead(10000));
    QCOMPARE(pointer.readLine().trimmed(), QByteArray("ready"));

    PortalColourPick portal(QDBusConnection::sessionBus());
    QSignalSpy knownSpy(&portal, &PortalColourPick::availabilityKnown);
    QSignalSpy pickedSpy(&portal, &PortalColourPick::picked);
    QSignalSpy endedSpy(&portal, &PortalColourPick::ended);
    portal.askAvailability();
    QTRY_COMPARE_WITH_TIMEOUT(knownSpy.count(), 1, 10000);
    QVERIFY2(knownSpy.at(0).at(0).toBool(), "the portal under sway has no picker (Screenshot version 2)");

    QVERIFY(portal.start());
    // slurp's overlay takes clicks only once it is mapped, which nothing here
    // can see; a click before that lands on the background and does nothing.
    // So the pointer clicks the point again until the pick ends, for at most
    // 30 s (slurp starts in a fraction of a second on an idle machine).
    const QDeadlineTimer deadline(30000);
    while (endedSpy.isEmpty() && !deadline.hasExpired()) {
        QVERIFY(tell(
            pointer, QByteArrayLiteral("move ") + QByteArray::number(point.x()) + ' ' + QByteArray::number(point.y())));
        QVERIFY(tell(pointer, QByteArrayLiteral("click")));
        QTest::qWait(100);
    }
    QCOMPARE(endedSpy.count(), 1);
    QCOMPARE(pickedSpy.count(), 1);
    const int picked = pickedSpy.at(0).at(0).toInt();

    // The portal's own answer, as the bus carried it.
    QByteArray seen;
    QList<int> answers;
    QTRY_VERIFY_WITH_TIMEOUT(
        (seen += monitor.readAll(), answers = PortalAnswers::seen(seen), !answers.isEmpty()), 10000);
    QVERIFY2(answers.size() == 1, seen.constData());
    QCOMPARE(picked, answers.first());

    if (picked != BackgroundNumber)
        qInfo("the portal answered #%06X where the background is #%06X (what the picker read under the pointer)",
            ((picked & 0xFF) << 16) | (picked & 0xFF00) | ((picked >> 16) & 0xFF),
            ((BackgroundNumber & 0xFF) << 16) | (BackgroundNumber & 0xFF00) | ((BackgroundNumber >> 16) & 0xFF));

    pointer.closeWriteChannel();
    QVERIFY(pointer.waitForFinished(10000));
    monitor.terminate();
    monitor.waitForFinished(10000);
}

QTEST_GUILESS_MAIN(TestPortalPickSway)
#include "tst_portalpick_sway.moc"
