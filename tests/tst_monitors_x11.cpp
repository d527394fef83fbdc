// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// Two monitors side by side with different scales, in a real X server: the
// window opens centred on the whole desktop, a left drag from the picture
// onto the other monitor keeps probing with coordinates past the picture's
// edge (beyond 447, or negative), and the window moved onto the other monitor
// keeps its layout, draws the picture sharp and probes exactly as on one
// monitor (the checks of devicepixels.h, along whole device lines).
//
// Run through tests/with-xorg-dummy --monitors=2400x1200,1400x1100: Xorg's
// dummy driver gives the X desktop two RandR monitors, DUMMY0 on the left
// and DUMMY1 to its right, which Qt sees as two screens of one desktop, each
// at the scale this test gives it.

#include "xdevicepixels.h"

#include <QApplication>
#include <QRegularExpression>
#include <QScreen>

namespace {

constexpr qreal LeftScale = 1.25;
constexpr qreal RightScale = 1.75;

// The monitors as the launcher laid them out, in X pixels, by name.
std::map<QString, QRect> monitors()
{
    std::map<QString, QRect> laidOut;
    for (const QString &word : qEnvironmentVariable("WITH_XORG_MONITORS").split(u' ', Qt::SkipEmptyParts)) {
        // NAME=WxH+X+Y
        const QString name = word.section(u'=', 0, 0);
        const QStringList numbers = word.section(u'=', 1).split(QRegularExpression(QStringLiteral("[x+]")));
        if (numbers.size() == 4)
            laidOut[name] = QRect(numbers[2].toInt(), numbers[3].toInt(), numbers[0].toInt(), numbers[1].toInt());
    }
    return laidOut;
}

// The logical pixel of the window that a device pixel of it belongs to,
// worked out apart from the program: the one whose span holds the device
// pixel's centre, the lower one when the centre is on the edge between two.
int logicalPixelOf(int device, qreal ratio)
{
    return int(std::ceil((device + 0.5) / ratio)) - 1;
}

QSize displayPixels(QSize logical, qreal ratio)
{
    return { qRound(logical.width() * ratio), qRound(logical.height() * ratio) };
}

} // namespace

class TestMonitorsX11 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void opensCentredOnTheWholeDesktop();
    void leftDragOntoTheOtherMonitorKeepsProbing_data();
    void leftDragOntoTheOtherMonitorKeepsProbing();
    void movedOntoTheOtherMonitorKeepsItsLayout();
    void movedOntoTheOtherMonitorProbesWhatIsDrawn_data() { DevicePixels::addLines(DevicePixels::Lines::Half); }
    void movedOntoTheOtherMonitorProbesWhatIsDrawn();

private:
    // Shows a fresh form (as the program shows it, on the primary monitor)
    // and, if asked, moves it onto the right monitor as a user would.
    std::unique_ptr<ShownForm> showOn(const QString &monitor);
    // The window's place and size on the X desktop, from the server.
    QRect onDesktop(const ShownForm &shown) const;

    std::map<QString, QRect> mMonitors;
};

void TestMonitorsX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    mMonitors = monitors();
    QCOMPARE(mMonitors.size(), std::size_t(2));
    QVERIFY(mMonitors.contains(QStringLiteral("DUMMY0")) && mMonitors.contains(QStringLiteral("DUMMY1")));
    QCOMPARE(mMonitors[QStringLiteral("DUMMY1")].left(), mMonitors[QStringLiteral("DUMMY0")].right() + 1);

    // Qt sees them as two screens of one desktop, at their own scales.
    const QList<QScreen *> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    for (const QScreen *screen : screens) {
        QVERIFY2(mMonitors.contains(screen->name()), qPrintable(screen->name()));
        QCOMPARE(screen->devicePixelRatio(), screen->name() == u"DUMMY0" ? LeftScale : RightScale);
        QCOMPARE(screen->virtualSiblings().size(), 2);
    }
    QCOMPARE(QGuiApplication::primaryScreen()->name(), QStringLiteral("DUMMY0"));
    // A blinking text cursor would repaint the focused field between reads.
    QApplication::setCursorFlashTime(0);
}

