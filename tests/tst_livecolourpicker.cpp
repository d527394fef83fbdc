// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The live pick (colourtools/livecolourpicker.h) on a screen of the test's
// own making, offscreen: what it takes and previews over a sampled square,
// through which monitor's profile, how often it reads a profile, what Shift
// takes, what the magnifier says, and that every way of ending closes it.
// The input is handed to the picker as the picture's reader hands it on.
//
// The desktop: monitor 0 at (0, 0), 1000 × 800, shows columns of black and
// white by turns (black at even x); monitor 1 at (1000, 0), 800 × 600, one
// colour, Teal below; under it, from y 600, a strip no monitor shows, where
// the screen reads as red. Expected colours come from sRGB's formulas and
// the profile's own matrices (tests/profiletruths.h), not from the program.

#include "colourtools/livecolourpicker.h"
#include "platform/platform.h"
#include "profiletruths.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <cmath>
#include <map>
#include <random>

using namespace ProfileTruths;

namespace {

constexpr ColourWord Black = 0x000000;
constexpr ColourWord White = 0xFFFFFF;
// #336699, as a colour word (red in the low byte).
constexpr ColourWord Teal = 0x996633;
constexpr ColourWord Red = 0x0000FF;
const QRect LeftMonitor(0, 0, 1000, 800);
const QRect RightMonitor(1000, 0, 800, 600);

ColourWord screenAt(QPoint p)
{
    if (LeftMonitor.contains(p))
        return p.x() % 2 == 0 ? Black : White;
    if (RightMonitor.contains(p))
        return Teal;
    return Red;
}

class FakeScreen : public Platform
{
public:
    ScreenPick screenPick() const override { return ScreenPick::Live; }
    bool holdInput(QWindow &, bool) const override { return true; }
    std::vector<ScreenMonitor> screenMonitors(const QWindow &) const override
    {
        return { { 0, LeftMonitor }, { 1, RightMonitor } };
    }
    std::optional<ScreenPixels> screenAroundPointer(const QWindow &, int side) const override
    {
        ScreenPixels read { pointer, side, {} };
        const QRect desktop(0, 0, 1800, 800);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const QPoint p = pointer + QPoint(x - side / 2, y - side / 2);
                read.pixels.push_back(desktop.contains(p) ? screenAt(p) : NoPixel);
            }
        return read;
    }
    PublishedProfile monitorProfile(const QWindow &, const ScreenMonitor &monitor, std::size_t) const override
    {
        ++profileReads[monitor.index];
        const auto found = profiles.find(monitor.index);
        return found == profiles.end() ? PublishedProfile {} : found->second;
    }
    bool movePointerBy(QPoint step) const override
    {
        pointer += step;
        return true;
    }

    mutable QPoint pointer { 100, 100 };
    std::map<int, PublishedProfile> profiles;
    mutable std::map<int, int> profileReads;
};

PublishedProfile published(const QByteArray &bytes)
{
    return { PublishedProfile::Kind::Read, std::vector<std::uint8_t>(bytes.begin(), bytes.end()) };
}

// The colour word of linear light per channel, by sRGB's formulas.
ColourWord encoded(const Vector &linear)
{
    return MakeColourWord(EncodeTo8Bits(linear[0]), EncodeTo8Bits(linear[1]), EncodeTo8Bits(linear[2]));
}

double linearOf(int channel)
{
    return Decode(channel / 255.0);
}

// The mean in linear light of the square of `side` around `at` of the pixels
// on a monitor, worked out here.
ColourWord expectedMean(QPoint at, int side)
{
    Vector sum {};
    int counted = 0;
    for (int y = -side / 2; y <= side / 2; ++y)
        for (int x = -side / 2; x <= side / 2; ++x) {
            const QPoint p = at + QPoint(x, y);
            if (!LeftMonitor.contains(p) && !RightMonitor.contains(p))
                continue;
            const ColourWord c = screenAt(p);
            sum[0] += linearOf(ChannelRed(c));
            sum[1] += linearOf(ChannelGreen(c));
            sum[2] += linearOf(ChannelBlue(c));
            ++counted;
        }
    for (double &channel : sum)
        channel /= counted;
    return encoded(sum);
}

