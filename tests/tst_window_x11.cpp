// The real program in a real X server: it opens its window with its caption,
// draws the built-in picture one to one at (10, 0) of the client area, and
// the probe sees the pointer as the picture's capture rules say, with real
// pointer events sent through the server (xdotool). What the probe did is
// read back from the screen: every probed pixel is copied into the lower
// picture area at (240 + x, 322 + y), and the "Flag Color" caption is drawn
// in the probed colour. A bad number typed into the colour field brings up
// the modal error box, and the program carries on once it is closed.
//
// Every failed screen check keeps a screenshot in the temporary folder and
// names it in the log.
//
// Run through tests/with-xvfb, which gives this test its own server; the
// program is found through TINTOVAR_EXECUTABLE, its desktop entry through
// TINTOVAR_DESKTOP_ENTRY.

#include "realprogram.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTest>

namespace {

// A point of the window's own background, clear of every control.
constexpr QPoint Background(300, 260);
// The caption's large bold strokes cover many pixels fully, and only those
// show the pen's exact colour; the edges are blended with the background.
constexpr int MinimumCaptionPixels = 80;

using RealProgram::Window;
using RealProgram::xdotool;

} // namespace

class TestWindowX11 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void windowAppearsWithCaption();
    void windowClassIsTheDesktopEntrys();
    void pictureDrawnOneToOne();
    void nothingProbedBeforeTheFirstMove();
    void probeCopiesPixelAndPaintsCaption_data();
    void probeCopiesPixelAndPaintsCaption();
    void leftDragLeavesTheWindowAndStillProbes();
    void rightPressDoesNotCapture();
    void leftPressElsewhereBlocksThePicture();
    // Near the end: it leaves a bad number in the colour field.
    void badColourNumberShowsModalBox();
    // Last: the program is then busy copying for a quarter of an hour.
    void copyImageFillsColumnByColumn();

private:
    // Waits until the caption is drawn in `colour` (and in no pixel of
    // `previous`), keeping a screenshot when it never is.
    bool waitForCaption(QRgb colour, QRgb previous) const;

    // The program, driven and read back as every real-program test does it.
    Window mWindow;
    QString mWindowId; // its X window, for what the server says of it
};

void TestWindowX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(mWindow.start());

    // The program shows exactly one window with this caption.
    mWindowId = xdotool({ QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
        QStringLiteral("--name"), QStringLiteral("^Tintovar By Quellor") });
    QVERIFY2(!mWindowId.isEmpty(), "no window with the program's caption appeared");
    QVERIFY(!mWindowId.contains(u'\n'));
    QVERIFY2(mWindow.find(), "the picture never showed whole on the screen");
}

void TestWindowX11::cleanupTestCase()
{
    mWindow.stop();
}

bool TestWindowX11::waitForCaption(QRgb colour, QRgb previous) const
{
    QImage caption;
    for (int attempt = 0; attempt < 100; ++attempt) {
        caption = mWindow.grab(FlagLabelPlace);
        if (RealProgram::countPixels(caption, colour) >= MinimumCaptionPixels
            && RealProgram::countPixels(caption, previous) == 0)
            return true;
        QTest::qWait(50);
    }
    const QString saved = Window::keepScreenshot(QStringLiteral("caption"));
    qWarning("the caption has %d pixels of %06x (at least %d expected) and %d of the earlier %06x (none "
             "expected); screenshot kept in %s",
        RealProgram::countPixels(caption, colour), colour, MinimumCaptionPixels,
        RealProgram::countPixels(caption, previous), previous, qPrintable(saved));
    return false;
}

