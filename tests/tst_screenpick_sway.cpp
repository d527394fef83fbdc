// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// Picking a colour from the screen through a real desktop portal, in the real
// program: a Wayland client of headless sway with xdg-desktop-portal and its
// wlroots backend (tests/with-sway), whose picker is slurp (a click chooses
// the point) and grim (the point is read). The test's own virtual pointer
// (tests/virtualpointer.c) opens the colour field's context menu, chooses
// its last entry, "Pick from Screen…", and first cancels the pick with
// Escape in slurp (its virtual keyboard), then picks again and clicks on
// sway's background, painted in a colour the test chose.
//
// What the portal answered is read on the bus by dbus-monitor, outside the
// program. The cancelled pick's answer is Response 2 (xdg-desktop-portal's
// "ended in some other way"), after which the field is as it was and the
// next pick reaches the portal; the colour field, read as a screen reader
// reads it (AT-SPI), must then hold the second answer's colour number.
// Whether that answer is the background's colour is reported, not required:
// headless sway draws the pointer into what grim reads, and the picker reads
// the pixel under the pointer, so the answer can be the pointer's own pixel.
//
//   with-sway --size=1280x800 with-atspi tst_screenpick_sway

#include "atspiclient.h"
#include "portalanswers.h"
#include "swaysession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <optional>

namespace {

using namespace SwaySession;

constexpr QRgb Background = 0x12AB34;
// Over the colour field's text, in the client area's logical pixels.
constexpr QPoint ColourFieldPoint(650, 121);

// The whole output as sway shows it, read by grim.
QImage screen()
{
    const auto ppm = run(QStringLiteral("grim"), { QStringLiteral("-t"), QStringLiteral("ppm"), QStringLiteral("-") });
    return ppm ? QImage::fromData(*ppm, "PPM").convertToFormat(QImage::Format_RGB32) : QImage();
}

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
bool moveTo(QProcess &pointer, QPoint at)
{
    return tell(pointer, "move " + QByteArray::number(at.x()) + ' ' + QByteArray::number(at.y()));
}

// The content of the window of process `pid` in sway's tree, in the layout's
// pixels.
std::optional<QRect> windowOf(const QJsonObject &node, qint64 pid)
{
    if (node.value(QLatin1String("pid")).toInteger() == pid) {
        const QJsonObject rect = node.value(QLatin1String("rect")).toObject();
        const QJsonObject inner = node.value(QLatin1String("window_rect")).toObject();
        return QRect(rect.value(QLatin1String("x")).toInt() + inner.value(QLatin1String("x")).toInt(),
            rect.value(QLatin1String("y")).toInt() + inner.value(QLatin1String("y")).toInt(),
            inner.value(QLatin1String("width")).toInt(), inner.value(QLatin1String("height")).toInt());
    }
    for (const char *children : { "nodes", "floating_nodes" })
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray())
            if (const auto found = windowOf(child.toObject(), pid))
                return found;
    return std::nullopt;
}

} // namespace

class TestScreenPickSway : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pickThroughThePortal();
};