QWidget *magnifier()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->accessibleName() == u"Screen magnifier")
            return widget;
    return nullptr;
}

QStringList magnifierLines()
{
    const QWidget *view = magnifier();
    return view ? view->accessibleDescription().split(u'\n') : QStringList();
}

} // namespace

Q_DECLARE_METATYPE(PublishedProfile)

class TestLiveColourPicker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void takesTheMeanInLinearLight_data();
    void takesTheMeanInLinearLight();
    void squareSizesHoldBetweenPicks();
    void convertsThroughTheHotspotsMonitorsProfile();
    void badProfileTakesScreenValues_data();
    void badProfileTakesScreenValues();
    void everyEndClosesTheMagnifier_data();
    void everyEndClosesTheMagnifier();

private:
    void move(QPoint to);
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {});
    void click(Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void resize(int presses);

    std::unique_ptr<FakeScreen> mScreen;
    std::unique_ptr<QWidget> mWindow;
    std::unique_ptr<LiveColourPicker> mPicker;
};

void TestLiveColourPicker::init()
{
    mScreen = std::make_unique<FakeScreen>();
    mWindow = std::make_unique<QWidget>();
    mWindow->resize(200, 100);
    mWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow.get()));
    mPicker = std::make_unique<LiveColourPicker>(*mScreen, mWindow.get());
}

void TestLiveColourPicker::cleanup()
{
    mPicker.reset();
    mWindow.reset();
    mScreen.reset();
}

void TestLiveColourPicker::move(QPoint to)
{
    mScreen->pointer = to;
    QMouseEvent event(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    mPicker->take(&event, PointerInput::Move, PicturePointerState {});
}

void TestLiveColourPicker::key(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    mPicker->take(&event, PointerInput::Key, PicturePointerState {});
}

void TestLiveColourPicker::click(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    PicturePointerState held;
    held.buttons = button;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), button, button, modifiers);
    mPicker->take(&press, PointerInput::Press, held);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), button, Qt::NoButton, modifiers);
    mPicker->take(&release, PointerInput::Release, PicturePointerState {});
}

void TestLiveColourPicker::resize(int presses)
{
    for (int i = 0; i < std::abs(presses); ++i)
        key(presses > 0 ? Qt::Key_Plus : Qt::Key_Minus, Qt::NoModifier,
            presses > 0 ? QStringLiteral("+") : QStringLiteral("-"));
}

void TestLiveColourPicker::takesTheMeanInLinearLight_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("line");
    QTest::newRow("one black pixel") << QPoint(100, 100) << 0 << 1 << QStringLiteral("1 pixel");
    QTest::newRow("one white pixel") << QPoint(101, 100) << 0 << 1 << QStringLiteral("1 pixel");
    // Columns black, white, black: a third of white's light, #AAAAAA
    // as 8 bits would say it, not the encoded mean #555555.
    QTest::newRow("3 × 3 over the columns") << QPoint(100, 100) << 1 << 3 << QStringLiteral("3 \u00D7 3 average");
    QTest::newRow("5 × 5 over the columns") << QPoint(101, 100) << 2 << 5 << QStringLiteral("5 \u00D7 5 average");
    QTest::newRow("31 × 31 over the columns") << QPoint(500, 400) << 15 << 31 << QStringLiteral("31 \u00D7 31 average");
    // Across the two monitors: the left's columns and the right's Teal.
    QTest::newRow("across the monitors' edge") << QPoint(1000, 300) << 3 << 7 << QStringLiteral("7 \u00D7 7 average");
    // The bottom rows lie on no monitor (the screen reads red there).
    QTest::newRow("over the strip no monitor shows")
        << QPoint(1400, 598) << 4 << 9 << QStringLiteral("9 \u00D7 9 average");
    // At the desktop's corner only the on-screen quarter counts.
    QTest::newRow("the desktop's corner") << QPoint(0, 0) << 2 << 5 << QStringLiteral("5 \u00D7 5 average");
}

