// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The real program in a real window system, run once on X11 (tests/with-xvfb)
// and once as a native Wayland client of weston (tests/with-weston inside the
// test's own Xvfb), driven with real pointer and key events (xdotool on the X
// screen) and read back from the screen and through the accessibility bus as
// a screen reader reads it. What the probe did is read back from the screen:
// every probed pixel is copied into the lower picture area at
// (240 + x, 322 + y), and the "Flag Color" caption is drawn in the probed
// colour. On both platforms: the picture one to one, nothing probed before the
// first move, the probe, a left drag out of the window (negative picture
// coordinates) and its release, a right press that does not capture, a left
// press elsewhere that blocks the picture, the modal error box closed with
// Enter, a drag whose capture the box takes ending once at (-1, -1), and the
// copy sweep filling the first column. What only one platform can say is a
// function of its own that the other skips: under X11 the window's title,
// size and centred place from the X server and its WM_CLASS; under Wayland
// the title and app id from weston's scene graph.
//
// Every failed screen check keeps a screenshot in the temporary folder and
// names it in the log.
//
// Run inside dbus-run-session -- tests/with-atspi, with -platform xcb: the test
// always reads the X screen; the program runs on the platform the environment
// names (QT_QPA_PLATFORM, "wayland" under tests/with-weston). The program is
// found through TINTOVAR_EXECUTABLE, its desktop entry through
// TINTOVAR_DESKTOP_ENTRY.

#include "atspiclient.h"
#include "realprogram.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QSettings>
#include <QTest>

using RealProgram::Window;
using RealProgram::xdotool;

namespace {

const QString Caption = QStringLiteral("Tintovar By Quellor https://tintovar.example/");
// A point of the window's own background, clear of every control.
constexpr QPoint Background(300, 260);
// The caption's large bold strokes cover many pixels fully, and only those
// show the pen's exact colour; the edges are blended with the background.
constexpr int MinimumCaptionPixels = 80;
// The window's client area and three fields in it (logical pixels): X, Y and
// Edit4, which the sweep leaves alone.
constexpr QRect WindowArea(0, 0, 733, 617);
constexpr QRect XPlace(612, 34, 121, 32), YPlace(612, 70, 121, 32), Edit4Place(648, 144, 50, 21);

} // namespace

class TestWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    // X11 only: what the X server says of the window.
    void x11WindowCentredWithCaption();
    void x11WindowClassIsTheDesktopEntrys();
    // Wayland only: what weston says of the window.
    void waylandWindowHasCaptionAndAppId();
    void screenReaderReadsTheCaption();
    void pictureDrawnOneToOne();
    void nothingProbedBeforeTheFirstMove();
    void probeShowsThePixel_data();
    void probeShowsThePixel();
    void leftDragOutOfTheWindowKeepsProbing();
    void rightPressDoesNotCapture();
    void leftPressElsewhereBlocksThePicture();
    // Near the end: they leave a bad number in the colour field.
    void badColourNumberShowsModalBox();
    void boxTakingTheCaptureEndsTheDragAtMinusOne();
    // Last: the program is then busy copying for a quarter of an hour.
    void copyImageFillsColumnByColumn();

private:
    QString field(const QString &name) const { return mAtspi.text(mFields.value(name)); }
    // Waits until the named fields read as given; on failure says what they read.
    bool waitForFields(const QMap<QString, QString> &expected) const;
    // Waits until the caption is drawn in `colour` and in no pixel of
    // `previous`, keeping a screenshot when it never is.
    bool waitForCaption(QRgb colour, QRgb previous) const;
    std::optional<AtspiClient::Object> errorBox() const;

    // The program, driven and read back as every real-program test does it.
    Window mWindow;
    QString mWindowId; // its X window under X11, for what the server says of it
    AtspiClient mAtspi;
    AtspiClient::Object mProgram;
    QMap<QString, AtspiClient::Object> mFields;
};

