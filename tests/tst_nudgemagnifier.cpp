// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The arrow keys over the picture and the magnifier, in the real program with
// real keys, wheel turns and pointer moves (xdotool) on a real display
// server: X11 at the scale TINTOVAR_SCALE names (the program gets it as
// QT_SCALE_FACTOR; CTest runs 1, 1.5 and 2), or Wayland (weston, scale 1).
//
// The fields are read as a screen reader reads them (AT-SPI), everything else
// from the screen, in device pixels: the caption's colour, the copy of the
// probed pixel in the lower picture, the magnifier's cells. What each should
// show comes from the built-in picture's own bytes and from the rules the
// features are written to, taken here as literals:
// - the device grid: logical pixel n of the window runs from device pixel
//   floor(n × scale + 0.5) up to that of n + 1;
// - a key moves the X11 pointer onto the middle device pixel of the picture
//   pixel's run (the first of the two middle ones where the run is even);
// - the magnifier is a square of 17 cells of 8 logical pixels (9 of 16, 5 of
//   32) in a black frame one pixel wide, 8 pixels in from the picture's right
//   edge when the pointer is in the left half of the picture and from its left
//   edge otherwise, centred from top to bottom; the probed pixel in the middle
//   cell, outlined in that cell's outermost pixels; cells past the picture
//   grey (0x808080);
// - under the view, a black strip as wide as it and 28 logical pixels high
//   names the probed pixel's colour in two lines, "#RRGGBB" and its name,
//   white, in an 11-pixel Tahoma drawn without smoothing and fully hinted,
//   their baselines 11 and 24 pixels below the strip's top, 3 in from its
//   left.
//
// Run inside tests/with-xvfb (X11) or tests/with-xvfb and tests/with-weston
// (Wayland), in a D-Bus session with the accessibility bus
// (dbus-run-session, tests/with-atspi). The test itself always runs on the X
// server (`-platform xcb`) at scale 1, so it reads the screen in its own
// pixels.

#include "atspiclient.h"
#include "realprogram.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cmath>

using RealProgram::Window;

namespace {

// Fails the test with `message` and a screenshot of the whole screen, taken
// only when `condition` does not hold.
#define VERIFY_ON_SCREEN(condition, what, message)                                                                     \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            QFAIL(qPrintable(QString::fromUtf8(message) + QStringLiteral("; screenshot kept in ")                      \
                + Window::keepScreenshot(QStringLiteral(what))));                                                      \
    } while (false)

// The picture's half-width: a pointer left of it has the magnifier on the right.
constexpr int PictureMiddle = PictureSize.width() / 2;
constexpr QRgb FrameColour = 0x000000;
constexpr QRgb OutsideColour = 0x808080;
// The caption's large bold strokes cover many pixels fully, and only those
// show the pen's exact colour.
constexpr int MinimumCaptionPixels = 80;

struct View
{
    int cell = 0; // logical pixels per picture pixel
    int across = 0; // cells along a side
    QRect place; // in the window's logical pixels
};

View viewFor(int notches, QPoint pixel)
{
    const int cell = notches <= 1 ? 8 : notches == 2 ? 16 : 32;
    const int across = cell == 8 ? 17 : cell == 16 ? 9 : 5;
    const int side = across * cell + 2;
    const int left = pixel.x() < PictureMiddle ? PictureSize.width() - 8 - side : 8;
    return { cell, across, QRect(PictureOrigin + QPoint(left, (PictureSize.height() - side) / 2), QSize(side, side)) };
}

// The strip under the magnifier as the rules above draw it, one pixel per
// logical pixel.
constexpr int NameLinesHeight = 28;
QImage nameLines(int width, const QString &hex, const QString &name)
{
    QImage lines(width, NameLinesHeight, QImage::Format_RGB32);
    lines.fill(QColor(Qt::black));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::NoAntialias);
    QPainter painter(&lines);
    painter.setFont(font);
    painter.setPen(QColor(Qt::white));
    painter.drawText(QPoint(3, 11), hex);
    painter.drawText(QPoint(3, 24), name);
    return lines;
}

// Asks `read` every 50 ms, at most `attempts` times, until it answers a text.
template <typename Read> QString nonEmpty(Read read, int attempts)
{
    QString answer = read();
    for (int attempt = 1; attempt < attempts && answer.isEmpty(); ++attempt) {
        QTest::qWait(50);
        answer = read();
    }
    return answer;
}

// Keys as xdotool names them, one word each.
QStringList keyList(const char *keys)
{
    return QString::fromLatin1(keys).split(u' ');
}

QString pointText(QPoint p)
{
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
}

} // namespace

class TestNudgeMagnifier : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void arrowKeysMoveTheProbe_data();
    void arrowKeysMoveTheProbe();
    void keysOffThePictureMoveTheCaret();
    void arrowKeysLeaveATypedField_data();
    void arrowKeysLeaveATypedField();
    void arrowKeysStayWithTheCopyLog_data();
    void arrowKeysStayWithTheCopyLog();
    void magnifierShowsThePixels_data();
    void magnifierShowsThePixels();
    void magnifierFollowsPointerAndKeys();
    void magnifierOpensAroundTheNudgedPixel_data();
    void magnifierOpensAroundTheNudgedPixel();
    void magnifierWheelsBackToClosed();
    void magnifierCloses_data();
    void magnifierCloses();
    void magnifierNamesTheColour_data();
    void magnifierNamesTheColour();
    // Last: the program is then busy copying for a quarter of an hour.
    void magnifierClosesWhenTheSweepStarts();