QRect TestMonitorsX11::onDesktop(const ShownForm &shown) const
{
    const std::optional<QPoint> origin = DevicePixels::windowOrigin(shown.form->winId());
    if (!origin)
        return {};
    return { *origin, shown.form->size() * shown.window()->devicePixelRatio() };
}

std::unique_ptr<ShownForm> TestMonitorsX11::showOn(const QString &monitor)
{
    auto shown = DevicePixels::showCodedForm();
    if (!shown || monitor == u"DUMMY0")
        return shown;
    // Near the monitor's top-left corner; the window server moves the window,
    // and the program learns of its new screen from the server.
    const QPoint corner = mMonitors[monitor].topLeft() + QPoint(40, 10);
    if (!DevicePixels::xdotool({ QStringLiteral("windowmove"), QStringLiteral("--sync"),
            QString::number(shown->form->winId()), QString::number(corner.x()), QString::number(corner.y()) }))
        return nullptr;
    if (!QTest::qWaitFor([&] { return shown->form->screen()->name() == monitor; }))
        return nullptr;
    QTest::qWait(100);
    return shown;
}

void TestMonitorsX11::opensCentredOnTheWholeDesktop()
{
    auto shown = showOn(QStringLiteral("DUMMY0"));
    QVERIFY(shown);
    QRect desktop;
    for (const auto &monitor : mMonitors)
        desktop |= monitor.second;
    const QRect window = onDesktop(*shown);

    // On the primary monitor, at its scale.
    QCOMPARE(shown->form->screen()->name(), QStringLiteral("DUMMY0"));
    QCOMPARE(window.size(), displayPixels(WindowSize, LeftScale));
    // Centred on the whole desktop of both monitors, in its own pixels. A
    // window's position is a whole number of logical pixels, which at 1.25
    // reaches four display pixels in five, so it may land one off.
    // The desktop is 2400 + 1400 = 3800 by 1200 display pixels, the window
    // 733 × 617 at 1.25 is 916 × 771: (3800 - 916) / 2 = 1442 across and
    // (1200 - 771) / 2 = 214 down.
    QCOMPARE(desktop, QRect(0, 0, 3800, 1200));
    QCOMPARE(window.size(), QSize(916, 771));
    const QPoint centred(1442, 214);
    QVERIFY2(std::abs(window.left() - centred.x()) <= 1 && std::abs(window.top() - centred.y()) <= 1,
        qPrintable(QStringLiteral("the window is at (%1, %2), the centred place is (%3, %4)")
                       .arg(window.left())
                       .arg(window.top())
                       .arg(centred.x())
                       .arg(centred.y())));
}

void TestMonitorsX11::leftDragOntoTheOtherMonitorKeepsProbing_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("onto");
    QTest::newRow("left monitor onto the right one") << QStringLiteral("DUMMY0") << QStringLiteral("DUMMY1");
    QTest::newRow("right monitor onto the left one") << QStringLiteral("DUMMY1") << QStringLiteral("DUMMY0");
}

