// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// Picking a colour from anywhere on the screen, in the real program on a real
// X server with real input (xdotool): the picker reads the screen pixel under
// the pointer's hotspot in the server's own pixels, whatever the program's
// scale and on whichever monitor.
//
// What is picked is drawn by other programs, in colours this test chooses:
// the root window's background (xsetroot -solid) and a window of patches
// (tests/colourpatches.cpp) with squares and with stripes one server pixel
// wide or high in two colours by turns, which tells where each run of one
// colour is. For each, the pointer goes to the pixel and the caption must be
// painted in its colour as a preview, read from the screen: the caption's
// large bold strokes hold many pixels of exactly the pen's colour, and only
// those are counted (the rasterizer's smoothed edges may be anything). Then a
// left click must write its colour number R + 256 × G + 65536 × B into the
// colour field. That is read as a screen reader reads it (AT-SPI), with the
// caption's description, which opens with the colour the caption is drawn in
// ("#RRGGBB, "). Escape and the right button must leave the field as it was,
// paint the caption back (on the screen and in its description) and let the
// input go.
// Another program holding the pointer or the keyboard (tests/holdgrab.cpp)
// must give the message box, with nothing changed.
//
// Two set-ups:
// - tests/with-xvfb, the program at the scale TINTOVAR_SCALE names (its
//   QT_SCALE_FACTOR; CTest runs 1, 1.5 and 2), the patches at the screen's
//   top-left, clear of the centred window;
// - tests/with-xorg-dummy --monitors=2400x1200,1400x1100 (WITH_XORG_MONITORS
//   set): two monitors side by side, the program at 1.25 on the left one
//   (DUMMY0) and 1.75 on the right (DUMMY1), patches on both, in colours
//   found on one monitor only.
//
// Run in a D-Bus session with the accessibility bus (dbus-run-session,
// tests/with-atspi). The test itself runs on the X server (`-platform xcb`)
// with no scaling, and reads the server's pixels with its own GetImage.

#include "atspiclient.h"
#include "realprogram.h"
#include "screenpicktests.h"

#include <QApplication>
#include <QRegularExpression>

#include <xcb/xcb.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>

using RealProgram::Window;
using ScreenPickTests::Helper;
using ScreenPickTests::hexText;
using ScreenPickTests::numberText;
using ScreenPickTests::pointText;

namespace {

// Fails the test with `message` and a screenshot of the whole screen, both
// made only when `condition` does not hold.
#define VERIFY_ON_SCREEN(condition, what, message)                                                                     \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            QFAIL(qPrintable(QString(message) + QStringLiteral("; screenshot kept in ")                                \
                + Window::keepScreenshot(QStringLiteral(what))));                                                      \
    } while (false)

// The texts the program shows, as they stand.
const QString HeldMessage
    = QStringLiteral("Cannot pick from the screen: another program holds the pointer or the keyboard.");

// Points of the client area, in logical pixels: over the colour field's text,
// over the caption, and over the window's background.
constexpr QPoint ColourFieldPoint(650, 121);
constexpr QPoint CaptionPoint(523, 96);
constexpr QPoint BackgroundPoint(300, 260);
// The caption's large bold strokes cover many pixels fully, and only those
// show the pen's exact colour; the rasterizer's smoothed edges are not
// counted. At scale 1 they are well over this many.
constexpr int MinimumCaptionPixels = 80;
// The root window's background.
constexpr QRgb RootColour = 0x5A3C1E;

// Where the pick is started from: the colour field's context menu, the
// caption's, or Ctrl+Shift+P.
enum class Route { ColourFieldMenu, CaptionMenu, Shortcut };

// One run of one colour that another program drew, in root coordinates.
struct Run
{
    QRgb rgb = 0;
    QRect place;
    QString where; // what the run is, for messages and row tags
};