private:
    // Logical edge n of the window on the device grid.
    int edge(int n) const { return int(std::floor(n * mScale + 0.5)); }
    QRect device(QRect logical) const
    {
        return { QPoint(edge(logical.left()), edge(logical.top())),
            QPoint(edge(logical.right() + 1) - 1, edge(logical.bottom() + 1) - 1) };
    }
    // The middle device pixel of a logical pixel's run, in the window.
    QPoint middle(QPoint logical) const
    {
        return { (edge(logical.x()) + edge(logical.x() + 1) - 1) / 2,
            (edge(logical.y()) + edge(logical.y() + 1) - 1) / 2 };
    }
    // On the X screen.
    QPoint onScreen(QPoint windowDevice) const { return mOrigin + windowDevice; }
    QImage grab(QRect windowDevice) const;
    static QPoint pointerOnScreen();

    // The pointer onto picture pixel `pixel`, and the probe's fields read back.
    bool pointAt(QPoint pixel);
    bool waitForFields(QPoint pixel) const;
    bool waitForProbeOnScreen(QPoint pixel) const;
    static void wheel(int notches);
    // Whether the screen shows the magnifier as the rules above draw it with
    // the pointer over `pixel`; what differs, if not.
    QString viewFault(const View &view, QPoint pixel) const;
    bool waitForView(const View &view, QPoint pixel) const;
    // Whether the screen shows the picture itself over `area` (logical).
    bool waitForPicture(QRect area) const;

    Window mWindow;
    qreal mScale = 1.0;
    QPoint mOrigin; // the client area's top-left corner on the X screen
    WId mXWindow = 0; // the X window that shows the program (weston's under Wayland)
    AtspiClient mAtspi;
    AtspiClient::Object mProgram;
    QMap<QString, AtspiClient::Object> mFields;
    AtspiClient::Object mCopyButton;
    AtspiClient::Object mLog;
};

void TestNudgeMagnifier::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QCOMPARE(qApp->devicePixelRatio(), 1.0);
    QProcessEnvironment extra;
    // Qt 6.4 answers on the accessibility bus only when asked to be always on.
    extra.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    if (!Window::onWayland()) {
        mScale = qEnvironmentVariable("TINTOVAR_SCALE", QStringLiteral("1")).toDouble();
        extra.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(mScale));
    }
    qInfo("scale %g on %s", mScale, qPrintable(Window::platform()));
    QVERIFY(mWindow.start(extra));

    if (Window::onWayland()) {
        // Found by the picture, which weston shows one to one.
        if (!mWindow.find())
            QFAIL(qPrintable(QStringLiteral("the picture never showed whole on the screen; screenshot kept in ")
                + Window::keepScreenshot(QStringLiteral("no-window"))));
        mOrigin = mWindow.origin();
        Window::moveToScreen(mOrigin + QPoint(300, 260));
        const QString under = nonEmpty(
            [] {
                return RealProgram::xdotool({ QStringLiteral("getmouselocation"), QStringLiteral("--shell") })
                    .section(QStringLiteral("WINDOW="), 1)
                    .trimmed();
            },
            100);
        mXWindow = under.toULongLong();
    } else {
        // The X server places the window; its client area is the window.
        const QStringList found = XDoTool::searchUntilFound({ QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                                                QString::number(mWindow.process().processId()) },
            20000);
        QVERIFY2(!found.isEmpty(), "the program's window never showed");
        mXWindow = found.first().toULongLong();
        const QString geometry = RealProgram::xdotool(
            { QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), QString::number(mXWindow) });
        for (const QString &line : geometry.split(u'\n')) {
            if (line.startsWith(u"X="))
                mOrigin.setX(line.mid(2).toInt());
            else if (line.startsWith(u"Y="))
                mOrigin.setY(line.mid(2).toInt());
            else if (line.startsWith(u"WIDTH="))
                QCOMPARE(line.mid(6).toInt(), edge(WindowSize.width()));
        }
        // Drawn: the picture's last pixel shows at its place.
        const QPoint last = PictureOrigin + QPoint(PictureSize.width() - 1, PictureSize.height() - 1);
        QVERIFY(RealProgram::waitFor(
            [&] {
                return rgbAt(grab(QRect(middle(last), QSize(1, 1))), { 0, 0 }) == sourceRgb(last - PictureOrigin);
            },
            400));
    }
    QVERIFY(mXWindow != 0);

    QVERIFY2(mAtspi.connect(), "no accessibility bus");
    const auto program = mAtspi.application(mWindow.process().processId());
    QVERIFY2(program, "the program never showed on the accessibility bus");
    mProgram = *program;
    const QStringList names = { QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Colour number"),
        QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue") };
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
    const QList<AtspiClient::Object> buttons
        = mAtspi.find(mProgram, AtspiClient::PushButton, QStringLiteral("Copy-Image"));
    QCOMPARE(buttons.size(), 1);
    mCopyButton = buttons.constFirst();
    const QList<AtspiClient::Object> logs = mAtspi.find(mProgram, AtspiClient::Text, QStringLiteral("Copy log"));
    QCOMPARE(logs.size(), 1);
    mLog = logs.constFirst();
}

void TestNudgeMagnifier::cleanupTestCase()
{
    mWindow.stop();
}

void TestNudgeMagnifier::init()
{
    // Every check starts with the magnifier closed and the pointer off the
    // picture, over the window's background. On its way there the pointer
    // is first seen over a picture pixel no check starts from. A busy
    // program may get moves that come together as one (Qt's xcb platform
    // compresses them), and Qt passes on no move to where it last saw the
    // pointer: without this, a check that starts where the one before ended
    // (an asan build at 1.5 was seen so) never sees its first move.
    QVERIFY(pointAt({ 1, 224 }));
    Window::moveToScreen(onScreen(middle({ 300, 260 })));
    // The magnifier's checks compare what is beside the picture before and
    // after: no text cursor blinks there while the button holds the keyboard.
    if (QByteArrayView(QTest::currentTestFunction()).startsWith("magnifier"))
        QVERIFY(mAtspi.grabFocus(mCopyButton));
}

