// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// Copying the caption's colour as text, in the real program on a real display
// server (X11, or Wayland through weston), with real pointer and key events:
// each action of the colour field's and the caption's context menus, and
// Ctrl+Shift+C with the focus in a field and in the copy log, and what the
// clipboard then holds, read back by another program (xclip on X11, wl-paste
// on Wayland). A menu's entry is found by its text, as a screen reader hears
// the keys move through the menu (tests/atspifocus.h), and the text copied
// must be the one the entry shows. And the caption's colour said by name: the
// menus' entry that copies the name, the caption's tooltip and its accessible
// description, the last two read as a screen reader reads them (AT-SPI), with
// the colour's contrast on white and on black. And the colours taken: copied
// colours listed in the menus' "Recent Colours", newest first, and one chosen
// there with the keys going back into the colour field and the caption.
//
// Three colours: a swatch of the picture, probed with the pointer; a system
// colour, typed as a negative number; and the last colour after a text that
// is not a number (the caption keeps its colour, and so does the copy). The
// swatch's and the typed number's texts are literals. The system colour is
// whatever the palette gives, so its expected texts are made from the
// caption's colour as the screen shows it, by the formulas written out here
// (oklch() and lab() by CSS Color 4's, each figure then allowed one in its
// last digit, as the program may move one to keep the text reading back as
// the colour), and its name by comparing it with every named colour
// (namedcolours.h).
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
#include "atspifocus.h"
#include "namedcolours.h"
#include "realprogram.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>

using RealProgram::Window;

