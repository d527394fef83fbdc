// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// Copying the caption's colour as text, in the real program on a real display
// server (X11, or Wayland through weston), with real pointer and key events:
// each action of the colour field's and the caption's context menus, and
// Ctrl+Shift+C with the focus in a field and in the copy log, and what the
// clipboard then holds, read back by another program (xclip on X11, wl-paste
// on Wayland). And the caption's colour said by name: the menus' entry that
// copies the name, the caption's tooltip and its accessible description, the
// last two read as a screen reader reads them (AT-SPI), with the colour's
// contrast on white and on black.
//
// Three colours: a swatch of the picture, probed with the pointer; a system
// colour, typed as a negative number; and the last colour after a text that
// is not a number (the caption keeps its colour, and so does the copy). The
// swatch's and the typed number's texts are literals. The system colour is
// whatever the palette gives, so its expected texts are made from the
// caption's colour as the screen shows it, by the formulas written out here,
// and its name by comparing it with every named colour (namedcolours.h).
//
// Every row copies a text other than the one the row before it left on the
// clipboard, and checks that first, so a copy that does nothing cannot pass.
//
// Run through tests/with-xvfb (X11), or through tests/with-xvfb and
// tests/with-weston (Wayland), in a D-Bus session with the accessibility bus
// (dbus-run-session, tests/with-atspi); the test itself always runs on the X
// server (`-platform xcb`), the program on the platform that QT_QPA_PLATFORM
// names.

#include "atspiclient.h"
#include "namedcolours.h"
#include "realprogram.h"

#include <QHash>

#include <cmath>

using RealProgram::Window;

namespace {

enum class Colour { Swatch, SystemColour, NotANumber };
// Where the copy is asked for. A menu's four copy actions are found by their
// names, as a screen reader reads them: the name, "#RRGGBB", "rgb(...)",
// "hsl(...)".
enum class Route { ColourFieldMenu, CaptionMenu, ShortcutInColourField, ShortcutInLog };
enum Form { Name = 4, Hex = 3, Rgb = 2, Hsl = 1 };

// A swatch of the picture's colour table: 230, 115, 25 in the bitmap's bytes.
constexpr QPoint SwatchPixel(35, 51);
constexpr QRgb SwatchRgb = 0xE67319;
// The colour number 33023 is red 255, green 128, blue 0.
constexpr QRgb TypedRgb = 0xFF8000;
// Points of the client area: inside the colour field (over its text, which a
// right press leaves alone), the caption, the copy log, and the background.
constexpr QPoint ColourFieldPoint(650, 121);
constexpr QPoint CaptionPoint(523, 96);
constexpr QPoint LogPoint(100, 400);
constexpr QPoint BackgroundPoint(300, 260);
// The height of the title bar that Qt draws above the client area under
// Wayland, in logical pixels, or the part of it next to the client area
// (weston draws none).
constexpr int TitleHeight = 20;

QString hexText(QRgb c)
{
    return QString::asprintf("#%02X%02X%02X", qRed(c), qGreen(c), qBlue(c));
}

// The contrast line, by WCAG 2.x: relative luminance from the linear
// channels, the ratio against white and black, each with its level for
// normal text decided on the exact ratio.
QString contrastText(QRgb c)
{
    const auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
    const auto against = [](double ratio, const char *ground) {
        const char *level = ratio >= 7 ? "AAA" : ratio >= 4.5 ? "AA" : "fails AA";
        return QString::asprintf("%.2f:1 on %s (%s)", ratio, ground, level);
    };
    return against(1.05 / (luminance + 0.05), "white") + QStringLiteral(", ")
        + against((luminance + 0.05) / 0.05, "black");
}

QString rgbText(QRgb c)
{
    return QString::asprintf("rgb(%d, %d, %d)", qRed(c), qGreen(c), qBlue(c));
}

// CSS's hsl() of a colour, by the textbook formulas: lightness the mean of
// the largest and smallest channel, saturation their spread against the
// lightness, the hue from which channel is largest; rounded to the nearest.
QString hslText(QRgb c)
{
    const double r = qRed(c) / 255.0, g = qGreen(c) / 255.0, b = qBlue(c) / 255.0;
    const double hi = std::max({ r, g, b }), lo = std::min({ r, g, b }), spread = hi - lo;
    const double lightness = (hi + lo) / 2;
    double saturation = 0, hue = 0;
    if (spread > 0) {
        saturation = spread / (1 - std::abs(2 * lightness - 1));
        if (hi == r)
            hue = 60 * std::fmod((g - b) / spread + 6, 6);
        else if (hi == g)
            hue = 60 * ((b - r) / spread + 2);
        else
            hue = 60 * ((r - g) / spread + 4);
    }
    return QString::asprintf("hsl(%d, %d%%, %d%%)", int(std::lround(hue)) % 360, int(std::lround(saturation * 100)),
        int(std::lround(lightness * 100)));
}

QString expectedText(QRgb c, int form)
{
    switch (form) {
    case Name: return NamedColours::expectedNameAlone(c);
    case Hex: return hexText(c);
    case Rgb: return rgbText(c);
    default: return hslText(c);
    }
}

int changedPixels(const QImage &a, const QImage &b, QRect skip = {})
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y) && !skip.contains(x, y) ? 1 : 0;
    return changed;
}

} // namespace