void TestWindow::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(Window::onWayland() || Window::platform() == u"xcb",
        "the program runs on xcb (tests/with-xvfb) or wayland (tests/with-weston)");
    QProcessEnvironment extra;
    // Qt 6.4 answers on the accessibility bus only when asked to be always on.
    extra.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    QVERIFY(mWindow.start(extra));

    if (!Window::onWayland()) {
        // The program shows exactly one X window with this caption.
        const QStringList found = XDoTool::searchUntilFound(
            { QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Tintovar By Quellor") });
        QVERIFY2(!found.isEmpty(), "no window with the program's caption appeared");
        QCOMPARE(found.size(), 1);
        mWindowId = found.first();
    }
    if (!mWindow.find())
        QFAIL(qPrintable(QStringLiteral("the picture never showed whole on the screen; screenshot kept in ")
            + Window::keepScreenshot(QStringLiteral("no-window"))));

    QVERIFY2(mAtspi.connect(), "no accessibility bus: run it under dbus-run-session -- tests/with-atspi");
    const auto program = mAtspi.application(mWindow.process().processId());
    QVERIFY2(program, "the program never showed on the accessibility bus");
    mProgram = *program;
    const QStringList names = { QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Colour number"),
        QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue"), QStringLiteral("Press X"),
        QStringLiteral("Press Y"), QStringLiteral("Release X"), QStringLiteral("Release Y") };
    for (const QString &name : names) {
        QList<AtspiClient::Object> found;
        // The bridge may answer before every object has its name.
        RealProgram::waitFor(
            [&] {
                found = mAtspi.find(mProgram, AtspiClient::Text, name);
                return found.size() == 1;
            },
            200);
        QVERIFY2(found.size() == 1, qPrintable(QStringLiteral("no one field named ") + name));
        mFields.insert(name, found.constFirst());
    }
}

void TestWindow::cleanupTestCase()
{
    mWindow.stop();
}

void TestWindow::cleanup()
{
    // A failed check may leave a button down or a box open; the next check
    // starts clean.
    if (!QTest::currentTestFailed())
        return;
    Window::release(1);
    Window::release(3);
    if (errorBox()) {
        Window::key(QStringLiteral("Return"));
        RealProgram::waitFor([&] { return !errorBox(); }, 200);
    }
}

bool TestWindow::waitForFields(const QMap<QString, QString> &expected) const
{
    QStringList differ;
    for (int attempt = 0; attempt < 200; ++attempt) {
        differ.clear();
        for (auto it = expected.begin(); it != expected.end(); ++it)
            if (const QString read = field(it.key()); read != it.value())
                differ << QStringLiteral("%1 reads \"%2\", not \"%3\"").arg(it.key(), read, it.value());
        if (differ.isEmpty())
            return true;
        QTest::qWait(50);
    }
    qWarning("%s", qPrintable(differ.join(QStringLiteral("; "))));
    return false;
}

bool TestWindow::waitForCaption(QRgb colour, QRgb previous) const
{
    QImage caption;
    for (int attempt = 0; attempt < 200; ++attempt) {
        caption = mWindow.grab(FlagLabelPlace);
        if (RealProgram::countPixels(caption, colour) >= MinimumCaptionPixels
            && RealProgram::countPixels(caption, previous) == 0)
            return true;
        QTest::qWait(50);
    }
    qWarning("the caption has %d pixels of %06x (at least %d expected) and %d of the earlier %06x (none "
             "expected); screenshot kept in %s",
        RealProgram::countPixels(caption, colour), colour, MinimumCaptionPixels,
        RealProgram::countPixels(caption, previous), previous,
        qPrintable(Window::keepScreenshot(QStringLiteral("caption"))));
    return false;
}

std::optional<AtspiClient::Object> TestWindow::errorBox() const
{
    for (const AtspiClient::Object &window : mAtspi.children(mProgram))
        if (mAtspi.role(window) == AtspiClient::Alert)
            return window;
    return std::nullopt;
}

void TestWindow::x11WindowCentredWithCaption()
{
    if (Window::onWayland())
        QSKIP("under Wayland the window is weston's, and the compositor places it; see "
              "waylandWindowHasCaptionAndAppId");
    QCOMPARE(xdotool({ QStringLiteral("getwindowname"), mWindowId }), Caption);
    const QString geometry = xdotool({ QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), mWindowId });
    QVERIFY(geometry.contains(QStringLiteral("WIDTH=733")));
    QVERIFY(geometry.contains(QStringLiteral("HEIGHT=617")));
    // Centred on the 1280 × 1024 screen (no window manager, so no frame):
    // (1280 - 733) / 2 = 273, (1024 - 617) / 2 = 203; where the server has
    // the window and where its picture shows on the screen.
    QVERIFY(geometry.contains(QStringLiteral("X=273")));
    QVERIFY(geometry.contains(QStringLiteral("Y=203")));
    QCOMPARE(mWindow.origin(), QPoint(273, 203));
}