void TestNudgeMagnifier::cleanup()
{
    if (!QTest::currentTestFailed())
        return;
    for (int button : { 1, 2, 3 })
        Window::release(button);
    Window::key(QStringLiteral("Escape"));
    QTest::qWait(300);
}

QImage TestNudgeMagnifier::grab(QRect windowDevice) const
{
    const QRect at = windowDevice.translated(mOrigin);
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, at.x(), at.y(), at.width(), at.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

QPoint TestNudgeMagnifier::pointerOnScreen()
{
    QPoint at(-1, -1);
    const QString shell = RealProgram::xdotool({ QStringLiteral("getmouselocation"), QStringLiteral("--shell") });
    for (const QString &line : shell.split(u'\n')) {
        if (line.startsWith(u"X="))
            at.setX(line.mid(2).toInt());
        else if (line.startsWith(u"Y="))
            at.setY(line.mid(2).toInt());
    }
    return at;
}

bool TestNudgeMagnifier::pointAt(QPoint pixel)
{
    Window::moveToScreen(onScreen(middle(PictureOrigin + pixel)));
    return waitForFields(pixel);
}

bool TestNudgeMagnifier::waitForFields(QPoint pixel) const
{
    const QRgb rgb = sourceRgb(pixel);
    const QMap<QString, QString> expected {
        { QStringLiteral("X"), QString::number(pixel.x()) },
        { QStringLiteral("Y"), QString::number(pixel.y()) },
        // The colour number holds red in its low byte.
        { QStringLiteral("Colour number"), QString::number(qRed(rgb) + 256 * qGreen(rgb) + 65536 * qBlue(rgb)) },
        { QStringLiteral("Red"), QString::number(qRed(rgb)) },
        { QStringLiteral("Green"), QString::number(qGreen(rgb)) },
        { QStringLiteral("Blue"), QString::number(qBlue(rgb)) },
    };
    QStringList differ;
    for (int attempt = 0; attempt < 200; ++attempt) {
        differ.clear();
        for (auto it = expected.begin(); it != expected.end(); ++it)
            if (const QString read = mAtspi.text(mFields.value(it.key())); read != it.value())
                differ << QStringLiteral("%1 reads \"%2\", not \"%3\"").arg(it.key(), read, it.value());
        if (differ.isEmpty())
            return true;
        QTest::qWait(50);
    }
    qWarning("for picture pixel %s: %s", qPrintable(pointText(pixel)), qPrintable(differ.join(QStringLiteral("; "))));
    return false;
}

bool TestNudgeMagnifier::waitForProbeOnScreen(QPoint pixel) const
{
    const QRgb rgb = sourceRgb(pixel);
    // The probed pixel's copy in the lower picture, and the caption in its colour.
    const QPoint copy = middle(TargetOrigin + pixel);
    const bool shown = RealProgram::waitFor(
        [&] {
            return rgbAt(grab(QRect(copy, QSize(1, 1))), { 0, 0 }) == rgb
                && RealProgram::countPixels(grab(device(FlagLabelPlace)), rgb) >= MinimumCaptionPixels;
        },
        200);
    if (!shown)
        qWarning("picture pixel %s, %06x: the lower picture shows %06x at its copy, the caption %d pixels of it; "
                 "screenshot kept in %s",
            qPrintable(pointText(pixel)), rgb, rgbAt(grab(QRect(copy, QSize(1, 1))), { 0, 0 }),
            RealProgram::countPixels(grab(device(FlagLabelPlace)), rgb),
            qPrintable(Window::keepScreenshot(QStringLiteral("probe"))));
    return shown;
}

void TestNudgeMagnifier::wheel(int notches)
{
    // Button 4 turns the wheel on (away from the user), 5 back.
    for (int i = 0; i < std::abs(notches); ++i)
        Window::click(notches > 0 ? 4 : 5);
}

void TestNudgeMagnifier::arrowKeysMoveTheProbe_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QList<QPoint>>("after");

    QTest::newRow("one pixel each way") << QPoint(120, 160) << keyList("Right Down Left Up")
                                        << QList<QPoint> { { 121, 160 }, { 121, 161 }, { 120, 161 }, { 120, 160 } };
    QTest::newRow("ten with Shift") << QPoint(100, 150) << keyList("shift+Right shift+Down shift+Left shift+Up")
                                    << QList<QPoint> { { 110, 150 }, { 110, 160 }, { 100, 160 }, { 100, 150 } };
    // At an edge a key keeps the pixel; the key after it shows that it was
    // kept, not moved past the edge.
    QTest::newRow("left edge") << QPoint(4, 30) << keyList("shift+Left Left Right")
                               << QList<QPoint> { { 0, 30 }, { 0, 30 }, { 1, 30 } };
    QTest::newRow("right edge") << QPoint(443, 100) << keyList("shift+Right Right Left")
                                << QList<QPoint> { { 447, 100 }, { 447, 100 }, { 446, 100 } };
    QTest::newRow("top edge") << QPoint(200, 3) << keyList("shift+Up Up Down")
                              << QList<QPoint> { { 200, 0 }, { 200, 0 }, { 200, 1 } };
    QTest::newRow("bottom edge") << QPoint(300, 219) << keyList("shift+Down Down Up")
                                 << QList<QPoint> { { 300, 225 }, { 300, 225 }, { 300, 224 } };
}