class TestColourCopy : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    // The program told that an object got or lost the keyboard's focus.
    void focusChanged(const QDBusMessage &message);

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void copies_data();
    void copies();
    void captionSaysItsName_data();
    void captionSaysItsName();

private:
    static QString clipboard();
    std::optional<QRgb> captionColour() const;
    bool waitForCaption(QRgb colour) const;
    void setColour(Colour colour);
    QRect onScreen(QRect client) const;
    void openMenuAndChoose(QPoint at, const QString &copies);
    bool waitUntilActive() const;
    void clickToFocus(QPoint at) const;
    QString toolTip() const;

    Window mWindow;
    AtspiClient mAtspi;
    AtspiClient::Object mProgram;
    AtspiClient::Object mCaptionObject;
    std::optional<Colour> mColour;
    // Under Wayland, the title bar that Qt draws in the window while the
    // window is active (its title and buttons turn grey when it is not).
    QImage mActiveTitle;
    QRgb mCaption = 0;
    // The object that last got the keyboard's focus, as the program told it.
    std::optional<AtspiClient::Object> mFocused;
};

void TestColourCopy::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QProcessEnvironment extra;
    // Qt 6.4 answers on the accessibility bus only when asked to be always on.
    extra.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    QVERIFY(mWindow.start(extra));
    QVERIFY2(mWindow.find(), qPrintable(Window::keepScreenshot(QStringLiteral("no-window"))));
    // The swatch's colour, from the picture's own bytes.
    QCOMPARE(sourceRgb(SwatchPixel), SwatchRgb);

    QVERIFY2(mAtspi.connect(), "no accessibility bus");
    const auto program = mAtspi.application(mWindow.process().processId());
    QVERIFY2(program, "the program never showed on the accessibility bus");
    mProgram = *program;
    // The bridge may answer before every object has its name.
    QList<AtspiClient::Object> captions;
    for (int attempt = 0; attempt < 200 && captions.size() != 1; ++attempt) {
        captions = mAtspi.find(mProgram, AtspiClient::Label, QStringLiteral("Flag Color"));
        if (captions.size() != 1)
            QTest::qWait(100);
    }
    QVERIFY2(captions.size() == 1, "no one label named \"Flag Color\"");
    mCaptionObject = captions.constFirst();
    QVERIFY2(mAtspi.watchFocus(this, SLOT(focusChanged(QDBusMessage))), "cannot listen for focus changes");

    // wl-paste, which has to hold the keyboard to read the clipboard under
    // weston, shows a surface of its own for a moment: the window is
    // inactive, then active again. A key sent meanwhile goes nowhere, so
    // keys wait for the window's title bar to show it active. The window
    // is active once a click on its background has been answered.
    if (Window::onWayland()) {
        mWindow.moveTo(BackgroundPoint);
        Window::click(1);
        Window::park();
        const QRect title(0, -TitleHeight, WindowSize.width(), TitleHeight);
        QImage previous = mWindow.grab(title);
        int same = 0;
        for (int attempt = 0; attempt < 100 && same < 5; ++attempt) {
            QTest::qWait(50);
            const QImage now = mWindow.grab(title);
            same = now == previous ? same + 1 : 0;
            previous = now;
        }
        QVERIFY2(same >= 5, "the title bar never settled");
        mActiveTitle = previous;
    }
}

