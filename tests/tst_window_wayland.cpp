// The real program as a native Wayland client of weston, driven with real
// pointer and key events and read back from the screen, from weston's own
// account of what it shows, and through the accessibility bus as a screen
// reader reads it: the window with its caption and app id (which names the
// desktop entry, and so the icon), the picture one to one, the probe, a left
// drag out of the window, the error box and Enter closing it, a left press
// whose capture the box takes away, and the copy sweep.
//
// Run as tests/with-xvfb tests/with-weston --debug dbus-run-session --
// tests/with-atspi tst_window_wayland -platform xcb: the test reads the X
// screen that weston draws into; the program is found through
// TINTOVAR_EXECUTABLE, its desktop entry through TINTOVAR_DESKTOP_ENTRY.

#include "atspiclient.h"
#include "realprogram.h"

#include <QFileInfo>
#include <QSettings>

using RealProgram::Window;

namespace {

const QString Caption = QStringLiteral("Tintovar By Quellor https://tintovar.example/");
// The caption's large bold strokes cover many pixels fully, and only those
// show the pen's exact colour; the edges are blended with the background.
constexpr int MinimumCaptionPixels = 80;

} // namespace

class TestWindowWayland : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void windowAppearsWithCaptionAndAppId();
    void pictureDrawnOneToOne();
    void probeShowsThePixel_data();
    void probeShowsThePixel();
    void leftDragOutOfTheWindowKeepsProbing();
    void badColourNumberShowsModalBox();
    void boxTakingTheCaptureEndsTheDragAtMinusOne();
    // Last: the program is then busy copying for a quarter of an hour.
    void copyImageFillsTheFirstColumn();

private:
    QString field(const QString &name) const { return mAtspi.text(mFields.value(name)); }
    // Waits until the named fields read as given; on failure says what they read.
    bool waitForFields(const QMap<QString, QString> &expected) const;
    bool waitForCaption(QRgb colour) const;
    std::optional<AtspiClient::Object> errorBox() const;

    Window mWindow;
    AtspiClient mAtspi;
    AtspiClient::Object mProgram;
    QMap<QString, AtspiClient::Object> mFields;
};

void TestWindowWayland::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(Window::onWayland(), "run it under tests/with-weston");
    QProcessEnvironment extra;
    // Qt 6.4 answers on the accessibility bus only when asked to be always on.
    extra.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    QVERIFY(mWindow.start(extra));
    if (!mWindow.find())
        QFAIL(qPrintable(QStringLiteral("the picture never showed whole on the screen; screenshot kept in ")
            + Window::keepScreenshot(QStringLiteral("no-window"))));

    QVERIFY2(mAtspi.connect(), "no accessibility bus");
    const auto program = mAtspi.application(mWindow.process().processId());
    QVERIFY2(program, "the program never showed on the accessibility bus");
    mProgram = *program;
    const QStringList names = { QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Colour number"),
        QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue"), QStringLiteral("Press X"),
        QStringLiteral("Press Y"), QStringLiteral("Release X"), QStringLiteral("Release Y") };
    for (const QString &name : names) {
        QList<AtspiClient::Object> found;
        // The bridge may answer before every object has its name.
        for (int attempt = 0; attempt < 200 && found.size() != 1; ++attempt) {
            found = mAtspi.find(mProgram, AtspiClient::Text, name);
            if (found.size() != 1)
                QTest::qWait(100);
        }
        QVERIFY2(found.size() == 1, qPrintable(QStringLiteral("no one field named ") + name));
        mFields.insert(name, found.constFirst());
    }
}

void TestWindowWayland::cleanupTestCase()
{
    mWindow.stop();
}

void TestWindowWayland::cleanup()
{
    // A failed check may leave a button down or a box open; the next check
    // starts clean.
    if (!QTest::currentTestFailed())
        return;
    Window::release(1);
    if (errorBox())
        Window::key(QStringLiteral("Return"));
    // Recovery after a failure only: time for the box to close.
    QTest::qWait(300);
}

bool TestWindowWayland::waitForFields(const QMap<QString, QString> &expected) const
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

bool TestWindowWayland::waitForCaption(QRgb colour) const
{
    QImage caption;
    for (int attempt = 0; attempt < 200; ++attempt) {
        caption = mWindow.grab(FlagLabelPlace);
        if (RealProgram::countPixels(caption, colour) >= MinimumCaptionPixels)
            return true;
        QTest::qWait(50);
    }
    qWarning("the caption has %d pixels of %06x, at least %d expected; screenshot kept in %s",
        RealProgram::countPixels(caption, colour), colour, MinimumCaptionPixels,
        qPrintable(Window::keepScreenshot(QStringLiteral("caption"))));
    return false;
}

std::optional<AtspiClient::Object> TestWindowWayland::errorBox() const
{
    for (const AtspiClient::Object &window : mAtspi.children(mProgram))
        if (mAtspi.role(window) == AtspiClient::Alert)
            return window;
    return std::nullopt;
}

