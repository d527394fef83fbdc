// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// Every place in the real window keeps the picture's pointer rules, with real
// pointer events (xdotool) on a real display server, X11 or Wayland: a right
// or a middle press anywhere else, held, blocks nothing (moves over the
// picture go on probing), and a left press there blocks the picture until it
// is released. The context menus of the fields, the memo and the caption open
// on the right button's release, where the pointer then is, never on the press
// (a menu open while the button is held would take the pointer from the
// picture), and they
// are Qt's menus otherwise: keys move through them, an action does its work,
// Escape closes them, and the menu key opens one.
//
// What the probe did is read from the screen: every probed pixel is copied to
// the lower picture at (240 + x, 322 + y). A menu is seen where it covers the
// window: its top-left corner stands at the release point.
//
// Run through tests/with-xvfb (X11), or through tests/with-xvfb and
// tests/with-weston (Wayland); the test itself always runs on the X server
// (`-platform xcb`), the program on the platform that QT_QPA_PLATFORM names.

#include "realprogram.h"

#include <QPalette>

using RealProgram::Window;

// Fails the test with `message` and a screenshot of the whole screen, taken
// only when `condition` does not hold.
#define VERIFY_ON_SCREEN(condition, what, message)                                                                     \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            QFAIL(qPrintable(                                                                                          \
                QStringLiteral(message "; screenshot kept in ") + Window::keepScreenshot(QStringLiteral(what))));      \
    } while (false)

namespace {

enum Button { Left = 1, Middle = 2, Right = 3 };

struct Place
{
    const char *name;
    QPoint press; // where the button goes down
    QPoint release; // where a right or middle button comes up again
    bool hasMenu; // whether Qt gives the place a context menu
};

// A text field: released right of any text the table's moves write into it
// (at most eight digits of the large font), so that the text and its cursor
// stay clear of what is looked at, and inside its frame, which changes colour
// with the focus.
Place field(const char *name, QRect r)
{
    return { name, { r.right() - 19, r.top() + 8 }, { r.right() - 7, r.top() + 10 }, true };
}

// Every place of the window but the picture, as the window's definition lays
// them out (client coordinates).
const std::vector<Place> &places()
{
    static const std::vector<Place> all = {
        field("Edit1", { 612, 34, 121, 32 }),
        field("Edit2", { 612, 70, 121, 32 }),
        field("Edit3", { 613, 105, 120, 32 }),
        field("Edit4", { 648, 144, 50, 21 }),
        field("Edit5", { 648, 166, 50, 21 }),
        field("Edit6", { 648, 188, 50, 21 }),
        field("Edit7", { 648, 210, 50, 21 }),
        field("Edit8", { 504, 226, 80, 21 }),
        field("Edit9", { 504, 250, 80, 21 }),
        field("Edit10", { 504, 274, 80, 21 }),
        { "Memo1", { 150, 350 }, { 170, 380 }, true },
        { "Button1", { 471, 4 }, { 530, 14 }, false },
        // The flag caption, a control of its own, with the menu that copies
        // its colour as text; and one of the six plain captions: a press on
        // any plain caption reaches the window as one on the background does.
        { "Label1", { 478, 88 }, { 560, 100 }, true },
        { "Label2", { 576, 40 }, { 594, 50 }, false },
        { "background", { 300, 260 }, { 320, 290 }, false },
        { "Image2", { 600, 560 }, { 650, 600 }, false },
    };
    return all;
}

// The small square looked at for a menu: from 4 pixels above and left of a
// point to 5 below and right of it. A menu whose corner is at the point
// covers the lower right part and leaves the rest as it was.
constexpr int Reach = 4;
QRect around(QPoint p)
{
    return { p - QPoint(Reach, Reach), QSize(2 * Reach + 2, 2 * Reach + 2) };
}

int changedPixels(const QImage &a, const QImage &b, QRect part)
{
    int changed = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return changed;
}

// Whether `after` shows, against `before` (both grabbed with around()), a
// menu whose top-left corner is at the point. Qt's menus here are framed in a
// line and filled with the fields' own white, so it is the frame that shows:
// what changed starts at the point (a pixel of slack either way) and runs on
// to the right and downward, out of the square.
bool menuCornerAt(const QImage &before, const QImage &after)
{
    if (before.size() != after.size() || before.isNull())
        return false;
    QRect changed;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    const QPoint corner(Reach, Reach);
    return !changed.isEmpty() && (changed.topLeft() - corner).manhattanLength() <= 2
        && changed.bottomRight() == before.rect().bottomRight();
}

} // namespace

class TestPointerRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void everyPlace_data();
    void everyPlace();
    void menuKeysAndActions();

private:
    bool waitForMenuAt(QPoint client, const QImage &before);
    bool waitUntilShows(QRect client, const QImage &expected);
    // Fresh points of the picture for row `row`, not probed before, none white.
    static QPoint freshPoint(int row, int which) { return { 186 + 3 * row, which == 0 ? 50 : 140 }; }

    Window mWindow;
    int mRow = 0;
};

void TestPointerRules::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(mWindow.start());
    VERIFY_ON_SCREEN(mWindow.find(), "no-window", "the picture never showed whole on the screen");
    // Under weston the window is weston's, not an X client's.
    if (Window::onWayland())
        QCOMPARE(
            XDoTool::search({ QStringLiteral("--name"), QStringLiteral("^Tintovar") }), std::optional(QStringList()));
    // The first probe makes the lower picture, white but for what is copied:
    // from here on a pixel not yet probed shows white.
    const QPoint first(5, 220);
    mWindow.moveTo(PictureOrigin + first);
    QVERIFY(mWindow.waitForPixel(TargetOrigin + first, sourceRgb(first)));
    QVERIFY(mWindow.waitForPixel(TargetOrigin + QPoint(400, 20), White));
}

void TestPointerRules::cleanupTestCase()
{
    mWindow.stop();
}

void TestPointerRules::cleanup()
{
    // A failed row may leave a button down or a menu open; the next row
    // starts clean.
    if (!QTest::currentTestFailed())
        return;
    for (const int button : { Left, Middle, Right })
        Window::release(button);
    Window::key(QStringLiteral("Escape"));
    Window::park();
    // Recovery after a failure only: time for the menu to close.
    QTest::qWait(300);
}

bool TestPointerRules::waitForMenuAt(QPoint client, const QImage &before)
{
    QImage after;
    QElapsedTimer clock;
    clock.start();
    do {
        after = mWindow.grab(around(client));
        if (menuCornerAt(before, after))
            return true;
        QTest::qWait(30);
    } while (clock.elapsed() < 10000);
    before.save(QDir::temp().filePath(QStringLiteral("tintovar-menu-before.png")));
    after.save(QDir::temp().filePath(QStringLiteral("tintovar-menu-after.png")));
    qWarning("no menu with its corner at (%d, %d); screenshot kept in %s", client.x(), client.y(),
        qPrintable(Window::keepScreenshot(QStringLiteral("menu"))));
    return false;
}

bool TestPointerRules::waitUntilShows(QRect client, const QImage &expected)
{
    QElapsedTimer clock;
    clock.start();
    do {
        if (mWindow.grab(client) == expected)
            return true;
        QTest::qWait(30);
    } while (clock.elapsed() < 10000);
    qWarning("the screen at (%d, %d) did not come back; screenshot kept in %s", client.x(), client.y(),
        qPrintable(Window::keepScreenshot(QStringLiteral("not-back"))));
    return false;
}

void TestPointerRules::everyPlace_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("button");

    // Right presses first, then middle, then left: a left drag out of a field
    // selects its text, which X11 and Wayland desktops keep as the primary
    // selection, and a middle release on a field pastes that into it.
    for (const auto &[button, name] :
        { std::pair(Right, "right"), std::pair(Middle, "middle"), std::pair(Left, "left") })
        for (int i = 0; i < int(places().size()); ++i)
            QTest::addRow("%s, %s", places()[std::size_t(i)].name, name) << i << int(button);
}