void TestWindowX11::windowAppearsWithCaption()
{
    QCOMPARE(xdotool({ QStringLiteral("getwindowname"), mWindowId }),
        QStringLiteral("Tintovar By Quellor https://tintovar.example/"));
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

void TestWindowX11::windowClassIsTheDesktopEntrys()
{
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

void TestWindowX11::pictureDrawnOneToOne()
{
    QImage shot;
    bool matches = false;
    // The picture is painted once the window is mapped; give it a moment.
    for (int attempt = 0; attempt < 50 && !matches; ++attempt) {
        shot = mWindow.grab(QRect(PictureOrigin, PictureSize));
        matches = shot.size() == PictureSize;
        for (int y = 0; matches && y < PictureSize.height(); ++y)
            for (int x = 0; matches && x < PictureSize.width(); ++x)
                matches = rgbAt(shot, { x, y }) == sourceRgb({ x, y });
        if (!matches)
            QTest::qWait(100);
    }
    if (!matches) {
        const QString saved = QDir::temp().filePath(QStringLiteral("tintovar-x11-picture.png"));
        shot.save(saved);
        QFAIL(qPrintable(QStringLiteral("screen pixels differ from the picture; screenshot kept in ") + saved));
    }
}

void TestWindowX11::nothingProbedBeforeTheFirstMove()
{
    // The target picture is made (white) by the first probe only; until then
    // the whole lower area shows the window's background.
    const QRgb background = mWindow.pixel(Background);
    QCOMPARE(background, QGuiApplication::palette().color(QPalette::Window).rgb() & 0xFFFFFF);
    QVERIFY(background != White);
    const QImage lower = mWindow.grab(QRect(TargetOrigin, TargetSize));
    QCOMPARE(lower.size(), TargetSize);
    const int other = lower.width() * lower.height() - RealProgram::countPixels(lower, background);
    if (other != 0) {
        const QString saved = Window::keepScreenshot(QStringLiteral("lower"));
        QFAIL(qPrintable(QStringLiteral("%1 pixels of the lower area are not the background; screenshot kept in %2")
                             .arg(other)
                             .arg(saved)));
    }
    // The caption is still in the window text colour.
    QVERIFY(waitForCaption(QGuiApplication::palette().color(QPalette::WindowText).rgb() & 0xFFFFFF, Green));
}

void TestWindowX11::probeCopiesPixelAndPaintsCaption_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QRgb>("previous"); // the caption's colour before this move

    // (62, 101) lies in the pure green swatch: colour number 65280.
    QTest::newRow("green swatch") << QPoint(62, 101) << Green << Black;
    QTest::newRow("sun disc") << QPoint(195, 170) << White << Green;
}

void TestWindowX11::probeCopiesPixelAndPaintsCaption()
{
    QFETCH(QPoint, point);
    QFETCH(QRgb, colour);
    QFETCH(QRgb, previous);
    QCOMPARE(sourceRgb(point), colour);

    mWindow.moveTo(PictureOrigin + point);
    QVERIFY(mWindow.waitForPixel(TargetOrigin + point, colour));
    QVERIFY(waitForCaption(colour, previous));
    // The first probe made the target picture: white wherever nothing was copied.
    QCOMPARE(mWindow.pixel(TargetOrigin + QPoint(400, 20)), White);
}

void TestWindowX11::leftDragLeavesTheWindowAndStillProbes()
{
    const QPoint start(20, 20);
    mWindow.moveTo(PictureOrigin + start);
    QVERIFY(mWindow.waitForPixel(TargetOrigin + start, sourceRgb(start)));
    QVERIFY(waitForCaption(sourceRgb(start), Black));

    Window::press(1);
    // Out of the window to its left: the capture holds, so the probe still
    // runs there, and a point with no pixel paints the caption black.
    mWindow.moveTo({ -30, 100 });
    QVERIFY(waitForCaption(Black, sourceRgb(start)));
    // Back in below the picture: again no pixel, so black is written there.
    const QPoint below(150, 260);
    mWindow.moveTo(PictureOrigin + below);
    QVERIFY(mWindow.waitForPixel(TargetOrigin + below, Black));
    Window::release(1);
}

void TestWindowX11::rightPressDoesNotCapture()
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

void TestWindowX11::leftPressElsewhereBlocksThePicture()
{
    mWindow.moveTo({ 300, 260 }); // the window's background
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

void TestWindowX11::badColourNumberShowsModalBox()
{
    const QPoint field = ColourFieldPlace.center();
    mWindow.moveTo(field);
    Window::click(1);
    // "1" and "12" are numbers; the box comes with the last key.
    xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+a") });
    xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("12x") });
    // 12 was taken as a colour number (red 12 in the low byte) before the "x".
    constexpr QRgb Typed = 0x0C0000;

    // The box is titled after the executable's file name ("tintovar"; xdotool
    // matches names regardless of case, so the title is compared on its own).
    const QString box = xdotool({ QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
        QStringLiteral("--name"), QStringLiteral("^Tintovar$") });
    if (box.isEmpty() || box.contains(u'\n'))
        QFAIL(qPrintable(QStringLiteral("expected one box titled \"tintovar\"; screenshot kept in ")
            + Window::keepScreenshot(QStringLiteral("no-box"))));
    QVERIFY(box != mWindowId);
    QCOMPARE(xdotool({ QStringLiteral("getwindowname"), box }), QFileInfo(mWindow.process().program()).fileName());
    QVERIFY(waitForCaption(Typed, Green));

    // Modal: the picture hears nothing while the box is up. The pointer then
    // leaves the picture, so that the box's closing finds it elsewhere; the
    // blocked pixel is looked at after the next move that is probed.
    const QPoint blocked(100, 150);
    QVERIFY(sourceRgb(blocked) != White);
    mWindow.moveTo(PictureOrigin + blocked);
    mWindow.moveTo(Background);

    // Enter presses the box's only button and closes it.
    xdotool({ QStringLiteral("key"), QStringLiteral("Return") });
    bool closed = false;
    for (int attempt = 0; attempt < 100 && !closed; ++attempt) {
        closed = xdotool({ QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                             QStringLiteral("^Tintovar$") })
                     .isEmpty();
        if (!closed)
            QTest::qWait(50);
    }
    if (!closed)
        QFAIL(qPrintable(QStringLiteral("the box stayed open after Enter; screenshot kept in ")
            + Window::keepScreenshot(QStringLiteral("open"))));

    // The program goes on: the next move is probed as before.
    QCOMPARE(mWindow.process().state(), QProcess::Running);
    const QPoint after(120, 150);
    mWindow.moveTo(PictureOrigin + after);
    QVERIFY(mWindow.waitForPixel(TargetOrigin + after, sourceRgb(after)));
    QVERIFY(waitForCaption(sourceRgb(after), Typed));
    QCOMPARE(mWindow.pixel(TargetOrigin + blocked), White);
}