void TestNudgeMagnifier::arrowKeysMoveTheProbe()
{
    QFETCH(QPoint, start);
    QFETCH(QStringList, keys);
    QFETCH(QList<QPoint>, after);

    QVERIFY(pointAt(start));
    const QPoint placed = pointerOnScreen();
    QCOMPARE(placed, onScreen(middle(PictureOrigin + start)));
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QPoint pixel = after.at(i);
        Window::key(keys.at(i));
        QVERIFY2(waitForFields(pixel), qPrintable(keys.at(i)));
        QVERIFY2(waitForProbeOnScreen(pixel), qPrintable(keys.at(i)));
        // Under X11 the pointer itself moved there; under Wayland it stays.
        const QPoint expected = Window::onWayland() ? placed : onScreen(middle(PictureOrigin + pixel));
        QVERIFY2(RealProgram::waitFor([&] { return pointerOnScreen() == expected; }, 100),
            qPrintable(QStringLiteral("after %1 the pointer is at %2 on the screen, not %3")
                           .arg(keys.at(i), pointText(pointerOnScreen()), pointText(expected))));
    }
}

void TestNudgeMagnifier::keysOffThePictureMoveTheCaret()
{
    QVERIFY(pointAt({ 123, 45 }));
    // Into the X field, right of its text "123": the caret at its end.
    const AtspiClient::Object x = mFields.value(QStringLiteral("X"));
    Window::moveToScreen(onScreen(middle({ 712, 50 })));
    Window::click(1);
    QVERIFY(RealProgram::waitFor([&] { return mAtspi.caretOffset(x) == 3; }, 200));

    // Off the picture, over the background: the keys move the caret.
    Window::moveToScreen(onScreen(middle({ 300, 260 })));
    Window::key(QStringLiteral("Left"));
    QVERIFY(RealProgram::waitFor([&] { return mAtspi.caretOffset(x) == 2; }, 200));
    Window::key(QStringLiteral("Left"));
    QVERIFY(RealProgram::waitFor([&] { return mAtspi.caretOffset(x) == 1; }, 200));
    Window::key(QStringLiteral("Right"));
    QVERIFY(RealProgram::waitFor([&] { return mAtspi.caretOffset(x) == 2; }, 200));
    QCOMPARE(mAtspi.text(x), QStringLiteral("123"));

    // Back over the picture the same key moves the probe instead: the field
    // is written anew, its caret at the end of the new text.
    QVERIFY(pointAt({ 150, 50 }));
    Window::key(QStringLiteral("Left"));
    QVERIFY(waitForFields({ 149, 50 }));
    QCOMPARE(mAtspi.caretOffset(x), 3);
}

void TestNudgeMagnifier::arrowKeysLeaveATypedField_data()
{
    QTest::addColumn<QString>("field"); // as a screen reader names it
    QTest::addColumn<QString>("tab"); // the key that reaches it from the Y field
    QTest::addColumn<QString>("typed"); // the digits typed into it, over its whole text
    // Where the probe moves before Left: the program writes the field anew.
    QTest::addColumn<QPoint>("probedAfterTyping");

    const QPoint none(-1, -1);
    QTest::newRow("typed into the colour number: Left moves the caret")
        << QStringLiteral("Colour number") << QStringLiteral("Tab") << QStringLiteral("42") << none;
    QTest::newRow("typed into X: Left moves the caret")
        << QStringLiteral("X") << QStringLiteral("shift+Tab") << QStringLiteral("57") << none;
    QTest::newRow("the colour number reached, not typed into: Left moves the probe")
        << QStringLiteral("Colour number") << QStringLiteral("Tab") << QString() << none;
    QTest::newRow("X reached, not typed into: Left moves the probe")
        << QStringLiteral("X") << QStringLiteral("shift+Tab") << QString() << none;
    QTest::newRow("typed into the colour number, then probed anew: Left moves the probe")
        << QStringLiteral("Colour number") << QStringLiteral("Tab") << QStringLiteral("42") << QPoint(133, 150);
}

// The arrow keys with the pointer resting over the picture and the keyboard
// in a field: while the field holds digits the user typed, Left is the
// field's (the caret moves one place back, the text stays, the probe stays);
// once the program has written the field again, or when nothing was typed,
// Left moves the probe as ever.
void TestNudgeMagnifier::arrowKeysLeaveATypedField()
{
    QFETCH(QString, field);
    QFETCH(QString, tab);
    QFETCH(QString, typed);
    QFETCH(QPoint, probedAfterTyping);

    QPoint start(120, 160);
    QVERIFY(pointAt(start));
    const QPoint placed = pointerOnScreen();
    // Tab and Shift+Tab select the whole text of the field they reach.
    QVERIFY(mAtspi.grabFocus(mFields.value(QStringLiteral("Y"))));
    Window::key(tab);
    const AtspiClient::Object typedInto = mFields.value(field);
    if (!typed.isEmpty()) {
        Window::type(typed);
        QVERIFY2(RealProgram::waitFor([&] { return mAtspi.text(typedInto) == typed; }, 200),
            qPrintable(QStringLiteral("the field reads \"%1\" after typing; screenshot kept in %2")
                           .arg(mAtspi.text(typedInto), Window::keepScreenshot(QStringLiteral("typed")))));
    }
    if (probedAfterTyping != QPoint(-1, -1)) {
        start = probedAfterTyping;
        QVERIFY(pointAt(start));
    }

    Window::key(QStringLiteral("Left"));
    if (typed.isEmpty() || probedAfterTyping != QPoint(-1, -1)) {
        QVERIFY(waitForFields(start - QPoint(1, 0)));
        return;
    }
    QVERIFY2(RealProgram::waitFor([&] { return mAtspi.caretOffset(typedInto) == typed.size() - 1; }, 200),
        qPrintable(QStringLiteral("the caret stands at %1 in \"%2\"")
                       .arg(mAtspi.caretOffset(typedInto))
                       .arg(mAtspi.text(typedInto))));
    // A digit typed now lands before the last one: the text was kept.
    Window::type(QStringLiteral("0"));
    const QString mended = typed.left(typed.size() - 1) + u'0' + typed.right(1);
    QVERIFY(RealProgram::waitFor([&] { return mAtspi.text(typedInto) == mended; }, 200));
    // The probe stayed: the other point field still shows where the pointer
    // rests, and so does the pointer.
    const QString x = field == u"X" ? mended : QString::number(start.x());
    QCOMPARE(mAtspi.text(mFields.value(QStringLiteral("X"))), x);
    QCOMPARE(mAtspi.text(mFields.value(QStringLiteral("Y"))), QString::number(start.y()));
    QCOMPARE(pointerOnScreen(), placed);
}