void TestMonitorsX11::leftDragOntoTheOtherMonitorKeepsProbing()
{
    QFETCH(QString, from);
    QFETCH(QString, onto);
    auto shown = showOn(from);
    QVERIFY(shown);
    const qreal ratio = shown->window()->devicePixelRatio();
    QCOMPARE(ratio, from == u"DUMMY0" ? LeftScale : RightScale);
    const QRect window = onDesktop(*shown);
    QVERIFY(!window.isEmpty());

    // From the middle of picture pixel (200, 100), along that device row, over
    // every device pixel to 300 display pixels inside the other monitor.
    const QPoint start(int((PictureOrigin.x() + 200.5) * ratio), int((PictureOrigin.y() + 100.5) * ratio));
    const QRect target = mMonitors[onto];
    const int end = (target.left() > window.left() ? target.left() + 300 : target.right() - 300) - window.left();
    std::vector<QPoint> path;
    for (int x = start.x(); x != end; x += end > start.x() ? 1 : -1)
        path.push_back({ x, start.y() });
    path.push_back({ end, start.y() });

    QVERIFY(DevicePixels::xdotool({ QStringLiteral("mousemove"), QString::number(window.left() + start.x()),
        QString::number(window.top() + start.y()), QStringLiteral("mousedown"), QStringLiteral("1") }));
    DevicePixels::ServerPointer pointer(*shown);
    const std::vector<DevicePixels::Reading> readings = pointer.move(path);
    QVERIFY(DevicePixels::xdotool({ QStringLiteral("mouseup"), QStringLiteral("1") }));
    QCOMPARE(readings.size(), path.size());

    const QString row = QString::number(logicalPixelOf(start.y(), ratio) - PictureOrigin.y());
    QCOMPARE(row, QStringLiteral("100"));
    for (std::size_t i = 0; i < path.size(); ++i) {
        const QPoint device = path[i];
        const DevicePixels::Reading &reading = readings[i];
        const int column = logicalPixelOf(device.x(), ratio) - PictureOrigin.x();
        const QString where
            = QStringLiteral("display x %1 (device %2 of the window)").arg(window.left() + device.x()).arg(device.x());
        QVERIFY2(reading.reached && reading.probed, qPrintable(where + QStringLiteral(": not probed")));
        QVERIFY2(reading.x == QString::number(column) && reading.y == row,
            qPrintable(where
                + QStringLiteral(": probed (%1, %2), expected (%3, %4)")
                      .arg(reading.x, reading.y)
                      .arg(column)
                      .arg(row)));
    }
    // The drag ended on the other monitor, past the picture's edge.
    const int last = readings.back().x.toInt();
    QVERIFY2(onto == u"DUMMY1" ? last > 447 : last < 0, qPrintable(readings.back().x));
    QVERIFY(target.contains(window.topLeft() + path.back()));
    QCOMPARE(shown->text("Edit3"), QStringLiteral("-1"));
    // The release, there, ends the drag.
    QTRY_COMPARE(shown->text("Edit6"), readings.back().x);
    QCOMPARE(shown->text("Edit7"), row);
    QCOMPARE(shown->text("Edit4"), QStringLiteral("200"));
    QCOMPARE(shown->text("Edit5"), row);
    QVERIFY(shown->errors.isEmpty());
}

void TestMonitorsX11::movedOntoTheOtherMonitorKeepsItsLayout()
{
    auto shown = showOn(QStringLiteral("DUMMY1"));
    QVERIFY(shown);
    QCOMPARE(shown->window()->devicePixelRatio(), RightScale);
    // The same logical size, so the same layout, in the new monitor's pixels.
    QCOMPARE(shown->form->size(), WindowSize);
    QTRY_COMPARE(onDesktop(*shown).size(), displayPixels(WindowSize, RightScale));
    QVERIFY(mMonitors[QStringLiteral("DUMMY1")].contains(onDesktop(*shown)));
    // The size limits the window manager is given are that size too.
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
        { QStringLiteral("-id"), QString::number(shown->form->winId()), QStringLiteral("WM_NORMAL_HINTS") });
    QVERIFY(xprop.waitForFinished(10000));
    const QString hints = QString::fromLocal8Bit(xprop.readAllStandardOutput());
    const QSize size = displayPixels(WindowSize, RightScale);
    const QString bySize = QStringLiteral("%1 by %2").arg(size.width()).arg(size.height());
    QVERIFY2(hints.contains(QStringLiteral("minimum size: ") + bySize)
            && hints.contains(QStringLiteral("maximum size: ") + bySize),
        qPrintable(hints));
}

void TestMonitorsX11::movedOntoTheOtherMonitorProbesWhatIsDrawn()
{
    const DevicePixels::Line line = DevicePixels::fetchLine();
    auto shown = showOn(QStringLiteral("DUMMY1"));
    QVERIFY(shown);
    QCOMPARE(shown->window()->devicePixelRatio(), RightScale);
    DevicePixels::ServerPointer pointer(*shown);
    const QString fault = DevicePixels::checkLine(
        *shown, line, [&] { return DevicePixels::serverScreen(*shown); },
        [&](const std::vector<QPoint> &path) { return pointer.move(path); });
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(shown->errors.isEmpty());
}

int main(int argc, char *argv[])
{
    // The scales this test is about, whatever the caller's environment says.
    qputenv("QT_SCREEN_SCALE_FACTORS", "DUMMY0=1.25;DUMMY1=1.75");
    qunsetenv("QT_SCALE_FACTOR");
    QApplication application(argc, argv);
    TestMonitorsX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_monitors_x11.moc"