void TestWindowX11::copyImageFillsColumnByColumn()
{
    const QRect window(0, 0, 733, 617);
    const QRect edit1(612, 34, 121, 32), edit2(612, 70, 121, 32), edit4(648, 144, 50, 21);
    mWindow.moveTo(Background);
    const QImage before = mWindow.grab(window);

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
    for (int attempt = 0; attempt < 400 && !firstColumnCopied(); ++attempt)
        QTest::qWait(50);
    const QImage early = mWindow.grab(window);
    // Then until the sweep has moved on (Y is redrawn for a later row):
    // what has not changed by then is checked after that.
    QImage later = early;
    for (int attempt = 0; attempt < 400 && later.copy(edit2) == early.copy(edit2); ++attempt) {
        QTest::qWait(50);
        later = mWindow.grab(window);
    }
    const auto fail = [&](const QString &what) {
        later.save(QDir::temp().filePath(QStringLiteral("tintovar-x11-sweep-later.png")));
        early.save(QDir::temp().filePath(QStringLiteral("tintovar-x11-sweep-early.png")));
        QFAIL(qPrintable(what + QStringLiteral("; screenshots kept in ")
            + QDir::temp().filePath(QStringLiteral("tintovar-x11-sweep-{early,later}.png"))));
    };

    for (int y = 0; y < PictureSize.height(); ++y)
        if (rgbAt(later, TargetOrigin + QPoint(0, y)) != sourceRgb({ 0, y }))
            return fail(QStringLiteral("column 0, row %1 is not the picture's").arg(y));
    // Columns further right are as they were: white, but for what the probe
    // copied there earlier.
    for (int x = 3; x < PictureSize.width(); ++x)
        for (int y = 0; y < PictureSize.height(); ++y)
            if (later.pixel(TargetOrigin + QPoint(x, y)) != before.pixel(TargetOrigin + QPoint(x, y)))
                return fail(QStringLiteral("column %1, row %2 changed already").arg(x).arg(y));
    // X and Y are redrawn while the sweep runs; the colour field for the
    // current pixel (Edit4) is not.
    if (early.copy(edit1) == before.copy(edit1))
        return fail(QStringLiteral("X was not redrawn"));
    if (later.copy(edit2) == early.copy(edit2))
        return fail(QStringLiteral("Y was not redrawn"));
    if (later.copy(edit4) != before.copy(edit4))
        return fail(QStringLiteral("Edit4 was redrawn during the sweep"));
    QCOMPARE(mWindow.process().state(), QProcess::Running);
}

QTEST_MAIN(TestWindowX11)
#include "tst_window_x11.moc"