void TestNudgeMagnifier::arrowKeysStayWithTheCopyLog_data()
{
    // Where the keyboard is: "log" (clicked into) or "button" (Copy-Image).
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("key");
    // After the key, in the log that reads "12\n34\n56" with its caret at
    // the start: where the caret stands, in characters, and what is selected.
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("selected");
    // The pixel the fields then show, the pointer having rested on (120, 160).
    QTest::addColumn<QPoint>("probed");

    const QPoint start(120, 160);
    QTest::newRow("the log: Down moves its caret a line, not the probe")
        << QStringLiteral("log") << QStringLiteral("Down") << 3 << QString() << start;
    QTest::newRow("the log: Shift+Down selects its first line, not ten pixels")
        << QStringLiteral("log") << QStringLiteral("shift+Down") << 3 << QStringLiteral("12\n") << start;
    // A control with no use for the arrows lends them to the picture.
    QTest::newRow("Copy-Image: Down moves the probe")
        << QStringLiteral("button") << QStringLiteral("Down") << 0 << QString() << start + QPoint(0, 1);
    QTest::newRow("Copy-Image: Shift+Down moves the probe ten")
        << QStringLiteral("button") << QStringLiteral("shift+Down") << 0 << QString() << start + QPoint(0, 10);
}

// The arrow keys with the pointer resting over the picture: while the copy
// log has the keyboard they are the log's, as in any text the user types in
// (the caret moves, Shift selects; the fields and the pointer stay); with the
// keyboard on the button they move the probe.
void TestNudgeMagnifier::arrowKeysStayWithTheCopyLog()
{
    QFETCH(QString, focus);
    QFETCH(QString, key);
    QFETCH(int, caret);
    QFETCH(QString, selected);
    QFETCH(QPoint, probed);

    // Into the log with a click, three short lines typed over whatever it
    // holds, the caret back at the start.
    Window::moveToScreen(onScreen(middle({ 100, 430 })));
    Window::click(1);
    Window::key(QStringLiteral("ctrl+a"));
    Window::type(QStringLiteral("12"));
    Window::key(QStringLiteral("Return"));
    Window::type(QStringLiteral("34"));
    Window::key(QStringLiteral("Return"));
    Window::type(QStringLiteral("56"));
    Window::key(QStringLiteral("ctrl+Home"));
    const QString lines = QStringLiteral("12\n34\n56");
    QVERIFY2(RealProgram::waitFor([&] { return mAtspi.text(mLog) == lines && mAtspi.caretOffset(mLog) == 0; }, 200),
        qPrintable(QStringLiteral("the log reads \"%1\", its caret at %2; screenshot kept in %3")
                       .arg(mAtspi.text(mLog))
                       .arg(mAtspi.caretOffset(mLog))
                       .arg(Window::keepScreenshot(QStringLiteral("log")))));
    if (focus == u"button")
        QVERIFY(mAtspi.grabFocus(mCopyButton));

    const QPoint start(120, 160);
    QVERIFY(pointAt(start));
    const QPoint placed = pointerOnScreen();
    Window::key(key);
    // Whichever of the two the key changes, both are as the row says once it
    // has.
    const bool arrived = RealProgram::waitFor(
        [&] {
            return mAtspi.caretOffset(mLog) == caret
                && mAtspi.text(mFields.value(QStringLiteral("Y"))) == QString::number(probed.y());
        },
        200);
    QVERIFY2(arrived,
        qPrintable(QStringLiteral("after %1 the log's caret is at %2 and Y reads %3")
                       .arg(key)
                       .arg(mAtspi.caretOffset(mLog))
                       .arg(mAtspi.text(mFields.value(QStringLiteral("Y"))))));
    QVERIFY(waitForFields(probed));
    QCOMPARE(mAtspi.selectedText(mLog), selected);
    QCOMPARE(mAtspi.text(mLog), lines);
    // Under X11 the nudge moves the pointer itself; a key the log keeps
    // leaves it where it rests.
    const QPoint expected = Window::onWayland() || probed == start ? placed : onScreen(middle(PictureOrigin + probed));
    QVERIFY2(RealProgram::waitFor([&] { return pointerOnScreen() == expected; }, 100),
        qPrintable(QStringLiteral("after %1 the pointer is at %2 on the screen, not %3")
                       .arg(key, pointText(pointerOnScreen()), pointText(expected))));
}