void TestWindow::x11WindowClassIsTheDesktopEntrys()
{
    if (Window::onWayland())
        QSKIP("WM_CLASS is an X property; under Wayland the app id names the desktop entry (see "
              "waylandWindowHasCaptionAndAppId)");
    // Under X11 the desktop ties a window to its desktop entry, and so to its
    // name and icon, by the class part of WM_CLASS, which the entry names as
    // its StartupWMClass.
    QSettings entry(qEnvironmentVariable("TINTOVAR_DESKTOP_ENTRY"), QSettings::IniFormat);
    const QString startupClass = entry.value(QStringLiteral("Desktop Entry/StartupWMClass")).toString();
    QVERIFY2(!startupClass.isEmpty(), "the desktop entry names no StartupWMClass");

    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), { QStringLiteral("-id"), mWindowId, QStringLiteral("WM_CLASS") });
    QVERIFY(xprop.waitForFinished(10000));
    // WM_CLASS(STRING) = "instance", "class"
    const QString line = QString::fromLocal8Bit(xprop.readAllStandardOutput()).trimmed();
    const QStringList parts = line.section(u'=', 1).split(u',');
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts.at(1).trimmed(), u'"' + startupClass + u'"');
}

void TestWindow::waylandWindowHasCaptionAndAppId()
{
    if (!Window::onWayland())
        QSKIP("weston's scene graph exists only under Wayland; under X11 see x11WindowCentredWithCaption and "
              "x11WindowClassIsTheDesktopEntrys");
    // Under Wayland the window is weston's, not an X client's.
    QCOMPARE(XDoTool::search({ QStringLiteral("--name"), QStringLiteral("^Tintovar") }), std::optional(QStringList()));

    // The desktop finds the window's desktop entry, and so its name and icon,
    // by the app id: the entry's file name.
    const QString entry = qEnvironmentVariable("TINTOVAR_DESKTOP_ENTRY");
    const QString appId = QFileInfo(entry).completeBaseName();
    QVERIFY2(QFileInfo::exists(entry), "TINTOVAR_DESKTOP_ENTRY names the desktop entry");
    QCOMPARE(QSettings(entry, QSettings::IniFormat).value(QStringLiteral("Desktop Entry/Icon")).toString(), appId);

    // weston's own account: the top-level window of the program's process,
    // with its title and app id.
    QProcess scene;
    scene.start(QStringLiteral("weston-debug"), { QStringLiteral("scene-graph") });
    QVERIFY(scene.waitForFinished(10000));
    const QString graph = QString::fromUtf8(scene.readAllStandardOutput());
    const QString expected
        = QStringLiteral("role xdg_toplevel, PID %1, surface ID ").arg(mWindow.process().processId());
    const QString label = QStringLiteral("top-level window '%1' of %2,").arg(Caption, appId);
    const QStringList lines = graph.split(u'\n');
    const auto window = std::find_if(lines.begin(), lines.end(),
        [&](const QString &line) { return line.contains(expected) && line.contains(label); });
    QVERIFY2(window != lines.end(),
        qPrintable(QStringLiteral("weston shows no window '%1' of %2 for the program; it shows:\n%3")
                       .arg(Caption, appId, graph)));
}