// The server pixel picked for a run, and one beside it of the same colour:
// a pointer moved between the two makes the server report a move while
// staying on the run's colour.
QPoint pickPoint(const Run &run)
{
    return { run.place.left() + run.place.width() / 2, run.place.top() + run.place.height() / 2 };
}
QPoint besidePoint(const Run &run)
{
    const QPoint at = pickPoint(run);
    return run.place.width() > 1 ? at + QPoint(run.place.width() > 2 ? -1 : 1, 0) : at + QPoint(0, -1);
}

// The monitors that tests/with-xorg-dummy laid out, by name; none under Xvfb.
std::map<QString, QRect> monitors()
{
    std::map<QString, QRect> laidOut;
    for (const QString &word : qEnvironmentVariable("WITH_XORG_MONITORS").split(u' ', Qt::SkipEmptyParts)) {
        // NAME=WxH+X+Y
        const QStringList numbers = word.section(u'=', 1).split(QRegularExpression(QStringLiteral("[x+]")));
        if (numbers.size() == 4)
            laidOut[word.section(u'=', 0, 0)]
                = QRect(numbers[2].toInt(), numbers[3].toInt(), numbers[0].toInt(), numbers[1].toInt());
    }
    return laidOut;
}

} // namespace

class TestScreenPickX11 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void picksEveryPixel_data();
    void picksEveryPixel();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void heldInputGivesTheMessage();

private:
    // Logical edge n of the window on the device grid.
    int edge(int n) const { return int(std::floor(n * mScale + 0.5)); }
    QRect device(QRect logical) const
    {
        return { QPoint(edge(logical.left()), edge(logical.top())),
            QPoint(edge(logical.right() + 1) - 1, edge(logical.bottom() + 1) - 1) };
    }
    // A logical point of the client area as a server pixel: the middle of its run.
    QPoint onScreen(QPoint logical) const
    {
        return mOrigin
            + QPoint((edge(logical.x()) + edge(logical.x() + 1) - 1) / 2,
                (edge(logical.y()) + edge(logical.y() + 1) - 1) / 2);
    }

    // The server's own pixels under `area` of the root window.
    QImage rootImage(QRect area) const;
    int captionPixels(QRgb colour) const;

    QString colourField() const { return mAtspi.text(mColourField); }
    QString captionDescription() const { return mAtspi.description(mCaption); }
    // Waits until the caption says it is drawn in `colour`.
    bool waitForCaptionSaying(QRgb colour) const;
    bool waitForColourField(const QString &expected) const;

    // Starts a pick by `route`; the pick's own checks tell whether it started.
    void startPick(Route route);
    // With a pick running: moves the pointer onto the run and waits until the
    // caption shows its colour as the preview.
    bool preview(const Run &run);
    // A whole pick of `run` by the shortcut, checked.
    bool pick(const Run &run);
    // The program's X windows that are showing: its main window, and its
    // menus and boxes while they are open.
    QStringList shownWindows() const;
    std::optional<AtspiClient::Object> messageBox() const;

    Window mWindow;
    qreal mScale = 1.0; // the program's scale on the monitor its window is on
    QPoint mOrigin; // its client area's top-left corner on the X screen
    QString mMainWindow; // its X window
    qint64 mPid = 0; // its process
    AtspiClient mAtspi;
    AtspiClient::Object mProgram;
    AtspiClient::Object mColourField;
    AtspiClient::Object mCaption;
    std::vector<std::unique_ptr<Helper>> mPatchWindows;
    std::vector<Run> mRuns;
    std::unique_ptr<Helper> mGrab;
};

