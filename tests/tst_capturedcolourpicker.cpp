// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The pick on the outputs' copies (colourtools/capturedcolourpicker.h),
// offscreen, on copies of the test's own making: which device pixel a
// pointer at a logical point takes at a whole and a fractional scale, what
// the arrow keys, Enter and the sampled square take, what the magnifier says
// and where it stands, and that every way of ending takes the copies' windows
// away and lets the next pick start.
//
// The desktop (offscreen-two-outputs.json): HEADLESS-1 at (0, 0) and
// HEADLESS-2 at (640, 0), each 640 × 400 logical pixels, Qt's scale 2 on
// both, as Qt 6.4 has it on a Wayland output at 1.5 too. The copies:
// HEADLESS-1 at scale 2 (1280 × 800 device pixels), HEADLESS-2 at 1.5
// (960 × 600). Every device pixel has a colour of its own, worked out from its
// place by colourAt(); expected pixels are found here from the scales, not
// through the program's mapping.

#include "colourtools/capturedcolourpicker.h"
#include "colourtools/capturewindow.h"
#include "platform/platform.h"
#include "profiletruths.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <cmath>

using namespace ProfileTruths;

namespace {

// One output of the test's desktop. Its true scale is not a field: helpers work it out as
// device.width() / logical.width(), 2 for First and 960 / 640 = 1.5 for Second. `index` only
// enters the pixels' colours.
struct Output
{
    const char *name;
    QRect logical;
    QSize device;
    int index;
};
const Output First { "HEADLESS-1", QRect(0, 0, 640, 400), QSize(1280, 800), 0 };
// Starts at the x where First ends, so desktop x 640 is Second's column 0, and First's last column
// lies just left of it.
const Output Second { "HEADLESS-2", QRect(640, 0, 640, 400), QSize(960, 600), 1 };

// Columns of black and white by turns on the first output's even rows, and a
// colour of each pixel's own place elsewhere: one device pixel differs from
// its neighbours.
ColourWord colourAt(const Output &output, QPoint device)
{
    // Black and white neighbours make a pick that is one column off give the opposite colour, and
    // make a mean in linear light differ clearly from a plain mean of the encoded values.
    if (output.index == 0 && device.y() % 2 == 0)
        return device.x() % 2 == 0 ? 0x000000 : 0xFFFFFF;
    // Red and green wrap at 256 and blue carries the column's high part, so the outputs' blues
    // stay apart: 64 to 68 on First, 192 to 195 on Second. Device pixel (1279, 799) of First gives
    // red 255, green 31, blue 68.
    return MakeColourWord(device.x() % 256, device.y() % 256, 64 + 128 * output.index + device.x() / 256);
}

// Builds the copy row by row from the top, so device pixel (x, y) lands at index y * width + x. A
// change to the loops' order would turn every expected colour wrong.
CapturedOutput copyOf(const Output &output)
{
    CapturedOutput copy;
    copy.name = QString::fromLatin1(output.name);
    copy.logical = output.logical;
    copy.device = output.device;
    // The same 2 on both outputs, though Second's sizes say 1.5. A mapping that used this number
    // in place of the sizes would miss on Second.
    copy.wholeScale = 2;
    for (int y = 0; y < output.device.height(); ++y)
        for (int x = 0; x < output.device.width(); ++x)
            copy.pixels.push_back(colourAt(output, QPoint(x, y)));
    return copy;
}

// Stands in for the desktop: it says that picks work on captured copies and hands out the two made
// by copyOf() at once, whatever time it is allowed.
class FakeCopies : public Platform
{
public:
    ScreenPick screenPick() const override { return ScreenPick::Captured; }
    OutputCaptures captureOutputs(std::chrono::milliseconds) const override
    {
        ++copies;
        // A failed capture carries an outcome and a message but no outputs. The message is what
        // aFailedCopySaysWhy() looks for in the refusal.
        if (failWith) {
            OutputCaptures failed;
            failed.outcome = *failWith;
            failed.message = QStringLiteral("The compositor could not copy the output HEADLESS-2.");
            return failed;
        }
        OutputCaptures captured;
        captured.outcome = OutputCaptures::Outcome::Captured;
        captured.outputs.push_back(copyOf(First));
        captured.outputs.push_back(copyOf(Second));
        return captured;
    }