QString TestNudgeMagnifier::viewFault(const View &view, QPoint pixel) const
{
    const QRect frame = device(view.place);
    const QImage shot = grab(frame);
    const auto at = [&](QPoint windowDevice) { return rgbAt(shot, windowDevice - frame.topLeft()); };
    const auto where = [](QPoint d) { return QStringLiteral("device (%1, %2)").arg(d.x()).arg(d.y()); };

    // The frame, all round.
    const QRect inner = device(view.place.adjusted(1, 1, -1, -1));
    for (int y = frame.top(); y <= frame.bottom(); ++y)
        for (int x = frame.left(); x <= frame.right(); ++x)
            if (!inner.contains(x, y) && at({ x, y }) != FrameColour)
                return QStringLiteral("the frame at %1 shows %2")
                    .arg(where({ x, y }))
                    .arg(at({ x, y }), 6, 16, QLatin1Char('0'));

    const QPoint first = pixel - QPoint(view.across / 2, view.across / 2);
    for (int j = 0; j < view.across; ++j) {
        for (int i = 0; i < view.across; ++i) {
            const QPoint source = first + QPoint(i, j);
            const bool inside = QRect(QPoint(0, 0), PictureSize).contains(source);
            const QRgb expected = inside ? sourceRgb(source) : OutsideColour;
            const QRect cell(
                view.place.topLeft() + QPoint(1 + i * view.cell, 1 + j * view.cell), QSize(view.cell, view.cell));
            const QRect cellDevice = device(cell);
            // The probed pixel's cell: its outermost logical pixels are the
            // outline, in one colour that stands out against the pixel.
            const QRect interior = source == pixel ? device(cell.adjusted(1, 1, -1, -1)) : cellDevice;
            std::optional<QRgb> outline;
            for (int y = cellDevice.top(); y <= cellDevice.bottom(); ++y) {
                for (int x = cellDevice.left(); x <= cellDevice.right(); ++x) {
                    const QRgb shown = at({ x, y });
                    if (interior.contains(x, y)) {
                        if (shown != expected)
                            return QStringLiteral("the cell of picture pixel %1 shows %2 at %3, not %4")
                                .arg(pointText(source))
                                .arg(shown, 6, 16, QLatin1Char('0'))
                                .arg(where({ x, y }))
                                .arg(expected, 6, 16, QLatin1Char('0'));
                        continue;
                    }
                    if (!outline)
                        outline = shown;
                    if (shown != *outline)
                        return QStringLiteral("the outline of %1 is not of one colour at %2")
                            .arg(pointText(source), where({ x, y }));
                }
            }
            if (source == pixel && (!outline || std::abs(qGray(*outline) - qGray(expected)) < 100))
                return QStringLiteral("the outline of %1 does not stand out against %2")
                    .arg(pointText(source))
                    .arg(expected, 6, 16, QLatin1Char('0'));
        }
    }
    return {};
}

bool TestNudgeMagnifier::waitForView(const View &view, QPoint pixel) const
{
    QString fault;
    for (int attempt = 0; attempt < 200; ++attempt) {
        fault = viewFault(view, pixel);
        if (fault.isEmpty())
            return true;
        QTest::qWait(50);
    }
    qWarning("the magnifier of %d-pixel cells at %s for picture pixel %s: %s; screenshot kept in %s", view.cell,
        qPrintable(pointText(view.place.topLeft())), qPrintable(pointText(pixel)), qPrintable(fault),
        qPrintable(Window::keepScreenshot(QStringLiteral("magnifier"))));
    return false;
}

bool TestNudgeMagnifier::waitForPicture(QRect area) const
{
    const QRect onDevice = device(area);
    int differ = 0;
    for (int attempt = 0; attempt < 200; ++attempt) {
        const QImage shot = grab(onDevice);
        differ = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                differ += rgbAt(shot, middle({ x, y }) - onDevice.topLeft()) != sourceRgb(QPoint(x, y) - PictureOrigin)
                    ? 1
                    : 0;
        if (differ == 0)
            return true;
        QTest::qWait(50);
    }
    qWarning("%d pixels of the picture covered; screenshot kept in %s", differ,
        qPrintable(Window::keepScreenshot(QStringLiteral("covered"))));
    return false;
}

void TestNudgeMagnifier::magnifierShowsThePixels_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<int>("notches");

    QTest::newRow("8, pointer in the left half") << QPoint(120, 160) << 1;
    QTest::newRow("16, pointer in the right half") << QPoint(300, 100) << 2;
    QTest::newRow("32, pointer in the left half") << QPoint(60, 180) << 3;
    QTest::newRow("a fourth notch keeps 32") << QPoint(350, 150) << 4;
    // Two rows down: under weston the pointer on the client area's top row did
    // not reach the program in trials.
    QTest::newRow("8, top-left corner, cells past the edges") << QPoint(0, 2) << 1;
    QTest::newRow("16, bottom-right corner, cells past the edges") << QPoint(447, 225) << 2;
    QTest::newRow("8, either side of the middle") << QPoint(PictureMiddle - 1, 113) << 1;
    QTest::newRow("8, the middle itself") << QPoint(PictureMiddle, 113) << 1;
}

void TestNudgeMagnifier::magnifierShowsThePixels()
{
    QFETCH(QPoint, pixel);
    QFETCH(int, notches);

    QVERIFY(pointAt(pixel));
    wheel(notches);
    const View view = viewFor(notches, pixel);
    QVERIFY(waitForView(view, pixel));
    // Never over the pixel under the pointer (weston draws the pointer there,
    // so under Wayland by the place alone), and the probe is where it was.
    QVERIFY(!view.place.contains(PictureOrigin + pixel));
    if (!Window::onWayland())
        QCOMPARE(rgbAt(grab(QRect(middle(PictureOrigin + pixel), QSize(1, 1))), { 0, 0 }), sourceRgb(pixel));
    QVERIFY(waitForFields(pixel));
    // Nor over anything right of the picture (the captions, the fields, the
    // button): that shows the same with the view open and once it is closed.
    // (Both are grabbed once the screen shows a frame drawn after the probe,
    // whose fields a Wayland client may show a frame later than the
    // accessibility bus reads them.)
    const QRect beside = device(QRect(
        QPoint(PictureOrigin.x() + PictureSize.width(), 0), QPoint(WindowSize.width() - 1, TargetOrigin.y() - 1)));
    const QImage besideOpen = grab(beside);

    Window::key(QStringLiteral("Escape"));
    QVERIFY(waitForPicture(view.place));
    const QImage besideClosed = grab(beside);
    QRect changed;
    for (int y = 0; y < besideClosed.height(); ++y)
        for (int x = 0; x < besideClosed.width(); ++x)
            if (besideClosed.pixel(x, y) != besideOpen.pixel(x, y))
                changed |= QRect(beside.topLeft() + QPoint(x, y), QSize(1, 1));
    VERIFY_ON_SCREEN(changed.isEmpty(), "beside",
        qPrintable(QStringLiteral("device pixels %1 to %2 of the window, beside the picture, changed as the "
                                  "magnifier closed")
                       .arg(pointText(changed.topLeft()), pointText(changed.bottomRight()))));
}