void TestScreenPickX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QCOMPARE(qApp->devicePixelRatio(), 1.0);
    const std::map<QString, QRect> laidOut = monitors();
    const bool twoMonitors = !laidOut.empty();

    QProcessEnvironment extra;
    // Qt 6.4 answers on the accessibility bus only when asked to be always on.
    extra.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    // The test itself runs unscaled (main() below); the program scales.
    extra.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("1"));
    if (twoMonitors) {
        QCOMPARE(laidOut.size(), std::size_t(2));
        extra.insert(QStringLiteral("QT_SCREEN_SCALE_FACTORS"), QStringLiteral("DUMMY0=1.25;DUMMY1=1.75"));
        // The window opens centred on the whole desktop, which puts it on
        // the left monitor, the primary one (tst_monitors_x11).
        mScale = 1.25;
    } else {
        mScale = qEnvironmentVariable("TINTOVAR_SCALE", QStringLiteral("1")).toDouble();
        extra.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(mScale));
    }
    qInfo("program at scale %g%s", mScale, twoMonitors ? " on the left of two monitors" : "");

    // The root's background, before anything is drawn over it.
    const QString notStarted = ScreenPickTests::StartOverRoot(mWindow, extra, RootColour, mMainWindow);
    QVERIFY2(notStarted.isEmpty(), qPrintable(notStarted));
    mPid = mWindow.process().processId();
    const QString geometry
        = RealProgram::xdotool({ QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), mMainWindow });
    for (const QString &line : geometry.split(u'\n')) {
        if (line.startsWith(u"X="))
            mOrigin.setX(line.mid(2).toInt());
        else if (line.startsWith(u"Y="))
            mOrigin.setY(line.mid(2).toInt());
        else if (line.startsWith(u"WIDTH="))
            QCOMPARE(line.mid(6).toInt(), edge(WindowSize.width()));
    }
    const QRect window(mOrigin, QSize(edge(WindowSize.width()), edge(WindowSize.height())));
    if (twoMonitors)
        QVERIFY(laidOut.at(QStringLiteral("DUMMY0")).contains(window));

    const QString missing
        = ScreenPickTests::FindPickedControls(mAtspi, mWindow.process().processId(), mProgram, mColourField, mCaption);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));

    // The patches, clear of the window: at the screen's top-left (the window
    // is centred on a screen made large enough); on two monitors, one set on
    // each, in colours found on that monitor only.
    struct Patches
    {
        QPoint at;
        QStringList patches;
        QString monitor;
    };
    std::vector<Patches> sets;
    if (twoMonitors) {
        sets.push_back({ laidOut.at(QStringLiteral("DUMMY0")).topLeft() + QPoint(40, 40),
            { QStringLiteral("12AB34"), QStringLiteral("FF0000"), QStringLiteral("80FF7F|7F0080"),
                QStringLiteral("010203-FEFDFC") },
            QStringLiteral("left monitor") });
        sets.push_back({ laidOut.at(QStringLiteral("DUMMY1")).topLeft() + QPoint(40, 40),
            { QStringLiteral("3456AB"), QStringLiteral("00FFFF"), QStringLiteral("E1E2E3|1E2E3E"),
                QStringLiteral("A0B0C0-0C0B0A") },
            QStringLiteral("right monitor") });
    } else {
        sets.push_back({ QPoint(40, 40),
            { QStringLiteral("12AB34"), QStringLiteral("FF0000"), QStringLiteral("00FF00"), QStringLiteral("0000FF"),
                QStringLiteral("FFFFFF"), QStringLiteral("000000"), QStringLiteral("010203"), QStringLiteral("FEFDFC"),
                QStringLiteral("C00000|0000C0"), QStringLiteral("F0E0D0-0A0B0C") },
            QString() });
    }
    for (const Patches &set : sets) {
        QVERIFY2(!window.intersects(QRect(set.at, QSize(12 * int(set.patches.size()), 12))),
            "the patches would lie under the window");
        auto helper = std::make_unique<Helper>();
        QStringList arguments { QString::number(set.at.x()), QString::number(set.at.y()) };
        QVERIFY2(helper->start(QStringLiteral(TINTOVAR_COLOUR_PATCHES), arguments + set.patches, "ready"),
            "the patches never showed");
        // "RRGGBB X Y W H", one line a run.
        QRgb previous = 0xFFFFFFFF;
        for (const QString &line : std::as_const(helper->lines)) {
            const QStringList words = line.split(u' ');
            QCOMPARE(words.size(), 5);
            const QRgb rgb = words[0].toUInt(nullptr, 16);
            const QRect place(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt());
            // A stripe by the server column or row it is on.
            QString where = place.width() == 1 ? QStringLiteral("column at x %1").arg(place.x())
                : place.height() == 1          ? QStringLiteral("row at y %1").arg(place.y())
                                               : QStringLiteral("square");
            where += u' ' + hexText(rgb);
            if (!set.monitor.isEmpty())
                where += QStringLiteral(" on the ") + set.monitor;
            // Each pick must change the colour field, so no two runs picked
            // one after the other share a colour.
            QVERIFY(rgb != previous);
            previous = rgb;
            mRuns.push_back({ rgb, place, where });
        }
        mPatchWindows.push_back(std::move(helper));
    }
    // And the root window, beside the window: above it on one monitor, on
    // the right-hand one of two.
    const QRect root = twoMonitors ? QRect(laidOut.at(QStringLiteral("DUMMY1")).center(), QSize(3, 3))
                                   : QRect(Window::desktop().right() - 30, 10, 3, 3);
    QVERIFY(!window.intersects(root));
    mRuns.push_back({ RootColour, root,
        QStringLiteral("root window %1%2")
            .arg(hexText(RootColour), twoMonitors ? QStringLiteral(" on the right monitor") : QString()) });

    // Everything to be picked is on the screen in its colour, read back here
    // apart from the program.
    for (const Run &run : mRuns) {
        const QImage shot = rootImage(run.place);
        QVERIFY2(RealProgram::countPixels(shot, run.rgb) == run.place.width() * run.place.height(),
            qPrintable(run.where + QStringLiteral(" does not show its colour")));
    }
}