void TestWindow::screenReaderReadsTheCaption()
{
    const QList<AtspiClient::Object> windows = mAtspi.children(mProgram);
    QCOMPARE(std::count_if(windows.begin(), windows.end(),
                 [&](const AtspiClient::Object &window) { return mAtspi.name(window) == Caption; }),
        1);
}

void TestWindow::pictureDrawnOneToOne()
{
    // Found by the picture (initTestCase); every pixel once more, with the
    // pointer away from it.
    Window::park();
    QImage shot;
    int differ = 0;
    const bool matches = RealProgram::waitFor(
        [&] {
            shot = mWindow.grab(QRect(PictureOrigin, PictureSize));
            if (shot.size() != PictureSize)
                return false;
            differ = 0;
            for (int y = 0; y < PictureSize.height(); ++y)
                for (int x = 0; x < PictureSize.width(); ++x)
                    differ += rgbAt(shot, { x, y }) != sourceRgb({ x, y }) ? 1 : 0;
            return differ == 0;
        },
        50);
    if (!matches) {
        const QString saved = QDir::temp().filePath(QStringLiteral("tintovar-%1-picture.png").arg(Window::platform()));
        shot.save(saved);
        QFAIL(qPrintable(
            QStringLiteral("%1 screen pixels differ from the picture; screenshot kept in %2").arg(differ).arg(saved)));
    }
}

void TestWindow::nothingProbedBeforeTheFirstMove()
{
    // The target picture is made (white) by the first probe only; until then
    // the whole lower area shows the window's background.
    const QRgb background = mWindow.pixel(Background);
    QCOMPARE(background, QGuiApplication::palette().color(QPalette::Window).rgb() & 0xFFFFFF);
    QVERIFY(background != White);
    const QImage lower = mWindow.grab(QRect(TargetOrigin, TargetSize));
    QCOMPARE(lower.size(), TargetSize);
    const int other = lower.width() * lower.height() - RealProgram::countPixels(lower, background);
    if (other != 0)
        QFAIL(qPrintable(QStringLiteral("%1 pixels of the lower area are not the background; screenshot kept in %2")
                             .arg(other)
                             .arg(Window::keepScreenshot(QStringLiteral("lower")))));
    // The caption is still in the window text colour.
    QVERIFY(waitForCaption(QGuiApplication::palette().color(QPalette::WindowText).rgb() & 0xFFFFFF, Green));
}

void TestWindow::probeShowsThePixel_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QRgb>("previous"); // the caption's colour before this move
    QTest::addColumn<QString>("colourNumber");
    QTest::addColumn<QString>("red");
    QTest::addColumn<QString>("green");
    QTest::addColumn<QString>("blue");

    // (62, 101) lies in the pure green swatch (colour number 65280), (195, 170)
    // in the sun's disc.
    QTest::newRow("green swatch") << QPoint(62, 101) << Green << Black << QStringLiteral("65280") << QStringLiteral("0")
                                  << QStringLiteral("255") << QStringLiteral("0");
    QTest::newRow("sun disc") << QPoint(195, 170) << White << Green << QStringLiteral("16777215")
                              << QStringLiteral("255") << QStringLiteral("255") << QStringLiteral("255");
}

void TestWindow::probeShowsThePixel()
{
    QFETCH(QPoint, point);
    QFETCH(QRgb, colour);
    QFETCH(QRgb, previous);
    QFETCH(QString, colourNumber);
    QFETCH(QString, red);
    QFETCH(QString, green);
    QFETCH(QString, blue);
    QCOMPARE(sourceRgb(point), colour);

    mWindow.moveTo(PictureOrigin + point);
    QVERIFY(mWindow.waitForPixel(TargetOrigin + point, colour));
    QVERIFY(waitForCaption(colour, previous));
    QVERIFY(waitForFields({ { QStringLiteral("X"), QString::number(point.x()) },
        { QStringLiteral("Y"), QString::number(point.y()) }, { QStringLiteral("Colour number"), colourNumber },
        { QStringLiteral("Red"), red }, { QStringLiteral("Green"), green }, { QStringLiteral("Blue"), blue } }));
    // The first probe made the target picture: white wherever nothing was copied.
    QCOMPARE(mWindow.pixel(TargetOrigin + QPoint(400, 20)), White);
}