void TestNudgeMagnifier::magnifierFollowsPointerAndKeys()
{
    QVERIFY(pointAt({ 120, 160 }));
    wheel(1);
    QVERIFY(waitForView(viewFor(1, { 120, 160 }), { 120, 160 }));

    // The pointer on, within the left half, then across the middle: the view
    // goes to the left. (Far enough left of where the view was that weston's
    // pointer leaves that place clear.)
    QVERIFY(pointAt({ 131, 167 }));
    QVERIFY(waitForView(viewFor(1, { 131, 167 }), { 131, 167 }));
    QVERIFY(pointAt({ 240, 40 }));
    QVERIFY(waitForView(viewFor(1, { 240, 40 }), { 240, 40 }));
    QVERIFY(waitForPicture(viewFor(1, { 131, 167 }).place));

    // The keys.
    Window::key(QStringLiteral("Right"));
    QVERIFY(waitForFields({ 241, 40 }));
    QVERIFY(waitForView(viewFor(1, { 241, 40 }), { 241, 40 }));
    Window::key(QStringLiteral("shift+Up"));
    QVERIFY(waitForFields({ 241, 30 }));
    QVERIFY(waitForView(viewFor(1, { 241, 30 }), { 241, 30 }));

    Window::key(QStringLiteral("Escape"));
    QVERIFY(waitForPicture(viewFor(1, { 241, 30 }).place));
}

void TestNudgeMagnifier::magnifierOpensAroundTheNudgedPixel_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QPoint>("nudged");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QPoint>("afterNext");

    // From the picture's left half into its right half: the view opens on
    // the left only when it is around the pixel moved to.
    QTest::newRow("nudge twice with Shift+Right, then turn the wheel")
        << QPoint(210, 100) << keyList("shift+Right shift+Right") << QPoint(230, 100) << QStringLiteral("Right")
        << QPoint(231, 100);
}

// Where the program cannot move the pointer (Wayland; a build without its
// X11 calls), the keys move the probe and the pointer stays: the wheel then
// opens the view around the pixel the fields show, not the pointer's own,
// and the next key goes on from that pixel.
void TestNudgeMagnifier::magnifierOpensAroundTheNudgedPixel()
{
    QFETCH(QPoint, start);
    QFETCH(QStringList, keys);
    QFETCH(QPoint, nudged);
    QFETCH(QString, next);
    QFETCH(QPoint, afterNext);

    QVERIFY(pointAt(start));
    for (const QString &key : std::as_const(keys))
        Window::key(key);
    QVERIFY(waitForFields(nudged));
    wheel(1);
    QVERIFY(waitForView(viewFor(1, nudged), nudged));
    QVERIFY(waitForFields(nudged));

    Window::key(next);
    QVERIFY(waitForFields(afterNext));
    QVERIFY(waitForView(viewFor(1, afterNext), afterNext));
    Window::key(QStringLiteral("Escape"));
    QVERIFY(waitForPicture(viewFor(1, afterNext).place));
}

void TestNudgeMagnifier::magnifierWheelsBackToClosed()
{
    const QPoint pixel(200, 60);
    QVERIFY(pointAt(pixel));
    wheel(3);
    QVERIFY(waitForView(viewFor(3, pixel), pixel));
    wheel(-1);
    QVERIFY(waitForView(viewFor(2, pixel), pixel));
    wheel(-1);
    QVERIFY(waitForView(viewFor(1, pixel), pixel));
    wheel(-1);
    QVERIFY(waitForPicture(viewFor(1, pixel).place));
    // Closed, not smaller still: one notch on opens it at 8 again.
    wheel(1);
    QVERIFY(waitForView(viewFor(1, pixel), pixel));
    Window::key(QStringLiteral("Escape"));
    QVERIFY(waitForPicture(viewFor(1, pixel).place));
}

void TestNudgeMagnifier::magnifierCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the pointer leaves the picture") << QStringLiteral("leave");
    QTest::newRow("a left press") << QStringLiteral("button 1");
    QTest::newRow("a middle press") << QStringLiteral("button 2");
    QTest::newRow("a right press") << QStringLiteral("button 3");
    QTest::newRow("Escape") << QStringLiteral("Escape");
    QTest::newRow("the window loses the keyboard") << QStringLiteral("focus");
}