void TestPointerRules::everyPlace()
{
    QFETCH(int, place);
    QFETCH(int, button);
    const Place &at = places()[std::size_t(place)];
    const QPoint probed = freshPoint(mRow, 0), after = freshPoint(mRow, 1);
    ++mRow;
    QVERIFY(sourceRgb(probed) != White && sourceRgb(after) != White);
    QCOMPARE(mWindow.pixel(TargetOrigin + probed), White);

    Window::park();
    const QImage pressCorner = mWindow.grab(around(at.press));
    mWindow.moveTo(at.press);
    Window::press(button);
    // A person's hand takes a while to move: whatever the press brings up
    // is there before the pointer reaches the picture.
    QTest::qWait(100); // pacing only: no check reads the screen before the next event
    mWindow.moveTo(PictureOrigin + probed);
    if (button == Left) {
        // Blocked while held, and released over the picture: the release
        // belongs to the press elsewhere, so the picture hears nothing of it.
        // The next move is probed; input arrives in order, so once its copy
        // shows, a probe of the blocked move would have shown before it.
        Window::release(button);
        mWindow.moveTo(PictureOrigin + after);
        QVERIFY2(mWindow.waitForPixel(TargetOrigin + after, sourceRgb(after)),
            "the picture stayed blocked after the left button's release");
        QCOMPARE(mWindow.pixel(TargetOrigin + probed), White);
        VERIFY_ON_SCREEN(
            !menuCornerAt(pressCorner, mWindow.grab(around(at.press))), "press", "a menu opened on the press");
        return;
    }
    QVERIFY2(mWindow.waitForPixel(TargetOrigin + probed, sourceRgb(probed)),
        "a move over the picture with the button held was not probed");
    // No menu came up on the press, which came before that move.
    VERIFY_ON_SCREEN(!menuCornerAt(pressCorner, mWindow.grab(around(at.press))), "press", "a menu opened on the press");

    const QImage releaseCorner = mWindow.grab(around(at.release));
    mWindow.moveTo(at.release);
    Window::release(button);
    // The pointer out of the way of what is looked at (weston draws it).
    Window::park();
    if (button == Right && at.hasMenu) {
        QVERIFY(waitForMenuAt(at.release, releaseCorner));
        Window::key(QStringLiteral("Escape"));
        QVERIFY(waitUntilShows(around(at.release), releaseCorner));
    }
    // Whatever the release did, the picture hears moves again.
    mWindow.moveTo(PictureOrigin + after);
    QVERIFY(mWindow.waitForPixel(TargetOrigin + after, sourceRgb(after)));
    // Where no menu belongs none opened at the release, which came before
    // that move.
    if (button != Right || !at.hasMenu)
        VERIFY_ON_SCREEN(
            !menuCornerAt(releaseCorner, mWindow.grab(around(at.release))), "release", "a menu opened at the release");
}

void TestPointerRules::menuKeysAndActions()
{
    // The red channel's field, after the probe wrote a number into it.
    const QRect edit8(504, 226, 80, 21);
    const QRect text(edit8.left() + 3, edit8.top() + 3, 30, edit8.height() - 6);
    const QPoint point = field("Edit8", edit8).release;
    const QRgb highlight = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight).rgb() & 0xFFFFFF;
    const auto highlighted = [&] { return RealProgram::countPixels(mWindow.grab(text), highlight); };
    Window::park();
    QTRY_COMPARE_WITH_TIMEOUT(highlighted(), 0, 10000);

    const QImage before = mWindow.grab(around(point));
    mWindow.moveTo(point);
    Window::click(Right);
    Window::park();
    QVERIFY(waitForMenuAt(point, before));
    // Up from no item wraps to the last one, "Select All"; Enter runs it.
    Window::key(QStringLiteral("Up"));
    Window::key(QStringLiteral("Return"));
    QVERIFY(waitUntilShows(around(point), before));
    bool selected = false;
    for (int attempt = 0; attempt < 300 && !selected; ++attempt) {
        selected = highlighted() > 20;
        if (!selected)
            QTest::qWait(30);
    }
    VERIFY_ON_SCREEN(selected, "select-all", "the field's text was not selected");

    // The menu key opens the focused field's menu, from the keyboard.
    const QRect below(edit8.left(), edit8.bottom() + 1, edit8.width(), 60);
    // Pressed once more if nothing opened after 3 s: under weston, a key
    // sent just as the closed menu hands the keyboard back to the window
    // can reach neither (seen once, in a loaded sanitizer run). A menu key
    // that never opens a menu still fails.
    const QImage quiet = mWindow.grab(below);
    bool opened = false;
    for (int press = 0; press < 2 && !opened; ++press) {
        Window::key(QStringLiteral("Menu"));
        for (int attempt = 0; attempt < 100 && !opened; ++attempt) {
            opened = changedPixels(quiet, mWindow.grab(below), quiet.rect()) > quiet.width() * quiet.height() / 4;
            if (!opened)
                QTest::qWait(30);
        }
    }
    VERIFY_ON_SCREEN(opened, "menu-key", "the menu key opened no menu");
    Window::key(QStringLiteral("Escape"));
    QVERIFY(waitUntilShows(below, quiet));
}

QTEST_MAIN(TestPointerRules)
#include "tst_pointerrules.moc"