void TestScreenPickX11::cleanupTestCase()
{
    mWindow.stop();
    mPatchWindows.clear();
}

void TestScreenPickX11::cleanup()
{
    mGrab.reset();
    if (!QTest::currentTestFailed())
        return;
    // A failed row may leave a pick, a menu or the message box open.
    // The right button ends a pick; Escape then closes a menu it may open.
    Window::click(3);
    Window::key(QStringLiteral("Escape"));
    if (messageBox()) {
        Window::key(QStringLiteral("Return"));
        RealProgram::waitFor([&] { return !messageBox(); }, 200);
    }
    QTest::qWait(300);
}

QImage TestScreenPickX11::rootImage(QRect area) const
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11->connection();
    return ScreenPickTests::RootImage(connection, xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root, area);
}

int TestScreenPickX11::captionPixels(QRgb colour) const
{
    return RealProgram::countPixels(rootImage(device(FlagLabelPlace).translated(mOrigin)), colour);
}

bool TestScreenPickX11::waitForCaptionSaying(QRgb colour) const
{
    const QString expected = hexText(colour) + u',';
    QString said;
    if (RealProgram::waitFor([&] { return (said = captionDescription()).startsWith(expected); }, 200))
        return true;
    qWarning("the caption is described as \"%s\", not as drawn in %s", qPrintable(said), qPrintable(hexText(colour)));
    return false;
}

bool TestScreenPickX11::waitForColourField(const QString &expected) const
{
    return ScreenPickTests::WaitForText([&] { return colourField(); }, expected, "the colour field");
}

QStringList TestScreenPickX11::shownWindows() const
{
    return ScreenPickTests::ShownWindows(mPid);
}

std::optional<AtspiClient::Object> TestScreenPickX11::messageBox() const
{
    for (const AtspiClient::Object &window : mAtspi.children(mProgram))
        if (mAtspi.role(window) == AtspiClient::Alert)
            return window;
    return std::nullopt;
}