void TestColourCopy::cleanupTestCase()
{
    mWindow.stop();
}

void TestColourCopy::cleanup()
{
    // A failed row may leave a menu or the error box open; the next row
    // starts over from its colour.
    if (!QTest::currentTestFailed())
        return;
    Window::key(QStringLiteral("Escape"));
    Window::key(QStringLiteral("Return"));
    Window::park();
    mColour.reset();
    QTest::qWait(300);
}

// What another program reads from the clipboard; empty when it holds nothing.
QString TestColourCopy::clipboard()
{
    QProcess reader;
    if (Window::onWayland())
        reader.start(QStringLiteral("wl-paste"), { QStringLiteral("--no-newline") });
    else
        reader.start(QStringLiteral("xclip"),
            { QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard") });
    if (!reader.waitForFinished(10000)) {
        reader.kill();
        reader.waitForFinished(10000);
        return {};
    }
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        return {};
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// The colour the caption's letters show on the screen: the one that covers
// the most of its pixels, the background aside (the letters' edges are
// blended into many colours, their insides are the pen's own).
std::optional<QRgb> TestColourCopy::captionColour() const
{
    const QImage caption = mWindow.grab(FlagLabelPlace);
    const QRgb background = mWindow.pixel(BackgroundPoint);
    QHash<QRgb, int> counts;
    for (int y = 0; y < caption.height(); ++y)
        for (int x = 0; x < caption.width(); ++x)
            if (const QRgb c = rgbAt(caption, { x, y }); c != background)
                ++counts[c];
    std::optional<QRgb> most;
    int mostCount = 40; // fewer: no letters drawn in one colour
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    return most;
}

bool TestColourCopy::waitForCaption(QRgb colour) const
{
    const bool shown = RealProgram::waitFor([&] { return captionColour() == colour; }, 200);
    if (!shown)
        qWarning("the caption never showed %06x; screenshot kept in %s", colour,
            qPrintable(Window::keepScreenshot(QStringLiteral("caption"))));
    return shown;
}

bool TestColourCopy::waitUntilActive() const
{
    if (!Window::onWayland())
        return true;
    const QRect title(0, -TitleHeight, WindowSize.width(), TitleHeight);
    const bool active = RealProgram::waitFor([&] { return mWindow.grab(title) == mActiveTitle; }, 200);
    if (!active)
        qWarning("the window never showed itself active; screenshot kept in %s",
            qPrintable(Window::keepScreenshot(QStringLiteral("inactive"))));
    return active;
}

// A left click at `at`, which gives the control there the focus and the
// window the keyboard. The pointer stays there: an X server without a window
// manager may hand the keys to the window under the pointer.
void TestColourCopy::clickToFocus(QPoint at) const
{
    mWindow.moveTo(at);
    Window::click(1);
    QVERIFY(waitUntilActive());
}

QRect TestColourCopy::onScreen(QRect client) const
{
    return client & Window::desktop().translated(-mWindow.origin());
}

void TestColourCopy::setColour(Colour colour)
{
    if (mColour == colour)
        return;
    mColour.reset();
    switch (colour) {
    case Colour::Swatch:
        mWindow.moveTo(PictureOrigin + SwatchPixel);
        QVERIFY(mWindow.waitForPixel(TargetOrigin + SwatchPixel, SwatchRgb));
        QVERIFY(waitForCaption(SwatchRgb));
        mCaption = SwatchRgb;
        break;
    case Colour::SystemColour: {
        // -243 (lowest byte 13): the system colour 13, the selection's.
        // Typed so that every text on the way is a number: 243 first (red
        // 243), then the sign in front.
        clickToFocus(ColourFieldPoint);
        Window::key(QStringLiteral("ctrl+a"));
        Window::type(QStringLiteral("243"));
        Window::park();
        QVERIFY(waitForCaption(0xF30000));
        clickToFocus(ColourFieldPoint);
        Window::key(QStringLiteral("Home"));
        Window::type(QStringLiteral("-"));
        Window::park();
        const auto system = RealProgram::waitFor(
            [&]() -> std::optional<QRgb> {
                const auto shown = captionColour();
                return shown && *shown != 0xF30000 ? shown : std::nullopt;
            },
            200);
        QVERIFY2(system, qPrintable(Window::keepScreenshot(QStringLiteral("no-system-colour"))));
        mCaption = *system;
        break;
    }
    case Colour::NotANumber: {
        clickToFocus(ColourFieldPoint);
        Window::key(QStringLiteral("ctrl+a"));
        Window::type(QStringLiteral("33023"));
        Window::park();
        QVERIFY(waitForCaption(TypedRgb));
        // One more letter and the text is no number: the error box comes
        // up, and Enter closes it. It is seen on the screen, wherever the
        // window system puts it, as a large change outside the field.
        const QRect desktop = Window::desktop().translated(-mWindow.origin());
        const QRect field = ColourFieldPlace.translated(-desktop.topLeft());
        const QImage before = mWindow.grab(desktop);
        clickToFocus(ColourFieldPoint);
        Window::key(QStringLiteral("End"));
        Window::type(QStringLiteral("x"));
        Window::park();
        QVERIFY2(RealProgram::waitFor([&] { return changedPixels(before, mWindow.grab(desktop), field) > 3000; }, 200),
            qPrintable(Window::keepScreenshot(QStringLiteral("no-box"))));
        Window::key(QStringLiteral("Return"));
        QVERIFY2(RealProgram::waitFor([&] { return changedPixels(before, mWindow.grab(desktop), field) < 200; }, 200),
            qPrintable(Window::keepScreenshot(QStringLiteral("box-open"))));
        // The caption keeps the last number's colour.
        QVERIFY(waitForCaption(TypedRgb));
        mCaption = TypedRgb;
        break;
    }
    }
    mColour = colour;
}

void TestColourCopy::focusChanged(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() >= 2 && arguments[0].toString() == QLatin1String("focused") && arguments[1].toInt() == 1)
        mFocused = AtspiClient::Object { message.service(), message.path() };
}

void TestColourCopy::openMenuAndChoose(QPoint at, const QString &copies)
{
    // The menu opens at the pointer, or flipped to fit on the screen: it is
    // seen as a large change around the point.
    // The client area only: the title bar above it changes with the window's
    // activation.
    const QRect around = onScreen(QRect(at - QPoint(300, 250), QSize(600, 500)) & QRect(QPoint(0, 0), WindowSize));
    Window::park();
    QVERIFY(waitUntilActive());
    const QImage before = mWindow.grab(around);
    mWindow.moveTo(at);
    Window::click(3);
    // Out of the menu's way, so that no entry is under the pointer.
    Window::park();
    QVERIFY2(RealProgram::waitFor([&] { return changedPixels(before, mWindow.grab(around)) > 3000; }, 200),
        qPrintable(Window::keepScreenshot(QStringLiteral("no-menu"))));
    // Up from no entry, then on, until the entry that copies the text has
    // the focus: "Copy " and the text, or for a colour that is not exactly a
    // named one, "Copy ", the name and " (nearest name)". Each Up moves the
    // focus to another entry, which the program tells.
    const QStringList names { QStringLiteral("Copy ") + copies, QStringLiteral("Copy %1 (nearest name)").arg(copies) };
    QString focused;
    for (int presses = 0; presses < 30 && !names.contains(focused); ++presses) {
        mFocused.reset();
        Window::key(QStringLiteral("Up"));
        const bool moved = RealProgram::waitFor(
            [&] {
                QCoreApplication::processEvents();
                return mFocused && mAtspi.role(*mFocused) == AtspiClient::MenuItem;
            },
            100);
        QVERIFY2(moved, qPrintable(Window::keepScreenshot(QStringLiteral("no-entry-focused"))));
        focused = mAtspi.name(*mFocused);
    }
    QVERIFY2(names.contains(focused), qPrintable(QStringLiteral("no menu entry named \"%1\"").arg(names.first())));
    Window::key(QStringLiteral("Return"));
    QVERIFY2(RealProgram::waitFor([&] { return changedPixels(before, mWindow.grab(around)) < 1000; }, 200),
        qPrintable(Window::keepScreenshot(QStringLiteral("menu-open"))));
}

void TestColourCopy::copies_data()
{
    QTest::addColumn<Colour>("colour");
    QTest::addColumn<Route>("route");
    QTest::addColumn<int>("form");
    // The text expected on the clipboard; empty for the system colour, whose
    // text is made from what the screen shows.
    QTest::addColumn<QString>("expected");

    struct Copy
    {
        Route route;
        int form;
        const char *name;
    };
    // Each row's text differs from the one before it, across colours too.
    const Copy copies[] = {
        { Route::ShortcutInLog, Hex, "Ctrl+Shift+C in the copy log" },
        { Route::ColourFieldMenu, Rgb, "colour field menu, rgb" },
        { Route::ColourFieldMenu, Name, "colour field menu, name" },
        { Route::ShortcutInColourField, Hex, "Ctrl+Shift+C in the colour field" },
        { Route::ColourFieldMenu, Hsl, "colour field menu, hsl" },
        { Route::ColourFieldMenu, Hex, "colour field menu, hex" },
        { Route::CaptionMenu, Rgb, "caption menu, rgb" },
        { Route::CaptionMenu, Name, "caption menu, name" },
        { Route::CaptionMenu, Hsl, "caption menu, hsl" },
        { Route::CaptionMenu, Hex, "caption menu, hex" },
    };
    struct Case
    {
        Colour colour;
        const char *name;
        const char *hex, *rgb, *hsl, *colourName;
    };
    // The swatch is 4.8 from chocolate, 8.1 from peru; 33023 3.9 from
    // darkorange, 10.1 from sandybrown (CIEDE2000). The name entry copies the
    // name alone, which a stylesheet accepts, not "near chocolate".
    const Case cases[] = {
        { Colour::Swatch, "swatch", "#E67319", "rgb(230, 115, 25)", "hsl(26, 80%, 50%)", "chocolate" },
        { Colour::SystemColour, "system colour -243", "", "", "", "" },
        { Colour::NotANumber, "33023 then a letter", "#FF8000", "rgb(255, 128, 0)", "hsl(30, 100%, 50%)",
            "darkorange" },
    };
    const auto textOf = [](const Case &c, int form) {
        switch (form) {
        case Name: return c.colourName;
        case Hex: return c.hex;
        case Rgb: return c.rgb;
        default: return c.hsl;
        }
    };
    for (const Case &c : cases)
        for (const Copy &copy : copies)
            QTest::addRow("%s, %s", c.name, copy.name)
                << c.colour << copy.route << copy.form << QString::fromLatin1(textOf(c, copy.form));
}

void TestColourCopy::copies()
{
    QFETCH(Colour, colour);
    QFETCH(Route, route);
    QFETCH(int, form);
    QFETCH(QString, expected);

    setColour(colour);
    if (QTest::currentTestFailed())
        return;
    if (expected.isEmpty())
        expected = expectedText(mCaption, form);
    QVERIFY2(clipboard() != expected, "the clipboard holds the expected text before the copy");

    QString copied;
    const auto arrived = [&](int attempts) {
        return RealProgram::waitFor([&] { return (copied = clipboard()) == expected; }, attempts);
    };
    switch (route) {
    case Route::ColourFieldMenu: openMenuAndChoose(ColourFieldPoint, expected); break;
    case Route::CaptionMenu: openMenuAndChoose(CaptionPoint, expected); break;
    case Route::ShortcutInColourField:
    case Route::ShortcutInLog:
        // A left click gives the control the focus; the key goes to it. Under
        // weston a key sent as the window gets the keyboard back from the
        // clipboard's reader can be lost (seen now and then), so the click and
        // the key are sent once more when nothing came of them; a shortcut
        // that does not work fails both times.
        for (int attempt = 0; attempt < 2; ++attempt) {
            clickToFocus(route == Route::ShortcutInLog ? LogPoint : ColourFieldPoint);
            if (QTest::currentTestFailed())
                return;
            Window::key(QStringLiteral("ctrl+shift+c"));
            if (attempt == 0 && arrived(40))
                break;
        }
        break;
    }
    if (QTest::currentTestFailed())
        return;

    QVERIFY2(arrived(100), qPrintable(QStringLiteral("the clipboard holds \"%1\"").arg(copied)));
    // Nothing the copy does changes the caption.
    QCOMPARE(captionColour(), std::optional<QRgb>(mCaption));
}

// What the program's tooltip says, read as a screen reader reads it: the
// name of a window of the program's with the tooltip's role; empty while none
// shows.
QString TestColourCopy::toolTip() const
{
    for (const AtspiClient::Object &window : mAtspi.children(mProgram))
        if (mAtspi.role(window) == AtspiClient::ToolTip)
            return mAtspi.name(window);
    return {};
}

void TestColourCopy::captionSaysItsName_data()
{
    QTest::addColumn<Colour>("colour");
    // "#RRGGBB, name; " and the contrast line; empty for the system colour,
    // whose colour is the one the screen shows.
    QTest::addColumn<QString>("expected");
    QTest::newRow("swatch") << Colour::Swatch
                            << QStringLiteral(
                                   "#E67319, near chocolate; 3.07:1 on white (fails AA), 6.83:1 on black (AA)");
    QTest::newRow("system colour -243") << Colour::SystemColour << QString();
    QTest::newRow("33023 then a letter")
        << Colour::NotANumber
        << QStringLiteral("#FF8000, near darkorange; 2.52:1 on white (fails AA), 8.34:1 on black (AAA)");
}

void TestColourCopy::captionSaysItsName()
{
    QFETCH(Colour, colour);
    QFETCH(QString, expected);

    setColour(colour);
    if (QTest::currentTestFailed())
        return;
    if (expected.isEmpty())
        expected = hexText(mCaption) + QStringLiteral(", ") + NamedColours::expectedName(mCaption)
            + QStringLiteral("; ") + contrastText(mCaption);

    // The description, as a screen reader reads it with the caption.
    QString said;
    QVERIFY2(RealProgram::waitFor([&] { return (said = mAtspi.description(mCaptionObject)) == expected; }, 100),
        qPrintable(QStringLiteral("the caption is described as \"%1\"").arg(said)));

    // The tooltip, once the pointer rests on the caption of the active
    // window; it goes as the pointer leaves.
    QVERIFY2(toolTip().isEmpty(), "a tooltip shows before the pointer is on the caption");
    clickToFocus(BackgroundPoint);
    mWindow.moveTo(CaptionPoint);
    QString shown;
    QVERIFY2(RealProgram::waitFor([&] { return !(shown = toolTip()).isEmpty(); }, 200),
        qPrintable(
            QStringLiteral("no tooltip; screenshot kept in ") + Window::keepScreenshot(QStringLiteral("no-tip"))));
    QCOMPARE(shown, expected);
    mWindow.moveTo(BackgroundPoint);
    Window::park();
    QVERIFY2(RealProgram::waitFor([&] { return toolTip().isEmpty(); }, 200), "the tooltip stays");
    // Nothing here changes the caption (once the screen no longer shows the
    // tooltip, which may lie over its lower edge).
    QVERIFY(waitForCaption(mCaption));
}

QTEST_MAIN(TestColourCopy)
#include "tst_colourcopy.moc"