void TestLiveColourPicker::takesTheMeanInLinearLight()
{
    QFETCH(QPoint, at);
    QFETCH(int, presses);
    QFETCH(int, side);
    QFETCH(QString, line);
    const ColourWord expected = expectedMean(at, side);
    QSignalSpy previewed(mPicker.get(), &ColourPicker::previewed);
    QSignalSpy ended(mPicker.get(), &ColourPicker::ended);
    mPicker->start();
    QVERIFY(mPicker->isPicking());
    resize(presses);
    move(at);
    QVERIFY(!previewed.isEmpty());
    QCOMPARE(previewed.last().at(0).toInt(), expected);
    QCOMPARE(magnifierLines().value(1), line);
    click(Qt::LeftButton);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.at(0).at(0).value<std::optional<std::int32_t>>(), std::optional<std::int32_t>(expected));
}

void TestLiveColourPicker::squareSizesHoldBetweenPicks()
{
    mPicker->start();
    resize(20);
    move({ 100, 100 });
    QCOMPARE(magnifierLines().value(1), QStringLiteral("31 \u00D7 31 average"));
    key(Qt::Key_Escape);
    QVERIFY(!mPicker->isPicking());

    // The next pick starts at the size the last one ended with; = grows it
    // as + does, the keypad's - shrinks it.
    mPicker->start();
    move({ 100, 100 });
    QCOMPARE(magnifierLines().value(1), QStringLiteral("31 \u00D7 31 average"));
    key(Qt::Key_Minus, Qt::KeypadModifier, QStringLiteral("-"));
    QCOMPARE(magnifierLines().value(1), QStringLiteral("29 \u00D7 29 average"));
    key(Qt::Key_Equal, Qt::NoModifier, QStringLiteral("="));
    QCOMPARE(magnifierLines().value(1), QStringLiteral("31 \u00D7 31 average"));
    resize(-20);
    QCOMPARE(magnifierLines().value(1), QStringLiteral("1 pixel"));
    key(Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
    QCOMPARE(magnifierLines().value(1), QStringLiteral("3 \u00D7 3 average"));
}

void TestLiveColourPicker::convertsThroughTheHotspotsMonitorsProfile()
{
    mScreen->profiles[1] = published(MatrixProfile());
    QSignalSpy previewed(mPicker.get(), &ColourPicker::previewed);
    QSignalSpy ended(mPicker.get(), &ColourPicker::ended);
    mPicker->start();
    move({ 100, 100 });
    move({ 102, 100 });
    move({ 104, 100 });
    // Read once for the monitor the pick started on, not on every move; the
    // left monitor has none, so nothing is converted there.
    QCOMPARE(mScreen->profileReads[0], 1);
    QCOMPARE(mScreen->profileReads[1], 0);
    QCOMPARE(previewed.last().at(0).toInt(), Black);
    QCOMPARE(magnifierLines().size(), 2);

    // Onto the right monitor: its profile is read once and applied.
    move({ 1200, 100 });
    move({ 1300, 100 });
    QCOMPARE(mScreen->profileReads[1], 1);
    const ColourWord shown = encoded(WideToLinearSrgb(Teal));
    const ColourWord taken = previewed.last().at(0).toInt();
    QVERIFY2(std::abs(ChannelRed(taken) - ChannelRed(shown)) <= 1
            && std::abs(ChannelGreen(taken) - ChannelGreen(shown)) <= 1
            && std::abs(ChannelBlue(taken) - ChannelBlue(shown)) <= 1,
        qPrintable(QString::number(taken, 16) + u" for " + QString::number(shown, 16)));
    // Teal itself would be #336699: the profile changed it.
    QVERIFY(taken != Teal);
    const QStringList lines = magnifierLines();
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[2], QStringLiteral("sRGB through the monitor's profile"));
    QCOMPARE(lines[3], QStringLiteral("Wide gamut, gamma 1.8"));
    QCOMPARE(lines[4], QStringLiteral("screen #336699"));

    // Shift with the click takes the screen's own values.
    click(Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.at(0).at(0).value<std::optional<std::int32_t>>(), std::optional<std::int32_t>(Teal));

    // A new pick reads the profile again (a colour manager may have changed
    // it); Return takes the converted colour, Shift+Return the screen's.
    mPicker->start();
    QCOMPARE(mScreen->profileReads[1], 2);
    key(Qt::Key_Return);
    QCOMPARE(ended.at(1).at(0).value<std::optional<std::int32_t>>(), std::optional<std::int32_t>(taken));
    mPicker->start();
    key(Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(ended.at(2).at(0).value<std::optional<std::int32_t>>(), std::optional<std::int32_t>(Teal));
}

void TestLiveColourPicker::badProfileTakesScreenValues_data()
{
    QTest::addColumn<PublishedProfile>("profile");
    std::mt19937 random(41);
    QByteArray noise(3000, Qt::Uninitialized);
    for (char &byte : noise)
        byte = char(random());
    QTest::newRow("random bytes") << published(noise);
    QTest::newRow("a header cut short") << published(MatrixProfile().left(100));
    QTest::newRow("zero length") << PublishedProfile { PublishedProfile::Kind::Read, {} };
    Making grey;
    grey.colourSpace = cmsSigGrayData;
    QTest::newRow("a grey profile") << published(MatrixProfile(grey));
    QTest::newRow("larger than 64 MiB") << PublishedProfile { PublishedProfile::Kind::TooLarge, {} };
}

void TestLiveColourPicker::badProfileTakesScreenValues()
{
    QFETCH(PublishedProfile, profile);
    mScreen->profiles[1] = profile;
    QSignalSpy ended(mPicker.get(), &ColourPicker::ended);
    mPicker->start();
    move({ 1200, 100 });
    const QStringList lines = magnifierLines();
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[2], QStringLiteral("the monitor's profile cannot be read: screen values"));
    click(Qt::LeftButton);
    QCOMPARE(ended.at(0).at(0).value<std::optional<std::int32_t>>(), std::optional<std::int32_t>(Teal));
}