void TestNudgeMagnifier::magnifierCloses()
{
    QFETCH(QString, how);
    // weston hands the keyboard back to its client only now and then once
    // its output window has lost the X focus and got it again (seen on a
    // loaded 2-core machine: not within 20 s), and every later test would
    // then type into nothing. The view closes on the window's deactivation,
    // the same code on both platforms, checked here on X11 at each scale.
    if (how == u"focus" && Window::onWayland())
        QSKIP("weston does not reliably give the keyboard back after its output window loses the X focus");
    const QPoint pixel(150, 120);
    QVERIFY(pointAt(pixel));
    wheel(1);
    const View view = viewFor(1, pixel);
    QVERIFY(waitForView(view, pixel));

    // Another window of this test's own takes the keyboard, and gives it back.
    QWidget other;
    if (how == u"leave") {
        Window::moveToScreen(onScreen(middle({ 300, 260 })));
    } else if (how.startsWith(u"button ")) {
        const int button = how.section(u' ', 1).toInt();
        Window::press(button);
        QVERIFY(waitForPicture(view.place));
        Window::release(button);
    } else if (how == u"Escape") {
        Window::key(QStringLiteral("Escape"));
    } else {
        other.setWindowTitle(QStringLiteral("another window"));
        other.setGeometry(0, 0, 40, 40);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        RealProgram::xdotool(
            { QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(other.winId()) });
    }
    QVERIFY(waitForPicture(view.place));

    if (how == u"focus") {
        RealProgram::xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(mXWindow) });
        other.hide();
        // The keyboard comes back, under Wayland when weston gets round to
        // it: a key moves the probe again. From one pixel short of the right
        // edge, so that a key sent again while waiting changes nothing more.
        const QPoint edge(PictureSize.width() - 1, pixel.y());
        QVERIFY(pointAt(edge - QPoint(1, 0)));
        bool back = false;
        for (int attempt = 0; attempt < 20 && !back; ++attempt) {
            Window::key(QStringLiteral("Right"));
            back = RealProgram::waitFor(
                [&] { return mAtspi.text(mFields.value(QStringLiteral("X"))) == QString::number(edge.x()); }, 20);
        }
        QVERIFY2(back, "the arrow key never moved the probe once the window had the keyboard again");
        QVERIFY(waitForFields(edge));
    }
}

void TestNudgeMagnifier::magnifierNamesTheColour_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<int>("notches");
    QTest::addColumn<QString>("name");

    // The picture's orange swatch, 4.8 from chocolate and 8.1 from peru
    // (CIEDE2000); in the narrowest view.
    QTest::newRow("8, swatch E67319, near chocolate") << QPoint(35, 51) << 1 << QStringLiteral("near chocolate");
    // A named colour's own value, one of two names: the first of them.
    QTest::newRow("8, 00FFFF, aqua") << QPoint(89, 36) << 1 << QStringLiteral("aqua");
    // 3.4 from darkturquoise, 4.1 from mediumturquoise; the view on the left.
    QTest::newRow("16, 3DC2C2, near darkturquoise") << QPoint(300, 100) << 2 << QStringLiteral("near darkturquoise");
    QTest::newRow("32, 808080, gray") << QPoint(446, 162) << 3 << QStringLiteral("gray");
}

void TestNudgeMagnifier::magnifierNamesTheColour()
{
    QFETCH(QPoint, pixel);
    QFETCH(int, notches);
    QFETCH(QString, name);

    QVERIFY(pointAt(pixel));
    wheel(notches);
    const View view = viewFor(notches, pixel);
    QVERIFY(waitForView(view, pixel));

    const QRgb rgb = sourceRgb(pixel);
    const QImage expected
        = nameLines(view.place.width(), QString::asprintf("#%02X%02X%02X", qRed(rgb), qGreen(rgb), qBlue(rgb)), name);
    // Letters drawn: a strip the font left empty would match an empty one.
    QVERIFY(RealProgram::countPixels(expected, White) > 150);
    const QRect strip(view.place.bottomLeft() + QPoint(0, 1), expected.size());
    const QRect onDevice = device(strip);
    // Each logical pixel of the strip by the middle device pixel of its run.
    // The font is drawn the same way in both programs; a letter changed
    // changes 10 pixels or more, and a handful are allowed to differ.
    constexpr int Allowed = 4;
    int differ = 0;
    const bool named = RealProgram::waitFor(
        [&] {
            const QImage shot = grab(onDevice);
            differ = 0;
            for (int y = 0; y < strip.height(); ++y)
                for (int x = 0; x < strip.width(); ++x)
                    differ += rgbAt(shot, middle(strip.topLeft() + QPoint(x, y)) - onDevice.topLeft())
                            != rgbAt(expected, { x, y })
                        ? 1
                        : 0;
            return differ <= Allowed;
        },
        200);
    if (!named) {
        const QString kept = QDir::temp().filePath(QStringLiteral("tintovar-expected-name-lines.png"));
        expected.save(kept);
        QFAIL(qPrintable(QStringLiteral("%1 pixels of the lines under the view differ from \"%2\" (drawn in %3); "
                                        "screenshot kept in %4")
                             .arg(differ)
                             .arg(name, kept, Window::keepScreenshot(QStringLiteral("name-lines")))));
    }
    Window::key(QStringLiteral("Escape"));
    QVERIFY(waitForPicture(strip));
}

void TestNudgeMagnifier::magnifierClosesWhenTheSweepStarts()
{
    // Started from the keyboard: no press of a button closes the view first.
    const QPoint pixel(150, 120);
    QVERIFY(pointAt(pixel));
    wheel(1);
    const View view = viewFor(1, pixel);
    QVERIFY(waitForView(view, pixel));
    // The button holds the keyboard (init()), and the view stays open.
    Window::key(QStringLiteral("space"));
    QVERIFY(waitForPicture(view.place));
    // The sweep runs: the first column is copied into the lower picture.
    const QPoint copied(0, 20);
    QVERIFY(RealProgram::waitFor(
        [&] {
            return rgbAt(grab(QRect(middle(TargetOrigin + copied), QSize(1, 1))), { 0, 0 }) == sourceRgb(copied);
        },
        400));
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    TestNudgeMagnifier test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_nudgemagnifier.moc"