namespace {

enum class Colour { Swatch, SystemColour, NotANumber };
// Where the copy is asked for.
enum class Route { ColourFieldMenu, CaptionMenu, ShortcutInColourField, ShortcutInLog };
// What is copied; a menu's entry for it is found by its text.
enum Form { Name, Hex, Rgb, Hsl, Oklch, Lab };

// A swatch of the picture's colour table: 230, 115, 25 in the bitmap's bytes,
// the colour number 230 + 256 * 115 + 65536 * 25.
constexpr QPoint SwatchPixel(35, 51);
constexpr QRgb SwatchRgb = 0xE67319;
constexpr int SwatchNumber = 1668070;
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

using Vector = std::array<double, 3>;
using Matrix = std::array<Vector, 3>;

Vector times(const Matrix &m, const Vector &v)
{
    Vector out {};
    for (int i = 0; i < 3; ++i)
        out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return out;
}

// CSS Color 4: linear sRGB to XYZ (D65), XYZ to the cone responses, their
// cube roots to Oklab; and the Bradford adaptation from D65 to D50 for lab().
constexpr Matrix LinearSrgbToXyz { { { 506752.0 / 1228815, 87881.0 / 245763, 12673.0 / 70218 },
    { 87098.0 / 409605, 175762.0 / 245763, 12673.0 / 175545 },
    { 7918.0 / 409605, 87881.0 / 737289, 1001167.0 / 1053270 } } };
constexpr Matrix XyzToLms { { { 0.8190224379967030, 0.3619062600528904, -0.1288737815209879 },
    { 0.0329836539323885, 0.9292868615863434, 0.0361446663506424 },
    { 0.0481771893596242, 0.2642395317527308, 0.6335478284694309 } } };
constexpr Matrix LmsToOklab { { { 0.2104542683093140, 0.7936177747023054, -0.0040720430116193 },
    { 1.9779985324311684, -2.4285922420485799, 0.4505937096174110 },
    { 0.0259040424655478, 0.7827717124575296, -0.8086757549230774 } } };
constexpr Matrix D65ToD50 { { { 1.0479297925449969, 0.022946870601609652, -0.05019226628920524 },
    { 0.02962780877005599, 0.9904344267538799, -0.017073799063418826 },
    { -0.009243040646204504, 0.015055191490298152, 0.7518742814281371 } } };

Vector xyzOf(QRgb c)
{
    const auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return times(LinearSrgbToXyz, { linear(qRed(c)), linear(qGreen(c)), linear(qBlue(c)) });
}

// A figure to two decimals, never "-0.00".
QString twoDecimals(double value)
{
    const QString text = QString::number(value, 'f', 2);
    return text == QStringLiteral("-0.00") ? QStringLiteral("0.00") : text;
}

// "oklch(L% C H)": L in per cent to two decimals, C to four, H to two (0
// where C shows as 0).
QString oklchText(QRgb c)
{
    const Vector lms = times(XyzToLms, xyzOf(c));
    const Vector lab = times(LmsToOklab, { std::cbrt(lms[0]), std::cbrt(lms[1]), std::cbrt(lms[2]) });
    const QString chroma = QString::number(std::hypot(lab[1], lab[2]), 'f', 4);
    double hue = std::atan2(lab[2], lab[1]) * 180 / std::numbers::pi;
    hue = hue < 0 ? hue + 360 : hue;
    QString degrees = chroma == QStringLiteral("0.0000") ? QStringLiteral("0.00") : QString::number(hue, 'f', 2);
    if (degrees == QStringLiteral("360.00"))
        degrees = QStringLiteral("0.00");
    return QStringLiteral("oklch(%1% %2 %3)").arg(QString::number(lab[0] * 100, 'f', 2), chroma, degrees);
}

// "lab(L a b)" against CSS's D50 white (x 0.3457, y 0.3585), as the CIE
// defines CIELAB.
QString labText(QRgb c)
{
    const Vector d50 = times(D65ToD50, xyzOf(c));
    const Vector white { 0.3457 / 0.3585, 1.0, (1 - 0.3457 - 0.3585) / 0.3585 };
    constexpr double epsilon = 216.0 / 24389, kappa = 24389.0 / 27;
    Vector f {};
    for (int i = 0; i < 3; ++i) {
        const double t = d50[i] / white[i];
        f[i] = t > epsilon ? std::cbrt(t) : (kappa * t + 16) / 116;
    }
    return QStringLiteral("lab(%1 %2 %3)")
        .arg(twoDecimals(116 * f[1] - 16), twoDecimals(500 * (f[0] - f[1])), twoDecimals(200 * (f[1] - f[2])));
}

QString expectedText(QRgb c, int form)
{
    switch (form) {
    case Name: return NamedColours::expectedNameAlone(c);
    case Hex: return hexText(c);
    case Rgb: return rgbText(c);
    case Hsl: return hslText(c);
    case Oklch: return oklchText(c);
    default: return labText(c);
    }
}

// Whether `copied` is `expected`, an oklch() or lab() text, give or take
// one in the last digit of each figure.
bool withinALastDigit(const QString &copied, const QString &expected)
{
    static const QRegularExpression figures(
        QStringLiteral(R"(^(oklch|lab)\((-?\d+\.\d+)%? (-?\d+\.\d+) (-?\d+\.\d+)\)$)"));
    const QRegularExpressionMatch a = figures.match(copied), b = figures.match(expected);
    if (!a.hasMatch() || !b.hasMatch() || a.captured(1) != b.captured(1))
        return false;
    for (int i = 2; i <= 4; ++i) {
        const QString x = a.captured(i), y = b.captured(i);
        const qsizetype decimals = y.size() - y.indexOf(u'.') - 1;
        if (x.size() - x.indexOf(u'.') - 1 != decimals
            || std::abs(x.toDouble() - y.toDouble()) > std::pow(10.0, -double(decimals)) * 1.001)
            return false;
    }
    return true;
}

// Whether `entry`, the text of a menu's entry, is the one for `form`, which
// copies `expected`: "Copy " and the text, except that the name's entry
// may add " (nearest name)", and that the oklch() and lab() texts of a
// colour worked out from the screen are allowed a last digit either way.
bool isEntryFor(const QString &entry, int form, const QString &expected, bool approximate)
{
    const QString start = QStringLiteral("Copy ");
    if (!entry.startsWith(start))
        return false;
    const QString shown = entry.mid(start.size());
    if (form == Name)
        return shown == expected || shown == expected + QStringLiteral(" (nearest name)");
    if (approximate && (form == Oklch || form == Lab))
        return withinALastDigit(shown, expected);
    return shown == expected;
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
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void copies_data();
    void copies();
    void recentColours();
    void captionSaysItsName_data();
    void captionSaysItsName();

private:
    using Wanted = std::function<bool(const QString &)>;

    static QString clipboard();
    std::optional<QRgb> captionColour() const;
    bool waitForCaption(QRgb colour) const;
    void setColour(Colour colour);
    QRect onScreen(QRect client) const;
    QRect aroundMenu(QPoint at) const;
    void openMenu(QPoint at, QImage *before);
    void waitForMenuGone(QPoint at, const QImage &before, QRect changed = {});
    QString keyToNextEntry(const QString &key);
    QString keyToEntry(const QString &key, const Wanted &wanted, QStringList *passed = nullptr);
    QString openMenuAndChoose(QPoint at, const Wanted &wanted);
    QStringList openRecentColours(QPoint at, QImage *before);
    void copyWithShortcut(QPoint focusAt, const QString &expected);
    bool programActive() const;
    bool waitUntilActive() const;
    void clickToFocus(QPoint at) const;
    QString toolTip() const;

    Window mWindow;
    AtspiClient mAtspi;
    AtspiFocus mFocus;
    AtspiClient::Object mProgram;
    AtspiClient::Object mCaptionObject;
    AtspiClient::Object mColourNumberObject;
    std::optional<Colour> mColour;
    // Under Wayland, the title bar that Qt draws in the window while the
    // window is active (its title and buttons turn grey when it is not).
    QImage mActiveTitle;
    QRgb mCaption = 0;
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
    const auto caption = mAtspi.one(mProgram, AtspiClient::Label, QStringLiteral("Flag Color"));
    QVERIFY2(caption, "no one label named \"Flag Color\"");
    mCaptionObject = *caption;
    const auto field = mAtspi.one(mProgram, AtspiClient::Text, QStringLiteral("Colour number"), 0);
    QVERIFY2(field, "no one field named \"Colour number\"");
    mColourNumberObject = *field;
    // The entries of a menu are heard as the keys move the focus to them.
    QVERIFY2(mFocus.listen(mAtspi.bus()), "the accessibility registry takes no listener for focus events");

    // wl-paste, which has to hold the keyboard to read the clipboard under
    // weston, shows a surface of its own for a moment: the window is
    // inactive, then active again. A key sent meanwhile goes nowhere, and
    // Ctrl+Shift+C sent before Qt has the window active again is no
    // shortcut, so keys wait for the window's title bar to show it active
    // and for the program to say it is. The active title bar is the one
    // that shows once the program says so after a click on its background.
    if (Window::onWayland()) {
        mWindow.moveTo(BackgroundPoint);
        Window::click(1);
        Window::park();
        QVERIFY2(RealProgram::waitFor([&] { return programActive(); }, 200), "the window never became active");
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
    // A failed row may leave a menu, a menu and its submenu, or the error
    // box open; the next row starts over from its colour.
    if (!QTest::currentTestFailed())
        return;
    Window::key(QStringLiteral("Escape"));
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

// The program's own word that one of its windows is active, as a screen
// reader hears it: Qt's idea of the active window, which a window shortcut
// needs, not the compositor's. Qt takes the window as active a round trip
// after the keyboard comes back, and draws the title bar active before that.
bool TestColourCopy::programActive() const
{
    for (const AtspiClient::Object &window : mAtspi.children(mProgram))
        if (mAtspi.inState(window, AtspiClient::Active))
            return true;
    return false;
}

bool TestColourCopy::waitUntilActive() const
{
    if (!Window::onWayland())
        return true;
    const QRect title(0, -TitleHeight, WindowSize.width(), TitleHeight);
    const bool active
        = RealProgram::waitFor([&] { return mWindow.grab(title) == mActiveTitle && programActive(); }, 200);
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

// The part of the client area where the menu opened at `at` shows: it opens
// at the pointer, or flipped to fit on the screen. The client area only: the
// title bar above it changes with the window's activation.
QRect TestColourCopy::aroundMenu(QPoint at) const
{
    return onScreen(QRect(at - QPoint(300, 250), QSize(600, 500)) & QRect(QPoint(0, 0), WindowSize));
}

// A right click at `at`; returns once the menu shows, seen as a large change
// around the point from `before`, the screen there before the click.
void TestColourCopy::openMenu(QPoint at, QImage *before)
{
    Window::park();
    QVERIFY(waitUntilActive());
    *before = mWindow.grab(aroundMenu(at));
    mWindow.moveTo(at);
    Window::click(3);
    // Out of the menu's way, so that no entry is under the pointer.
    Window::park();
    QVERIFY2(RealProgram::waitFor([&] { return changedPixels(*before, mWindow.grab(aroundMenu(at))) > 3000; }, 200),
        qPrintable(Window::keepScreenshot(QStringLiteral("no-menu"))));
}

// Waits until the screen around `at` is back to `before` but for `changed`,
// a part of the client area that the chosen entry changes.
void TestColourCopy::waitForMenuGone(QPoint at, const QImage &before, QRect changed)
{
    const QRect around = aroundMenu(at);
    const QRect skip = changed.translated(-around.topLeft());
    QVERIFY2(RealProgram::waitFor([&] { return changedPixels(before, mWindow.grab(around), skip) < 1000; }, 200),
        qPrintable(Window::keepScreenshot(QStringLiteral("menu-open"))));
}

// Presses `key` in an open menu and returns the text of the entry it moves
// the focus to, as a screen reader hears it; empty when none is heard. Under
// weston a key sent just as a menu opens can reach neither the menu nor the
// window (seen once in a sanitizer run, on the first key after the menu
// showed): a key that brought nothing within 5 s (a loaded machine, a
// sanitizer build) is sent once more. A key that never moves the focus still
// fails.
QString TestColourCopy::keyToNextEntry(const QString &key)
{
    const int before = mFocus.gains();
    Window::key(key);
    if (!RealProgram::waitFor([&] { return mFocus.gains() > before; }, 100)) {
        Window::key(key);
        if (!RealProgram::waitFor([&] { return mFocus.gains() > before; }, 100))
            return {};
    }
    return mAtspi.name(*mFocus.focused());
}

// Presses `key` until the entry `wanted` takes has the focus, at most twice
// round a menu (Qt's menus wrap); its text, or empty. `passed` collects the
// texts of the entries on the way, that one included.
QString TestColourCopy::keyToEntry(const QString &key, const Wanted &wanted, QStringList *passed)
{
    for (int step = 0; step < 40; ++step) {
        const QString entry = keyToNextEntry(key);
        if (entry.isEmpty())
            break;
        if (passed)
            passed->append(entry);
        if (wanted(entry))
            return entry;
    }
    qWarning("no such entry; screenshot kept in %s", qPrintable(Window::keepScreenshot(QStringLiteral("no-entry"))));
    return {};
}

// Opens the menu at `at`, moves up through it to the entry `wanted` takes and
// presses Enter; returns the entry's text, empty when there was none.
QString TestColourCopy::openMenuAndChoose(QPoint at, const Wanted &wanted)
{
    QImage before;
    openMenu(at, &before);
    if (QTest::currentTestFailed())
        return {};
    const QString entry = keyToEntry(QStringLiteral("Up"), wanted);
    if (entry.isEmpty()) {
        Window::key(QStringLiteral("Escape"));
        return {};
    }
    Window::key(QStringLiteral("Return"));
    waitForMenuGone(at, before);
    return entry;
}

// Opens the menu at `at` and its "Recent Colours" with the keys; returns its
// entries' texts from the first to the last (Down until the first comes
// round again) and leaves the focus on the first. The menus stay open.
QStringList TestColourCopy::openRecentColours(QPoint at, QImage *before)
{
    openMenu(at, before);
    if (QTest::currentTestFailed())
        return {};
    const QString recent = QStringLiteral("Recent Colours");
    if (keyToEntry(QStringLiteral("Up"), [&](const QString &entry) { return entry == recent; }).isEmpty())
        return {};
    // Right opens the submenu with its first entry active.
    const QString first = keyToNextEntry(QStringLiteral("Right"));
    if (first.isEmpty()) {
        qWarning("Right opened no submenu; screenshot kept in %s",
            qPrintable(Window::keepScreenshot(QStringLiteral("no-submenu"))));
        return {};
    }
    QStringList entries { first };
    QStringList passed;
    if (keyToEntry(
            QStringLiteral("Down"), [&](const QString &entry) { return entry == first; }, &passed)
            .isEmpty())
        return {};
    entries += passed.mid(0, passed.size() - 1);
    return entries;
}

// Clicks to give the control at `focusAt` the focus, presses Ctrl+Shift+C
// and waits for the clipboard to hold `expected`. Under weston a key sent as
// the window gets the keyboard back from the clipboard's reader can be lost
// (seen now and then, twice in a row once on a loaded machine), so the click
// and the key are sent again when nothing came of them, up to three times; a
// shortcut that does not work fails every time.
void TestColourCopy::copyWithShortcut(QPoint focusAt, const QString &expected)
{
    QString copied;
    const auto arrived = [&](int attempts) {
        return RealProgram::waitFor([&] { return (copied = clipboard()) == expected; }, attempts);
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        clickToFocus(focusAt);
        if (QTest::currentTestFailed())
            return;
        Window::key(QStringLiteral("ctrl+shift+c"));
        if (arrived(attempt < 2 ? 40 : 100))
            return;
    }
    // What the next look at a failure needs: where the keyboard was, as a
    // screen reader last heard it, and the screen.
    const std::optional<AtspiClient::Object> focused = mFocus.focused();
    QFAIL(qPrintable(QStringLiteral("the clipboard holds \"%1\"; the focus was last on \"%2\"; screenshot kept in %3")
                         .arg(copied, focused ? mAtspi.name(*focused) : QStringLiteral("nothing"),
                             Window::keepScreenshot(QStringLiteral("not-copied")))));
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
        { Route::ColourFieldMenu, Oklch, "colour field menu, oklch" },
        { Route::ColourFieldMenu, Hex, "colour field menu, hex" },
        { Route::ColourFieldMenu, Lab, "colour field menu, lab" },
        { Route::CaptionMenu, Rgb, "caption menu, rgb" },
        { Route::CaptionMenu, Name, "caption menu, name" },
        { Route::CaptionMenu, Oklch, "caption menu, oklch" },
        { Route::CaptionMenu, Hsl, "caption menu, hsl" },
        { Route::CaptionMenu, Lab, "caption menu, lab" },
        { Route::CaptionMenu, Hex, "caption menu, hex" },
    };
    struct Case
    {
        Colour colour;
        const char *name;
        const char *hex, *rgb, *hsl, *oklch, *lab, *colourName;
    };
    // The swatch is 4.8 from chocolate, 8.1 from peru; 33023 3.9 from
    // darkorange, 10.1 from sandybrown (CIEDE2000). The name entry copies the
    // name alone, which a stylesheet accepts, not "near chocolate". The
    // oklch() and lab() texts were worked out apart from the program, by CSS
    // Color 4's formulas in double precision.
    const Case cases[] = {
        { Colour::Swatch, "swatch", "#E67319", "rgb(230, 115, 25)", "hsl(26, 80%, 50%)", "oklch(67.79% 0.1684 51.18)",
            "lab(61.62 42.18 64.33)", "chocolate" },
        { Colour::SystemColour, "system colour -243", "", "", "", "", "", "" },
        { Colour::NotANumber, "33023 then a letter", "#FF8000", "rgb(255, 128, 0)", "hsl(30, 100%, 50%)",
            "oklch(73.19% 0.1858 52.98)", "lab(67.82 45.49 74.84)", "darkorange" },
    };
    const auto textOf = [](const Case &c, int form) {
        switch (form) {
        case Name: return c.colourName;
        case Hex: return c.hex;
        case Rgb: return c.rgb;
        case Hsl: return c.hsl;
        case Oklch: return c.oklch;
        default: return c.lab;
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
    // The system colour's oklch() and lab() may differ from the test's own
    // by one in a last digit.
    const bool approximate = expected.isEmpty();
    if (expected.isEmpty())
        expected = expectedText(mCaption, form);
    const QString before = clipboard();
    QVERIFY2(before != expected, "the clipboard holds the expected text before the copy");

    switch (route) {
    case Route::ColourFieldMenu:
    case Route::CaptionMenu: {
        const QString entry = openMenuAndChoose(route == Route::ColourFieldMenu ? ColourFieldPoint : CaptionPoint,
            [&](const QString &text) { return isEntryFor(text, form, expected, approximate); });
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(!entry.isEmpty(), qPrintable(QStringLiteral("no entry copies \"%1\"").arg(expected)));
        // The entry shows the very text it copies (the name's entry aside,
        // which may say that the name is the nearest).
        if (form != Name)
            expected = entry.mid(QStringLiteral("Copy ").size());
        QString copied;
        QVERIFY2(RealProgram::waitFor([&] { return (copied = clipboard()) == expected; }, 100),
            qPrintable(QStringLiteral("the clipboard holds \"%1\"").arg(copied)));
        break;
    }
    case Route::ShortcutInColourField:
    case Route::ShortcutInLog:
        // A left click gives the control the focus; the key goes to it.
        copyWithShortcut(route == Route::ShortcutInLog ? LogPoint : ColourFieldPoint, expected);
        break;
    }
    if (QTest::currentTestFailed())
        return;
    // Nothing the copy does changes the caption.
    QCOMPARE(captionColour(), std::optional<QRgb>(mCaption));
}

// The colours copied are listed in the menus' "Recent Colours", newest
// first, each once; choosing one with the keys writes its colour number into
// the colour field, the caption takes its colour, and it moves to the top.
void TestColourCopy::recentColours()
{
    // Two colours copied in turn, the swatch first, from the menu (a text
    // that the clipboard does not hold yet), then orange with Ctrl+Shift+C.
    // The list may hold the colours that the tests before this one copied.
    setColour(Colour::Swatch);
    if (QTest::currentTestFailed())
        return;
    const QString swatchText = clipboard() == QStringLiteral("rgb(230, 115, 25)") ? QStringLiteral("#E67319")
                                                                                  : QStringLiteral("rgb(230, 115, 25)");
    const QString chosen = openMenuAndChoose(
        ColourFieldPoint, [&](const QString &entry) { return entry == QStringLiteral("Copy ") + swatchText; });
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!chosen.isEmpty());
    QVERIFY(RealProgram::waitFor([&] { return clipboard() == swatchText; }, 100));
    setColour(Colour::NotANumber);
    if (QTest::currentTestFailed())
        return;
    copyWithShortcut(LogPoint, QStringLiteral("#FF8000"));
    if (QTest::currentTestFailed())
        return;
    // The field now holds "33023x", no number: the caption stays orange.
    mColour.reset();

    const QString swatch = QStringLiteral("#E67319, near chocolate");
    const QString orange = QStringLiteral("#FF8000, near darkorange");
    QImage before;
    QStringList entries = openRecentColours(ColourFieldPoint, &before);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(entries.size() >= 2, qPrintable(entries.join(QStringLiteral(" | "))));
    QCOMPARE(entries.mid(0, 2), (QStringList { orange, swatch }));
    QVERIFY(entries.size() <= 12);
    QCOMPARE(QSet<QString>(entries.cbegin(), entries.cend()).size(), entries.size());

    // The swatch chosen: Down from the first entry to it, and Enter.
    QCOMPARE(keyToNextEntry(QStringLiteral("Down")), swatch);
    Window::key(QStringLiteral("Return"));
    QString number;
    QVERIFY2(RealProgram::waitFor(
                 [&] { return (number = mAtspi.text(mColourNumberObject)) == QString::number(SwatchNumber); }, 100),
        qPrintable(QStringLiteral("the colour field reads \"%1\"").arg(number)));
    // The menus close; the caption and the field, which lie side by side,
    // change.
    waitForMenuGone(ColourFieldPoint, before, FlagLabelPlace | ColourFieldPlace);
    QVERIFY(waitForCaption(SwatchRgb));
    mCaption = SwatchRgb;

    // Chosen is taken: the swatch leads the list now, in the caption's menu
    // too.
    entries = openRecentColours(CaptionPoint, &before);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(entries.size() >= 2, qPrintable(entries.join(QStringLiteral(" | "))));
    QCOMPARE(entries.mid(0, 2), (QStringList { swatch, orange }));
    Window::key(QStringLiteral("Escape"));
    Window::key(QStringLiteral("Escape"));
    waitForMenuGone(CaptionPoint, before);
    QVERIFY(waitForCaption(SwatchRgb));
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