    // While set, each capture fails with this outcome; a test resets it to let the next pick
    // succeed.
    std::optional<OutputCaptures::Outcome> failWith;
    // Counts calls, failed ones too. Mutable because captureOutputs() is const.
    mutable int copies = 0;
};

// The device pixel under the desktop's logical point `at`, by the scale of
// the output's copy.
QPoint devicePixel(const Output &output, QPointF at)
{
    // The width's ratio serves both axes, which holds as long as each output's height has the same
    // ratio: 800 / 400 = 2 and 600 / 400 = 1.5.
    const double scale = double(output.device.width()) / output.logical.width();
    const QPointF offset = at - QPointF(output.logical.topLeft());
    // Scale first, then floor. On Second, (651.5, 20.5) is offset (11.5, 20.5), then (17.25,
    // 30.75), so device pixel (17, 30); flooring the offset first would give (16, 30).
    return { int(std::floor(offset.x() * scale)), int(std::floor(offset.y() * scale)) };
}

// The mean in linear light of the square of `side` around `centre` of the
// output's pixels, worked out here.
ColourWord expectedMean(const Output &output, QPoint centre, int side)
{
    double sum[3] {};
    int counted = 0;
    // `side` must be odd. Integer division cuts towards zero, so 7 runs from -3 to 3, seven steps;
    // an even side would cover one pixel more than asked.
    for (int y = -side / 2; y <= side / 2; ++y)
        for (int x = -side / 2; x <= side / 2; ++x) {
            const QPoint p = centre + QPoint(x, y);
            // Pixels off the output are left out of the sum and of the count. A 7 × 7 square
            // around (0, 0) keeps offsets 0 to 3 on each axis, so 16 pixels of 49. With the centre
            // on the output, the count is at least 1.
            if (!QRect(QPoint(0, 0), output.device).contains(p))
                continue;
            const ColourWord c = colourAt(output, p);
            sum[0] += Decode(ChannelRed(c) / 255.0);
            sum[1] += Decode(ChannelGreen(c) / 255.0);
            sum[2] += Decode(ChannelBlue(c) / 255.0);
            ++counted;
        }
    return MakeColourWord(
        EncodeTo8Bits(sum[0] / counted), EncodeTo8Bits(sum[1] / counted), EncodeTo8Bits(sum[2] / counted));
}

// Finds the output's copy among the visible top-level windows by its accessible name. Returns null
// when the pick has ended, since a hidden window waiting to be deleted is passed over.
CaptureWindow *windowOf(const Output &output)
{
    const QString title = CaptureWindow::titleFor(QString::fromLatin1(output.name));
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->accessibleName() == title)
            return qobject_cast<CaptureWindow *>(widget);
    return nullptr;
}

int visibleCopies()
{
    int shown = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        shown += widget->isVisible() && qobject_cast<CaptureWindow *>(widget) ? 1 : 0;
    return shown;
}

// Counts hidden windows as well, unlike visibleCopies(). A window under deferred deletion is still
// counted here until its DeferredDelete event is delivered.
int allCopies()
{
    int made = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        made += qobject_cast<CaptureWindow *>(widget) ? 1 : 0;
    return made;
}