void TestScreenPickX11::startPick(Route route)
{
    if (route == Route::Shortcut) {
        // A click on the window's background first: with no window manager
        // nothing else makes the window the active one, whose shortcuts the
        // keys reach (after a message box, for one).
        Window::moveToScreen(onScreen(BackgroundPoint));
        Window::click(1);
        Window::key(QStringLiteral("ctrl+shift+p"));
        return;
    }
    Window::moveToScreen(onScreen(route == Route::ColourFieldMenu ? ColourFieldPoint : CaptionPoint));
    Window::click(3);
    VERIFY_ON_SCREEN(RealProgram::waitFor([&] { return shownWindows().size() > 1; }, 200), "no-menu",
        QStringLiteral("no menu opened"));
    // The entry is the menu's last: Up from no entry reaches it first.
    Window::key(QStringLiteral("Up"));
    Window::key(QStringLiteral("Return"));
}

bool TestScreenPickX11::preview(const Run &run)
{
    const QPoint at = pickPoint(run);
    const QPoint beside = besidePoint(run);
    // The picker takes the pointer once it has the start's event; a move sent
    // before that reaches the window under the pointer instead. So the
    // pointer steps off the pixel and back, staying on the run's colour,
    // until the caption is painted in that colour on the screen.
    for (int attempt = 0; attempt < 40; ++attempt) {
        Window::moveToScreen(beside);
        Window::moveToScreen(at);
        if (RealProgram::waitFor([&] { return captionPixels(run.rgb) >= MinimumCaptionPixels; }, 5))
            return true;
    }
    qWarning("with the pointer on %s at %s, the caption has %d pixels of its colour (at least %d expected) and is "
             "described as \"%s\"; screenshot kept in %s",
        qPrintable(run.where), qPrintable(pointText(at)), captionPixels(run.rgb), MinimumCaptionPixels,
        qPrintable(captionDescription()), qPrintable(Window::keepScreenshot(QStringLiteral("no-preview"))));
    return false;
}

bool TestScreenPickX11::pick(const Run &run)
{
    startPick(Route::Shortcut);
    if (!preview(run))
        return false;
    Window::click(1);
    return waitForColourField(numberText(run.rgb)) && waitForCaptionSaying(run.rgb);
}

void TestScreenPickX11::picksEveryPixel_data()
{
    QTest::addColumn<int>("run");
    QTest::addColumn<Route>("route");
    for (int i = 0; i < int(mRuns.size()); ++i) {
        // The first two picks start from the menus, the rest by the shortcut.
        const Route route = i == 0 ? Route::ColourFieldMenu : i == 1 ? Route::CaptionMenu : Route::Shortcut;
        const char *by = route == Route::ColourFieldMenu ? ", from the colour field's menu"
            : route == Route::CaptionMenu                ? ", from the caption's menu"
                                                         : "";
        QTest::newRow(qPrintable(mRuns[std::size_t(i)].where + QString::fromLatin1(by))) << i << route;
    }
}

void TestScreenPickX11::picksEveryPixel()
{
    QFETCH(int, run);
    QFETCH(Route, route);
    const Run &picked = mRuns[std::size_t(run)];
    // The row before picked another colour, so a pick that writes nothing
    // or paints no preview cannot pass.
    const QString before = colourField();
    QVERIFY(before != numberText(picked.rgb));
    QVERIFY(captionPixels(picked.rgb) < MinimumCaptionPixels);

    startPick(route);
    QVERIFY(preview(picked));
    // The preview writes nothing.
    QCOMPARE(colourField(), before);
    Window::click(1);
    QVERIFY(waitForColourField(numberText(picked.rgb)));
    QVERIFY(waitForCaptionSaying(picked.rgb));
}

void TestScreenPickX11::cancelChangesNothing_data()
{
    QTest::addColumn<QString>("cancel");
    QTest::newRow("Escape") << QStringLiteral("Escape");
    QTest::newRow("right button") << QStringLiteral("button 3");
}