void TestLiveColourPicker::everyEndClosesTheMagnifier_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("takes");
    QTest::newRow("left click") << QStringLiteral("left") << true;
    QTest::newRow("Return") << QStringLiteral("Return") << true;
    QTest::newRow("Escape") << QStringLiteral("Escape") << false;
    QTest::newRow("right click") << QStringLiteral("right") << false;
    QTest::newRow("cancelled") << QStringLiteral("cancel") << false;
}

void TestLiveColourPicker::everyEndClosesTheMagnifier()
{
    QFETCH(QString, end);
    QFETCH(bool, takes);
    QSignalSpy ended(mPicker.get(), &ColourPicker::ended);
    mPicker->start();
    move({ 300, 300 });
    QVERIFY(magnifier() && magnifier()->isVisible());
    // The wheel changes the cells, not the pick.
    QWheelEvent wheel(
        QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    mPicker->take(&wheel, PointerInput::Wheel, PicturePointerState {});
    QVERIFY(mPicker->isPicking());
    if (end == u"left")
        click(Qt::LeftButton);
    else if (end == u"right")
        click(Qt::RightButton);
    else if (end == u"Return")
        key(Qt::Key_Return);
    else if (end == u"Escape")
        key(Qt::Key_Escape);
    else
        mPicker->cancel();
    QVERIFY(!mPicker->isPicking());
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.at(0).at(0).value<std::optional<std::int32_t>>().has_value(), takes);
    QVERIFY(!magnifier()->isVisible());
}

QTEST_MAIN(TestLiveColourPicker)
#include "tst_livecolourpicker.moc"