// The form in which the magnifier's description starts. Each channel is padded to two digits:
// device pixel (21, 41) of First, with red 21, green 41 and blue 64, reads #152940.
QString hexOf(ColourWord colour)
{
    return QStringLiteral("#%1%2%3")
        .arg(ChannelRed(colour), 2, 16, QLatin1Char('0'))
        .arg(ChannelGreen(colour), 2, 16, QLatin1Char('0'))
        .arg(ChannelBlue(colour), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace

class TestCapturedColourPicker : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void takesTheDevicePixelUnderThePointer_data();
    void takesTheDevicePixelUnderThePointer();
    void arrowsStepThroughTheCopy_data();
    void arrowsStepThroughTheCopy();
    void takesTheMeanOfTheSquare_data();
    void takesTheMeanOfTheSquare();
    void magnifierStandsBesideTheShownPixels();
    void everyEndTakesTheCopiesAway_data();
    void everyEndTakesTheCopiesAway();
    void aFailedCopySaysWhy();
    void anOutputGoneEndsThePick();

private:
    // The checks in start(), move() and click() return only from the helper when they fail. The
    // test is then marked as failed, but its next lines still run.
    void start();
    void move(const Output &output, QPointF desktop);
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void click(const Output &output, QPointF desktop, Qt::MouseButton button);

    // The picker is made with a reference to this platform and a pointer to the window, so both
    // have to outlive it; cleanup() resets them in that order.
    std::unique_ptr<FakeCopies> mPlatform;
    std::unique_ptr<QWidget> mWindow;
    std::unique_ptr<CapturedColourPicker> mPicker;
    // One entry for each pick that ended, whose first argument is the colour taken, or an empty
    // optional when none was.
    std::unique_ptr<QSignalSpy> mEnded;
    std::unique_ptr<QSignalSpy> mRefused;
};

void TestCapturedColourPicker::init()
{
    // The expected places hold only on the two-screen desktop. When this check fails in init(), Qt
    // Test does not run the test function.
    QCOMPARE(QGuiApplication::screens().size(), 2);
    mPlatform = std::make_unique<FakeCopies>();
    mWindow = std::make_unique<QWidget>();
    mWindow->show();
    mPicker = std::make_unique<CapturedColourPicker>(*mPlatform, mWindow.get());
    mEnded = std::make_unique<QSignalSpy>(mPicker.get(), &ColourPicker::ended);
    mRefused = std::make_unique<QSignalSpy>(mPicker.get(), &ColourPicker::refused);
}

void TestCapturedColourPicker::cleanup()
{
    // The spies go before the picker they listen to, and the picker before the window and the
    // platform it was made with.
    mEnded.reset();
    mRefused.reset();
    mPicker.reset();
    mWindow.reset();
    mPlatform.reset();
    // Delivers pending deletions now, so that windows left over from this test are not counted by
    // allCopies() in the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestCapturedColourPicker::start()
{
    // The pick has to be up when this call returns: both checks below run without a turn of the
    // event loop.
    mPicker->start();
    QVERIFY(mPicker->isPicking());
    QCOMPARE(visibleCopies(), 2);
}

void TestCapturedColourPicker::move(const Output &output, QPointF desktop)
{
    CaptureWindow *window = windowOf(output);
    QVERIFY(window);
    // To the native window, as the platform hands it over, so that Qt's
    // own way to the widget is taken.
    const QPointF local = desktop - QPointF(output.logical.topLeft());
    // The position is given three ways: in the window and in its scene, both counted from the
    // output's corner, and on the desktop. This takes the copy's window to cover its output from
    // the top-left corner.
    QMouseEvent moved(QEvent::MouseMove, local, local, desktop, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window->windowHandle(), &moved);
}

void TestCapturedColourPicker::key(int key, Qt::KeyboardModifiers modifiers)
{
    // Keys go to the first output's copy even when the pointer was last over the second, so the
    // pick must act on its hotspot whichever of its windows gets the key. With no copy showing,
    // they go to the main window.
    QWidget *window = windowOf(First) ? static_cast<QWidget *>(windowOf(First)) : mWindow.get();
    QTest::keyClick(window, Qt::Key(key), modifiers);
}

void TestCapturedColourPicker::click(const Output &output, QPointF desktop, Qt::MouseButton button)
{
    CaptureWindow *window = windowOf(output);
    QVERIFY(window);
    const QPointF local = desktop - QPointF(output.logical.topLeft());
    QMouseEvent pressed(QEvent::MouseButtonPress, local, local, desktop, button, button, Qt::NoModifier);
    QApplication::sendEvent(window->windowHandle(), &pressed);
    // On a release, `buttons` holds what is still down, so nothing. `window` is used again after
    // the press, so a copy's window must not be destroyed within the press, even if that ends the
    // pick.
    QMouseEvent released(QEvent::MouseButtonRelease, local, local, desktop, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window->windowHandle(), &released);
}

void TestCapturedColourPicker::takesTheDevicePixelUnderThePointer_data()
{
    QTest::addColumn<int>("output");
    QTest::addColumn<QPointF>("at");
    QTest::newRow("scale 2, a whole point") << 0 << QPointF(10, 20);
    // Device (21, 41.5), floored to (21, 41). Reading whole logical pixels would give (20, 40), a
    // black pixel of an even row.
    QTest::newRow("scale 2, the second half of a logical pixel") << 0 << QPointF(10.5, 20.75);
    QTest::newRow("scale 2, the last pixel") << 0 << QPointF(639.9, 399.9);
    // 1.5: logical 11 into the output is device 16.5, 11.5 is 17.25.
    QTest::newRow("scale 1.5, a whole point") << 1 << QPointF(651, 20);
    QTest::newRow("scale 1.5, between whole points") << 1 << QPointF(651.5, 20.5);
    // Offset (12.34, 21.67) times 1.5 is (18.51, 32.505), so device pixel (18, 32). From the whole
    // logical pixel 21 the row would be 31.
    QTest::newRow("scale 1.5, a third into a logical pixel") << 1 << QPointF(652.34, 21.67);
    QTest::newRow("scale 1.5, the first pixel") << 1 << QPointF(640, 0);
}

void TestCapturedColourPicker::takesTheDevicePixelUnderThePointer()
{
    QFETCH(int, output);
    QFETCH(QPointF, at);
    const Output &on = output == 0 ? First : Second;
    start();
    move(on, at);
    const ColourWord expected = colourAt(on, devicePixel(on, at));
    // The description's first line is the colour, a comma and more text, so the part before the
    // comma is compared. The magnifier and the click that follows must agree on one pixel.
    QCOMPARE(windowOf(on)->magnifier()->accessibleDescription().section(u',', 0, 0), hexOf(expected));
    click(on, at, Qt::LeftButton);
    QCOMPARE(mEnded->size(), 1);
    QCOMPARE(mEnded->at(0).at(0).value<std::optional<std::int32_t>>(), std::optional<std::int32_t>(expected));
    // Moving and clicking read the copy made when the pick started; neither asks the platform for
    // another.
    QCOMPARE(mPlatform->copies, 1);
}

void TestCapturedColourPicker::arrowsStepThroughTheCopy_data()
{
    QTest::addColumn<int>("output");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QPoint>("step");
    // From device (20, 40) to (23, 40), on a striped row: black at the start, white three columns
    // on. Steps are device pixels, not logical ones, which would end on column 26.
    QTest::newRow("right thrice at 2") << 0 << QPointF(10, 20)
                                       << QList<int> { Qt::Key_Right, Qt::Key_Right, Qt::Key_Right } << false
                                       << QPoint(3, 0);
    QTest::newRow("up and left at 1.5") << 1 << QPointF(720.5, 100.5)
                                        << QList<int> { Qt::Key_Up, Qt::Key_Left, Qt::Key_Left } << false
                                        << QPoint(-2, -1);
    QTest::newRow("down by ten at 1.5") << 1 << QPointF(720, 100) << QList<int> { Qt::Key_Down } << true
                                        << QPoint(0, 10);
    // Held on the output: the copy of the other output is another picture.
    QTest::newRow("held at the right edge at 2")
        << 0 << QPointF(638, 50) << QList<int> { Qt::Key_Right } << true << QPoint(1279 - 1276, 0);
    // The pointer is on device row 3. Shift asks for ten rows up, to -7, and the hotspot stays at
    // row 0, so the step is -3.
    QTest::newRow("held at the top at 1.5")
        << 1 << QPointF(650, 2) << QList<int> { Qt::Key_Up } << true << QPoint(0, -3);
}

void TestCapturedColourPicker::arrowsStepThroughTheCopy()
{
    QFETCH(int, output);
    QFETCH(QPointF, at);
    QFETCH(QList<int>, keys);
    QFETCH(bool, shift);
    QFETCH(QPoint, step);
    const Output &on = output == 0 ? First : Second;
    start();
    move(on, at);
    for (int pressed : keys)
        key(pressed, shift ? Qt::ShiftModifier : Qt::NoModifier);
    // Arrows move the hotspot without ending the pick; only Return below takes the colour.
    QCOMPARE(mEnded->size(), 0);
    key(Qt::Key_Return);
    QCOMPARE(mEnded->size(), 1);
    const ColourWord expected = colourAt(on, devicePixel(on, at) + step);
    QCOMPARE(mEnded->at(0).at(0).value<std::optional<std::int32_t>>(), std::optional<std::int32_t>(expected));
}

void TestCapturedColourPicker::takesTheMeanOfTheSquare_data()
{
    QTest::addColumn<int>("output");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<int>("grow");
    QTest::addColumn<int>("side");
    QTest::newRow("3 × 3 over the columns at 2") << 0 << QPointF(50, 50) << 1 << 3;
    QTest::newRow("5 × 5 over the columns at 2") << 0 << QPointF(50.5, 50) << 2 << 5;
    QTest::newRow("5 × 5 at 1.5") << 1 << QPointF(720.5, 60) << 2 << 5;
    // Each press adds 2 to the side, so 15 presses reach 31 and the other five must change
    // nothing.
    QTest::newRow("31 × 31, the largest") << 0 << QPointF(100, 100) << 20 << 31;
    // Only the output's own pixels count, at its edges.
    QTest::newRow("7 × 7 in the corner at 2") << 0 << QPointF(0, 0) << 3 << 7;
    // Device pixel (0, 150). The three columns to its left would belong to the first output, so 4
    // × 7 = 28 pixels of this one are averaged.
    QTest::newRow("7 × 7 at the outputs' edge at 1.5") << 1 << QPointF(640.2, 100) << 3 << 7;
}

void TestCapturedColourPicker::takesTheMeanOfTheSquare()
{
    QFETCH(int, output);
    QFETCH(QPointF, at);
    QFETCH(int, grow);
    QFETCH(int, side);
    const Output &on = output == 0 ? First : Second;
    start();
    move(on, at);
    // Alternates the two keys, since both have to grow the square.
    for (int i = 0; i < grow; ++i)
        key(i % 2 == 0 ? Qt::Key_Plus : Qt::Key_Equal);
    const QStringList lines = windowOf(on)->magnifier()->accessibleDescription().split(u'\n');
    QCOMPARE(lines.value(1), QStringLiteral("%1 \u00D7 %1 average").arg(side));
    const ColourWord expected = expectedMean(on, devicePixel(on, at), side);
    QCOMPARE(lines.value(0).section(u',', 0, 0), hexOf(expected));
    click(on, at, Qt::LeftButton);
    QCOMPARE(mEnded->at(0).at(0).value<std::optional<std::int32_t>>(), std::optional<std::int32_t>(expected));

    // The size holds for the next pick, and - takes it back down.
    start();
    move(on, at);
    QCOMPARE(windowOf(on)->magnifier()->accessibleDescription().split(u'\n').value(1), lines.value(1));
    // More presses than the 15 needed from the largest side: the square must stop at one pixel and
    // not go below.
    for (int i = 0; i < 20; ++i)
        key(Qt::Key_Minus);
    QCOMPARE(windowOf(on)->magnifier()->accessibleDescription().split(u'\n').value(1), QStringLiteral("1 pixel"));
    key(Qt::Key_Return);
    QCOMPARE(mEnded->at(1).at(0).value<std::optional<std::int32_t>>(),
        std::optional<std::int32_t>(colourAt(on, devicePixel(on, at))));
}

void TestCapturedColourPicker::magnifierStandsBesideTheShownPixels()
{
    start();
    // Near each corner the magnifier has to change sides to stay within the window; the last
    // point, in the middle, leaves room all round.
    const QList<QPointF> points { { 10, 10 }, { 630, 10 }, { 10, 390 }, { 630, 390 }, { 320, 200 } };
    for (const Output *on : { &First, &Second }) {
        for (QPointF point : points) {
            const QPointF at = point + QPointF(on->logical.topLeft());
            move(*on, at);
            CaptureWindow *window = windowOf(*on);
            const QWidget *view = window->magnifier();
            QVERIFY(view && view->isVisible());
            // The pixels it shows, in logical pixels: across cells of the
            // copy around the hotspot.
            const int across = ScreenMagnifier::PixelsAcross(ScreenMagnifier::FirstCell, 1);
            const double scale = double(on->device.width()) / on->logical.width();
            const QPoint hot = devicePixel(*on, at);
            // In the window's own coordinates, as `hot` counts from the output's corner. If
            // `across` were 21, hotspot (640, 400) at scale 2 would show logical x from (640 - 10)
            // / 2 = 315 to 325.5. Near an edge the rectangle may reach past the window.
            const QRectF shown(
                (hot.x() - across / 2) / scale, (hot.y() - across / 2) / scale, across / scale, across / scale);
            QVERIFY2(!QRectF(view->geometry()).intersects(shown),
                qPrintable(QStringLiteral("%1 at %2,%3").arg(QString::fromLatin1(on->name)).arg(at.x()).arg(at.y())));
            QVERIFY(window->rect().contains(view->geometry()));
            // The other output's window shows none.
            const CaptureWindow *other = windowOf(on == &First ? Second : First);
            // While First is visited, Second's window may not have made a magnifier yet, so null
            // is accepted; once the pointer is on Second, First's must be hidden.
            QVERIFY(!other->magnifier() || !other->magnifier()->isVisible());
        }
    }
}

void TestCapturedColourPicker::everyEndTakesTheCopiesAway_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("takes");
    QTest::newRow("a click") << QStringLiteral("click") << true;
    QTest::newRow("Enter") << QStringLiteral("enter") << true;
    QTest::newRow("Escape") << QStringLiteral("escape") << false;
    QTest::newRow("the right button") << QStringLiteral("right") << false;
    QTest::newRow("the compositor closes a copy") << QStringLiteral("close") << false;
    QTest::newRow("a modal box") << QStringLiteral("modal") << false;
    QTest::newRow("cancelled") << QStringLiteral("cancel") << false;
}

void TestCapturedColourPicker::everyEndTakesTheCopiesAway()
{
    QFETCH(QString, how);
    QFETCH(bool, takes);
    int fired = 0;
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), mWindow.get());
    // Application-wide, so it would fire on an Escape that the pick let through, whichever window
    // had the focus.
    shortcut->setContext(Qt::ApplicationShortcut);
    connect(shortcut, &QShortcut::activated, this, [&fired] { ++fired; });
    const QPointF at(720, 50);
    // Device pixel (120, 75) of Second: red 120, green 75, blue 192.
    const ColourWord under = colourAt(Second, devicePixel(Second, at));

    // The second round shows that a pick can start again after each way of ending, with the same
    // picker.
    for (int round = 0; round < 2; ++round) {
        start();
        move(Second, at);
        if (how == u"click")
            click(Second, at, Qt::LeftButton);
        else if (how == u"enter")
            key(Qt::Key_Enter);
        else if (how == u"escape")
            key(Qt::Key_Escape);
        else if (how == u"right")
            click(Second, at, Qt::RightButton);
        else if (how == u"close")
            windowOf(Second)->close();
        else if (how == u"modal") {
            // The box being shown must be enough to end the pick. It is destroyed at the end of
            // this block, so the next round starts with no modal window in the way.
            QDialog box;
            box.setModal(true);
            box.show();
            QCoreApplication::processEvents();
        } else
            mPicker->cancel();
        // Exactly one signal for each pick, also when no colour was taken.
        QCOMPARE(mEnded->size(), round + 1);
        const auto taken = mEnded->at(round).at(0).value<std::optional<std::int32_t>>();
        QCOMPARE(taken, takes ? std::optional<std::int32_t>(under) : std::nullopt);
        QVERIFY(!mPicker->isPicking());
        // Nothing shows a copy any more, and once the event loop has run on
        // nothing of them is left.
        QCOMPARE(visibleCopies(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(allCopies(), 0);
        // A pick that the user or the desktop ends this way is no refusal, so no message may come
        // with it.
        QCOMPARE(mRefused->size(), 0);
    }
    // Escape was the pick's, never the window's shortcut.
    QCOMPARE(fired, 0);
    QCOMPARE(mPlatform->copies, 2);
}

void TestCapturedColourPicker::aFailedCopySaysWhy()
{
    mPlatform->failWith = OutputCaptures::Outcome::Failed;
    mPicker->start();
    QVERIFY(!mPicker->isPicking());
    QCOMPARE(allCopies(), 0);
    QCOMPARE(mRefused->size(), 1);
    // The refusal is a fixed opening sentence followed by the platform's own message.
    QCOMPARE(mRefused->at(0).at(0).toString(),
        QStringLiteral("Cannot pick from the screen. The compositor could not copy the output HEADLESS-2."));
    // The next pick copies afresh.
    mPlatform->failWith.reset();
    start();
    move(First, QPointF(5, 5));
    key(Qt::Key_Return);
    // Only the second pick is counted: a start that failed must not report an end, as no pick had
    // begun.
    QCOMPARE(mEnded->size(), 1);
    QCOMPARE(mPlatform->copies, 2);
}

void TestCapturedColourPicker::anOutputGoneEndsThePick()
{
    // The order the two are told in, and what the copies' windows are then.
    QStringList told;
    connect(mPicker.get(), &ColourPicker::ended, this, [&told](std::optional<std::int32_t> colour) {
        // Counts the windows at the moment of the signal, so that a listener that opens a message
        // never finds a copy still covering the screen.
        told << QStringLiteral("ended %1 with %2 shown").arg(colour ? 1 : 0).arg(visibleCopies());
    });
    connect(mPicker.get(), &ColourPicker::refused, this, [&told](const QString &why) {
        told << QStringLiteral("refused with %1 shown: %2").arg(visibleCopies()).arg(why);
    });
    start();
    move(Second, QPointF(700, 50));
    // As Qt tells a screen's going (offscreen, none can really go): a
    // screen that shows no copy changes nothing.
    Q_EMIT qGuiApp->screenRemoved(nullptr);
    QVERIFY(mPicker->isPicking());
    // Takes the screens to be listed in the outputs' order, so that index 1 is HEADLESS-2, the
    // name expected in the message.
    Q_EMIT qGuiApp->screenRemoved(QGuiApplication::screens().at(1));
    QVERIFY(!mPicker->isPicking());
    QCOMPARE(told,
        QStringList({ QStringLiteral("ended 0 with 0 shown"),
            QStringLiteral("refused with 0 shown: The output HEADLESS-2 went away during the pick: no colour was "
                           "taken.") }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(allCopies(), 0);
    // The next pick copies afresh and takes.
    start();
    move(First, QPointF(5, 5));
    key(Qt::Key_Return);
    QCOMPARE(mEnded->size(), 2);
    // Device pixel (10, 10) lies on a striped row and is black, so the value is 0: a colour taken,
    // which the optional keeps apart from none.
    QCOMPARE(mEnded->at(1).at(0).value<std::optional<std::int32_t>>(),
        std::optional<std::int32_t>(colourAt(First, devicePixel(First, QPointF(5, 5)))));
}

QTEST_MAIN(TestCapturedColourPicker)
#include "tst_capturedcolourpicker.moc"