void TestWindow::leftDragOutOfTheWindowKeepsProbing()
{
    const QPoint start(20, 20);
    mWindow.moveTo(PictureOrigin + start);
    QVERIFY(mWindow.waitForPixel(TargetOrigin + start, sourceRgb(start)));
    QVERIFY(waitForCaption(sourceRgb(start), Black));
    Window::press(1);

    // Out of the window to the left or above it, where the window system
    // placed it with room for that; both are negative picture coordinates.
    const QRect desktop = Window::desktop();
    const QPoint origin = mWindow.origin();
    QPoint out;
    if (origin.x() - 30 > desktop.left())
        out = QPoint(-30, 100);
    else if (origin.y() - 45 > desktop.top())
        out = QPoint(100, -45); // above the title bar
    else
        QSKIP("the window is at the desktop's top-left corner: nowhere left of or above it");
    // The capture holds, so the probe still runs there, and a point with no
    // pixel paints the caption black.
    mWindow.moveTo(out);
    const QPoint picture = out - PictureOrigin;
    QVERIFY(waitForFields(
        { { QStringLiteral("X"), QString::number(picture.x()) }, { QStringLiteral("Y"), QString::number(picture.y()) },
            { QStringLiteral("Colour number"), QStringLiteral("-1") } }));
    QVERIFY(waitForCaption(Black, sourceRgb(start)));

    // Back in below the picture: again no pixel, so black is written there.
    const QPoint below(150, 260);
    mWindow.moveTo(PictureOrigin + below);
    QVERIFY(mWindow.waitForPixel(TargetOrigin + below, Black));

    // Released out of the window again: the drag ends there.
    mWindow.moveTo(out);
    QVERIFY(waitForFields({ { QStringLiteral("X"), QString::number(picture.x()) } }));
    Window::release(1);
    QVERIFY(waitForFields({ { QStringLiteral("Press X"), QString::number(start.x()) },
        { QStringLiteral("Press Y"), QString::number(start.y()) },
        { QStringLiteral("Release X"), QString::number(picture.x()) },
        { QStringLiteral("Release Y"), QString::number(picture.y()) } }));
}

void TestWindow::rightPressDoesNotCapture()
{
    const QPoint start(30, 34);
    mWindow.moveTo(PictureOrigin + start);
    Window::press(3);
    const QPoint below(160, 262);
    mWindow.moveTo(PictureOrigin + below); // off the picture: not the picture's
    const QPoint back(31, 34);
    mWindow.moveTo(PictureOrigin + back); // over it again: the picture's
    QVERIFY(mWindow.waitForPixel(TargetOrigin + back, sourceRgb(back)));
    QCOMPARE(mWindow.pixel(TargetOrigin + below), White);
    Window::release(3);
}

void TestWindow::leftPressElsewhereBlocksThePicture()
{
    mWindow.moveTo(Background);
    Window::press(1);
    const QPoint blocked(60, 100);
    QVERIFY(sourceRgb(blocked) != White);
    mWindow.moveTo(PictureOrigin + blocked);
    Window::release(1);
    const QPoint after(62, 101);
    mWindow.moveTo(PictureOrigin + after);
    QVERIFY(mWindow.waitForPixel(TargetOrigin + after, sourceRgb(after)));
    QCOMPARE(mWindow.pixel(TargetOrigin + blocked), White);
}