void TestScreenPickX11::cancelChangesNothing()
{
    QFETCH(QString, cancel);
    // Two squares of the first patches.
    const Run &kept = mRuns[0];
    const Run &previewed = mRuns[1];
    QVERIFY(kept.place.width() > 1 && previewed.place.width() > 1);
    QVERIFY(pick(kept));
    VERIFY_ON_SCREEN(RealProgram::waitFor([&] { return captionPixels(kept.rgb) >= MinimumCaptionPixels; }, 200),
        "not-drawn", QStringLiteral("the caption is not drawn in the picked colour"));

    // The preview, on the screen (preview() waits for it).
    startPick(Route::Shortcut);
    QVERIFY(preview(previewed));

    if (cancel == u"Escape")
        Window::key(QStringLiteral("Escape"));
    else
        Window::click(3);

    // The caption is painted back, on the screen and as a screen reader is
    // told; the field was never written.
    QVERIFY(waitForCaptionSaying(kept.rgb));
    VERIFY_ON_SCREEN(
        RealProgram::waitFor(
            [&] { return captionPixels(kept.rgb) >= MinimumCaptionPixels && captionPixels(previewed.rgb) == 0; }, 200),
        "not-painted-back",
        QStringLiteral("the caption is not painted back: %1 pixels of %2 (at least %3 expected), %4 of the "
                       "preview's %5 (none expected)")
            .arg(captionPixels(kept.rgb))
            .arg(hexText(kept.rgb))
            .arg(MinimumCaptionPixels)
            .arg(captionPixels(previewed.rgb))
            .arg(hexText(previewed.rgb)));
    QCOMPARE(colourField(), numberText(kept.rgb));

    // The program has let the pointer and the keyboard go: another program
    // can take them (it waits up to 10 s for them).
    Helper other;
    QVERIFY2(other.start(QStringLiteral(TINTOVAR_HOLD_GRAB), { QStringLiteral("both") }, "held"),
        "another program cannot take the pointer and the keyboard after the pick ended");
    other.stop();
    QCOMPARE(colourField(), numberText(kept.rgb));
}

void TestScreenPickX11::heldInputGivesTheMessage()
{
    // Another program holds the pointer; the keys still reach the window.
    // (With the keyboard held elsewhere no key reaches the window, and Qt
    // 6.4 shows no menu while it cannot take the keyboard, so nothing could
    // start a pick there.)
    // The row before left the first colour in the field.
    const Run &kept = mRuns[1];
    const Run &other = mRuns[0];
    QVERIFY(pick(kept));

    mGrab = std::make_unique<Helper>();
    QVERIFY2(mGrab->start(QStringLiteral(TINTOVAR_HOLD_GRAB), { QStringLiteral("pointer") }, "held"),
        "the other program took nothing");
    startPick(Route::Shortcut);

    const std::optional<AtspiClient::Object> box = RealProgram::waitFor([&] { return messageBox(); }, 200);
    VERIFY_ON_SCREEN(box, "no-box", QStringLiteral("no message box"));
    QCOMPARE(mAtspi.find(*box, AtspiClient::Label, HeldMessage).size(), 1);
    // Nothing changed: the field, and the caption with no preview.
    Window::moveToScreen(pickPoint(other));
    QCOMPARE(colourField(), numberText(kept.rgb));
    QVERIFY(captionDescription().startsWith(hexText(kept.rgb) + u','));

    // The other program lets go; the box closes with Enter.
    mGrab.reset();
    Window::key(QStringLiteral("Return"));
    VERIFY_ON_SCREEN(
        RealProgram::waitFor([&] { return !messageBox(); }, 200), "box-open", QStringLiteral("the box stayed open"));
    QCOMPARE(colourField(), numberText(kept.rgb));
    // And the window picks again.
    QVERIFY(pick(other));
}

int main(int argc, char *argv[])
{
    // The test reads the screen in the server's own pixels, whatever the
    // server's resolution says; the program is told its own scale.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication application(argc, argv);
    TestScreenPickX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenpick_x11.moc"