void TestWindowWayland::windowAppearsWithCaptionAndAppId()
{
    // Under Wayland the window is weston's, not an X client's.
    QVERIFY(RealProgram::xdotool({ QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Tintovar") })
                .isEmpty());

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

    // A screen reader reads the same caption.
    const QList<AtspiClient::Object> windows = mAtspi.children(mProgram);
    QCOMPARE(std::count_if(windows.begin(), windows.end(),
                 [&](const AtspiClient::Object &window) { return mAtspi.name(window) == Caption; }),
        1);
}

void TestWindowWayland::pictureDrawnOneToOne()
{
    // Found by the picture (initTestCase); every pixel once more, with the
    // pointer away from it.
    Window::park();
    const QImage shot = mWindow.grab(QRect(PictureOrigin, PictureSize));
    int differ = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            differ += rgbAt(shot, { x, y }) != sourceRgb({ x, y }) ? 1 : 0;
    QCOMPARE(differ, 0);
}

void TestWindowWayland::probeShowsThePixel_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("colourNumber");
    QTest::addColumn<QString>("red");
    QTest::addColumn<QString>("green");
    QTest::addColumn<QString>("blue");

    // (62, 101) lies in the pure green swatch, (195, 170) in the sun's disc.
    QTest::newRow("green swatch") << QPoint(62, 101) << "65280"
                                  << "0"
                                  << "255"
                                  << "0";
    QTest::newRow("sun disc") << QPoint(195, 170) << "16777215"
                              << "255"
                              << "255"
                              << "255";
}

void TestWindowWayland::probeShowsThePixel()
{
    QFETCH(QPoint, point);
    QFETCH(QString, colourNumber);
    QFETCH(QString, red);
    QFETCH(QString, green);
    QFETCH(QString, blue);

    mWindow.moveTo(PictureOrigin + point);
    const QRgb colour = sourceRgb(point);
    QVERIFY(mWindow.waitForPixel(TargetOrigin + point, colour));
    QVERIFY(waitForCaption(colour));
    QVERIFY(waitForFields({ { QStringLiteral("X"), QString::number(point.x()) },
        { QStringLiteral("Y"), QString::number(point.y()) }, { QStringLiteral("Colour number"), colourNumber },
        { QStringLiteral("Red"), red }, { QStringLiteral("Green"), green }, { QStringLiteral("Blue"), blue } }));
}

void TestWindowWayland::leftDragOutOfTheWindowKeepsProbing()
{
    const QPoint start(20, 20);
    mWindow.moveTo(PictureOrigin + start);
    QVERIFY(mWindow.waitForPixel(TargetOrigin + start, sourceRgb(start)));
    Window::press(1);

    // Out of the window to the left or above it, where weston placed it with
    // room for that; both are negative picture coordinates.
    const QRect desktop = Window::desktop();
    const QPoint origin = mWindow.origin();
    QPoint out;
    if (origin.x() - 30 > desktop.left())
        out = QPoint(-30, 100);
    else if (origin.y() - 45 > desktop.top())
        out = QPoint(100, -45); // above the title bar
    else
        QSKIP("weston placed the window at the desktop's top-left corner: nowhere left of or above it");
    mWindow.moveTo(out);
    const QPoint picture = out - PictureOrigin;
    QVERIFY(waitForFields(
        { { QStringLiteral("X"), QString::number(picture.x()) }, { QStringLiteral("Y"), QString::number(picture.y()) },
            { QStringLiteral("Colour number"), QStringLiteral("-1") } }));
    // No pixel there: the caption turns black.
    QVERIFY(waitForCaption(Black));

    Window::release(1);
    QVERIFY(waitForFields({ { QStringLiteral("Press X"), QString::number(start.x()) },
        { QStringLiteral("Press Y"), QString::number(start.y()) },
        { QStringLiteral("Release X"), QString::number(picture.x()) },
        { QStringLiteral("Release Y"), QString::number(picture.y()) } }));
}

void TestWindowWayland::badColourNumberShowsModalBox()
{
    mWindow.moveTo(ColourFieldPlace.center());
    Window::click(1);
    Window::key(QStringLiteral("ctrl+a"));
    // "1" and "12" are numbers; the box comes with the last key.
    Window::type(QStringLiteral("12x"));

    const std::optional<AtspiClient::Object> box = RealProgram::waitFor([&] { return errorBox(); }, 200);
    if (!box)
        QFAIL(qPrintable(QStringLiteral("no error box appeared; screenshot kept in ")
            + Window::keepScreenshot(QStringLiteral("no-box"))));
    // Titled after the executable's file name.
    QCOMPARE(mAtspi.name(*box), QFileInfo(mWindow.process().program()).fileName());
    QCOMPARE(mAtspi.find(*box, AtspiClient::Label, QStringLiteral("'12x' is not a valid integer value.")).size(), 1);
    QCOMPARE(mAtspi.find(*box, AtspiClient::PushButton, QStringLiteral("OK")).size(), 1);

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
    const QPoint after(120, 150);
    mWindow.moveTo(PictureOrigin + after);
    QVERIFY(mWindow.waitForPixel(TargetOrigin + after, sourceRgb(after)));
    QCOMPARE(mWindow.pixel(TargetOrigin + blocked), White);
}

void TestWindowWayland::boxTakingTheCaptureEndsTheDragAtMinusOne()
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

void TestWindowWayland::copyImageFillsTheFirstColumn()
{
    // Every earlier probe was waited for on screen.
    Window::park();
    const QImage before = mWindow.grab(QRect(TargetOrigin, PictureSize));
    mWindow.moveTo(CopyButtonPlace.center());
    Window::click(1);
    Window::park();
    // With the real 10 ms pause the first column (226 pixels) takes about
    // 2.3 s; wait for it however loaded the machine is.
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
    // Column by column: the columns further right are as they were.
    const QImage later = mWindow.grab(QRect(TargetOrigin, PictureSize));
    for (int x = 5; x < PictureSize.width(); ++x)
        for (int y = 0; y < PictureSize.height(); ++y)
            if (later.pixel(x, y) != before.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("column %1, row %2 changed already").arg(x).arg(y)));
    QCOMPARE(mWindow.process().state(), QProcess::Running);
}

QTEST_MAIN(TestWindowWayland)
#include "tst_window_wayland.moc"