void TestWindow::badColourNumberShowsModalBox()
{
    mWindow.moveTo(ColourFieldPlace.center());
    Window::click(1);
    Window::key(QStringLiteral("ctrl+a"));
    // "1" and "12" are numbers; the box comes with the last key.
    Window::type(QStringLiteral("12x"));
    // 12 was taken as a colour number (red 12 in the low byte) before the "x".
    constexpr QRgb Typed = 0x0C0000;

    const std::optional<AtspiClient::Object> box = RealProgram::waitFor([&] { return errorBox(); }, 200);
    if (!box)
        QFAIL(qPrintable(QStringLiteral("no error box appeared; screenshot kept in ")
            + Window::keepScreenshot(QStringLiteral("no-box"))));
    // Titled after the executable's file name ("tintovar").
    const QString executable = QFileInfo(mWindow.process().program()).fileName();
    QCOMPARE(mAtspi.name(*box), executable);
    QCOMPARE(mAtspi.find(*box, AtspiClient::Label, QStringLiteral("'12x' is not a valid integer value.")).size(), 1);
    QCOMPARE(mAtspi.find(*box, AtspiClient::PushButton, QStringLiteral("OK")).size(), 1);
    if (!Window::onWayland()) {
        // Under X11 the box is a window of its own with that title (xdotool
        // matches names regardless of case, so the title is compared on its own).
        const QStringList boxes = XDoTool::searchUntilFound(
            { QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^Tintovar$") });
        QVERIFY2(boxes.size() == 1, "expected one X window titled \"tintovar\"");
        const QString boxId = boxes.first();
        QVERIFY(boxId != mWindowId);
        QCOMPARE(xdotool({ QStringLiteral("getwindowname"), boxId }), executable);
    }
    QVERIFY(waitForCaption(Typed, Green));

    // Modal: the picture hears nothing while the box is up. The pointer then
    // leaves the window, so that the box's closing finds it elsewhere; the
    // blocked pixel is looked at after the next move that is probed.
    const QPoint blocked(100, 150);
    QVERIFY(sourceRgb(blocked) != White);
    mWindow.moveTo(PictureOrigin + blocked);
    Window::park();

    // Enter presses the box's only button and closes it.
    Window::key(QStringLiteral("Return"));
    const bool closed = RealProgram::waitFor([&] { return !errorBox(); }, 200);
    if (!closed)
        QFAIL(qPrintable(QStringLiteral("the box stayed open after Enter; screenshot kept in ")
            + Window::keepScreenshot(QStringLiteral("box-open"))));
    QCOMPARE(field(QStringLiteral("Colour number")), QStringLiteral("12x"));

    // The program goes on: the next move is probed as before.
    QCOMPARE(mWindow.process().state(), QProcess::Running);
    const QPoint after(120, 150);
    mWindow.moveTo(PictureOrigin + after);
    QVERIFY(mWindow.waitForPixel(TargetOrigin + after, sourceRgb(after)));
    QVERIFY(waitForCaption(sourceRgb(after), Typed));
    QCOMPARE(mWindow.pixel(TargetOrigin + blocked), White);
}

void TestWindow::boxTakingTheCaptureEndsTheDragAtMinusOne()
{
    // The colour field keeps the keyboard (a press on the picture does not
    // take it) with a number in it.
    mWindow.moveTo(ColourFieldPlace.center());
    Window::click(1);
    Window::key(QStringLiteral("ctrl+a"));
    Window::type(QStringLiteral("5"));
    const QPoint start(30, 40);
    mWindow.moveTo(PictureOrigin + start);
    QVERIFY(waitForFields({ { QStringLiteral("X"), QString::number(start.x()) } }));

    // A left drag on the picture (the press shows in no field before a
    // release; give the program a moment to take it); a key then makes the
    // colour field's text bad, and the error box takes the pointer from the
    // drag.
    Window::press(1);
    QTest::qWait(200); // pacing only: nothing is read before the box appears
    Window::type(QStringLiteral("x"));
    const std::optional<AtspiClient::Object> box = RealProgram::waitFor([&] { return errorBox(); }, 200);
    QVERIFY2(box, "no error box appeared");
    // The drag ended once, at (-1, -1); the real release comes while the box
    // is up and reaches nothing.
    QVERIFY(waitForFields({ { QStringLiteral("Release X"), QStringLiteral("-1") },
        { QStringLiteral("Release Y"), QStringLiteral("-1") } }));
    Window::release(1);
    Window::key(QStringLiteral("Return"));
    const bool closed = RealProgram::waitFor([&] { return !errorBox(); }, 200);
    QVERIFY2(closed, "the box stayed open after Enter");
    // The next move is probed, on screen; the release came before it, so the
    // drag's fields are read after that.
    const QPoint next(50, 60);
    mWindow.moveTo(PictureOrigin + next);
    QVERIFY(mWindow.waitForPixel(TargetOrigin + next, sourceRgb(next)));
    QVERIFY(waitForFields(
        { { QStringLiteral("X"), QString::number(next.x()) }, { QStringLiteral("Press X"), QString::number(start.x()) },
            { QStringLiteral("Press Y"), QString::number(start.y()) },
            { QStringLiteral("Release X"), QStringLiteral("-1") },
            { QStringLiteral("Release Y"), QStringLiteral("-1") } }));
}

void TestWindow::copyImageFillsColumnByColumn()
{
    // Every earlier probe was waited for on screen.
    mWindow.moveTo(Background);
    const QImage before = mWindow.grab(WindowArea);

    mWindow.moveTo(CopyButtonPlace.center());
    Window::click(1);
    // With the real 10 ms pause the first column (226 pixels) takes about
    // 2.3 s; wait for it however loaded the machine is, then look twice.
    const auto firstColumnCopied = [&] {
        const QImage column = mWindow.grab(QRect(TargetOrigin, QSize(1, PictureSize.height())));
        for (int y = 0; y < PictureSize.height(); ++y)
            if (rgbAt(column, { 0, y }) != sourceRgb({ 0, y }))
                return false;
        return true;
    };
    const bool copied = RealProgram::waitFor([&] { return firstColumnCopied(); }, 400);
    if (!copied)
        QFAIL(qPrintable(QStringLiteral("the first column was not copied; screenshot kept in ")
            + Window::keepScreenshot(QStringLiteral("sweep"))));
    const QImage early = mWindow.grab(WindowArea);
    // Then until the sweep has moved on (Y is redrawn for a later row):
    // what has not changed by then is checked after that.
    QImage later = early;
    RealProgram::waitFor(
        [&] {
            later = mWindow.grab(WindowArea);
            return later.copy(YPlace) != early.copy(YPlace);
        },
        400);
    const auto fail = [&](const QString &what) {
        const QString stem = QStringLiteral("tintovar-%1-sweep-").arg(Window::platform());
        later.save(QDir::temp().filePath(stem + QStringLiteral("later.png")));
        early.save(QDir::temp().filePath(stem + QStringLiteral("early.png")));
        QFAIL(qPrintable(what + QStringLiteral("; screenshots kept in ")
            + QDir::temp().filePath(stem + QStringLiteral("{early,later}.png"))));
    };

    for (int y = 0; y < PictureSize.height(); ++y)
        if (rgbAt(later, TargetOrigin + QPoint(0, y)) != sourceRgb({ 0, y }))
            return fail(QStringLiteral("column 0, row %1 is not the picture's").arg(y));
    // Column by column: the columns further right are as they were, white
    // but for what the probe copied there earlier. (From column 5: under a
    // compositor the screen may lag the sweep by a column or two.)
    for (int x = 5; x < PictureSize.width(); ++x)
        for (int y = 0; y < PictureSize.height(); ++y)
            if (later.pixel(TargetOrigin + QPoint(x, y)) != before.pixel(TargetOrigin + QPoint(x, y)))
                return fail(QStringLiteral("column %1, row %2 changed already").arg(x).arg(y));
    // X and Y are redrawn while the sweep runs; Edit4 is not.
    if (early.copy(XPlace) == before.copy(XPlace))
        return fail(QStringLiteral("X was not redrawn"));
    if (later.copy(YPlace) == early.copy(YPlace))
        return fail(QStringLiteral("Y was not redrawn"));
    if (later.copy(Edit4Place) != before.copy(Edit4Place))
        return fail(QStringLiteral("Edit4 was redrawn during the sweep"));
    QCOMPARE(mWindow.process().state(), QProcess::Running);
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