void TestScreenPickSway::pickThroughThePortal()
{
    QVERIFY2(qEnvironmentVariableIsSet("SWAYSOCK"), "run inside tests/with-sway");
    const QString background = QString::asprintf("#%06X", Background);
    QVERIFY(run(QStringLiteral("swaymsg"),
        { QStringLiteral("output"), QStringLiteral("*"), QStringLiteral("bg"), background,
            QStringLiteral("solid_color") }));
    const auto outputs
        = run(QStringLiteral("swaymsg"), { QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_outputs") });
    QVERIFY(outputs);
    const QJsonObject layout
        = QJsonDocument::fromJson(*outputs).array().at(0).toObject().value(QLatin1String("rect")).toObject();
    const QSize size(layout.value(QLatin1String("width")).toInt(), layout.value(QLatin1String("height")).toInt());
    QVERIFY(size.width() > 0 && size.height() > 0);

    // The program.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt 6.4 answers on the accessibility bus only when asked to be always on.
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(qEnvironmentVariable("TINTOVAR_EXECUTABLE"), {});
    QVERIFY(program.waitForStarted());
    const auto stopProgram = qScopeGuard([&] {
        program.terminate();
        if (!program.waitForFinished(10000))
            program.kill();
        program.waitForFinished(10000);
    });

    std::optional<QRect> window;
    QTRY_VERIFY_WITH_TIMEOUT((window = [&]() -> std::optional<QRect> {
        const auto tree = run(
            QStringLiteral("swaymsg"), { QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree") });
        return tree ? windowOf(QJsonDocument::fromJson(*tree).object(), program.processId()) : std::nullopt;
    }()) && !window->isEmpty(),
        20000);
    qInfo("the window is at (%d, %d), %d x %d", window->x(), window->y(), window->width(), window->height());
    // A point of the background, clear of the window.
    const QPoint onBackground(window->left() / 2, size.height() / 2);
    QVERIFY(onBackground.x() > 10 && !window->contains(onBackground));

    AtspiClient atspi;
    QVERIFY2(atspi.connect(), "no accessibility bus");
    const auto found = atspi.application(program.processId());
    QVERIFY2(found, "the program never showed on the accessibility bus");
    const auto colourNumber = atspi.one(*found, AtspiClient::Text, QStringLiteral("Colour number"));
    QVERIFY2(colourNumber, "no one field named \"Colour number\"");
    const AtspiClient::Object field = *colourNumber;
    const QString before = atspi.text(field);

    // What the portal answers, seen on the bus by another program.
    QProcess monitor;
    QVERIFY(PortalAnswers::watch(monitor));
    QByteArray seen;

    QProcess pointer;
    pointer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    pointer.start(
        QStringLiteral(TINTOVAR_VIRTUAL_POINTER), { QString::number(size.width()), QString::number(size.height()) });
    QVERIFY(pointer.waitForStarted());
    QVERIFY(pointer.waitForReadyRead(10000));
    QCOMPARE(pointer.readLine().trimmed(), QByteArray("ready"));

    // The colour field's menu, found on the screen as what changed; its
    // last entry is just above its bottom edge (its frame). Qt 6.4 lists no
    // popup menu on the accessibility bus. The opening asks the portal
    // whether it can pick; its answer has come by the time the menu is found
    // (a portal on the same machine answers within milliseconds).
    QImage closed;
    const auto menuShown = [&](QRect &menu) {
        const QImage open = screen();
        menu = QRect();
        for (int y = 0; y < std::min(open.height(), closed.height()); ++y)
            for (int x = 0; x < std::min(open.width(), closed.width()); ++x)
                if (open.pixel(x, y) != closed.pixel(x, y))
                    menu |= QRect(x, y, 1, 1);
        return menu.width() > 50 && menu.height() > 50;
    };
    const auto startPick = [&] {
        QVERIFY(moveTo(pointer, onBackground));
        closed = screen();
        QVERIFY(!closed.isNull());
        QRect menu;
        QVERIFY(moveTo(pointer, window->topLeft() + ColourFieldPoint));
        QVERIFY(tell(pointer, "click right"));
        QVERIFY(moveTo(pointer, onBackground));
        QTRY_VERIFY_WITH_TIMEOUT(menuShown(menu), 10000);
        QVERIFY(moveTo(pointer, { menu.center().x(), menu.bottom() - 8 }));
        QVERIFY(tell(pointer, "click"));
    };

    // A pick cancelled in the desktop's picker. slurp's overlay takes keys
    // only once it is mapped, which nothing here can see: Escape is pressed
    // until the portal answers, for at most 30 s (an Escape before that goes
    // to the program's window, where nothing is open that it could close).
    startPick();
    if (QTest::currentTestFailed())
        return;
    QList<uint> responses;
    for (const QDeadlineTimer deadline(30000); responses.isEmpty() && !deadline.hasExpired();) {
        QVERIFY(tell(pointer, "key escape"));
        QTest::qWait(200);
        seen += monitor.readAll();
        responses = PortalAnswers::responses(seen);
    }
    QVERIFY2(responses == QList<uint> { 2 }, seen.constData());
    // Nothing changed. slurp's overlay, which tints the whole screen, has
    // gone once the background shows its own colour again (its top-left
    // corner, clear of the window and the pointer).
    QTRY_VERIFY_WITH_TIMEOUT((screen().pixel(0, 0) & 0xFFFFFF) == Background, 10000);
    QCOMPARE(atspi.text(field), before);

    // The next pick reaches the portal: the menu's entry still starts one.
    startPick();
    if (QTest::currentTestFailed())
        return;
    // slurp's overlay takes clicks only once it is mapped: the pointer clicks
    // the background point until the field changes, for at most 30 s.
    const QDeadlineTimer deadline(30000);
    QString after = before;
    while (after == before && !deadline.hasExpired()) {
        QVERIFY(moveTo(pointer, onBackground));
        QVERIFY(tell(pointer, "click"));
        QTest::qWait(200);
        after = atspi.text(field);
    }
    QVERIFY2(after != before, "the colour field never changed");

    // The portal's own answer, as the bus carried it.
    QList<int> answers;
    QTRY_VERIFY_WITH_TIMEOUT(
        (seen += monitor.readAll(), answers = PortalAnswers::seen(seen), !answers.isEmpty()), 10000);
    QVERIFY2(answers.size() == 1, seen.constData());
    QCOMPARE(after, QString::number(answers.constFirst()));
    const int n = answers.constFirst();
    const QRgb answered = QRgb((n & 0xFF) << 16 | (n & 0xFF00) | ((n >> 16) & 0xFF));
    if (answered != Background)
        qInfo("the portal answered #%06X where the background is #%06X (what the picker read under the pointer)",
            answered, Background);

    pointer.closeWriteChannel();
    QVERIFY(pointer.waitForFinished(10000));
    monitor.terminate();
    monitor.waitForFinished(10000);
}

QTEST_GUILESS_MAIN(TestScreenPickSway)
#include "tst_screenpick_sway.moc"
