// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The window under a real X11 window manager, as X11 users run it: placed
// centred with the frame the manager draws, its client area fixed whatever
// the manager is asked, iconified and restored without being shown anew,
// focus and Tab on first activation, the error box modal over it, and the
// manager's close (WM_DELETE_WINDOW) ending the program, or waiting for the
// end of a copy sweep.
//
// Run through tests/with-wm openbox|icewm|fluxbox inside tests/with-xvfb (a 1920 ×
// 1080 screen), or inside tests/with-xorg-dummy --monitors=2400x1200,1400x1100
// for the placement on two monitors of different scales. WITH_WM names the
// manager; the frame each one draws (Debian 12's packaged defaults) was read
// once off the manager and is written below as literals.

#include "realprogram.h"
#include "shownform.h"

#include "app/tform1_testaccess.h"
#include "handlers/copysweep.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// What each manager draws and where the window must then stand, in X pixels.
// Centred by the rule left = (desktop width − outer width) div 2, top =
// (desktop height − outer height) div 2, the outer size being the client area
// (733 × 617 logical pixels) with the frame.
struct Manager
{
    QString name;
    QMargins frame; // _NET_FRAME_EXTENTS: left, top, right, bottom
    // One monitor of 1920 × 1080: the frame's top-left corner, the client's.
    QPoint frameOnOne;
    QPoint clientOnOne;
    // 2400 × 1200 at 1.25 beside 1400 × 1100 at 1.75: the window is on the
    // first, 916 × 771 X pixels (733 × 617 × 1.25, rounded), on a desktop of
    // 3800 × 1200.
    QPoint frameOnTwo;
    QPoint clientOnTwo;
};

// openbox: (1920 − 735) div 2 = 592, (1080 − 638) div 2 = 221;
// (3800 − 918) div 2 = 1441, (1200 − 792) div 2 = 204.
// icewm: (1920 − 743) div 2 = 588, (1080 − 646) div 2 = 217;
// (3800 − 926) div 2 = 1437, (1200 − 800) div 2 = 200.
// fluxbox draws a frame of openbox's widths, so it stands where openbox's
// does; it lists _NET_REQUEST_FRAME_EXTENTS as supported but never answers
// it, so the frame is known only once the manager has framed the window.
const std::vector<Manager> &managers()
{
    static const std::vector<Manager> known {
        { QStringLiteral("openbox"), QMargins(1, 20, 1, 1), { 592, 221 }, { 593, 241 }, { 1441, 204 }, { 1442, 224 } },
        { QStringLiteral("icewm"), QMargins(5, 24, 5, 5), { 588, 217 }, { 593, 241 }, { 1437, 200 }, { 1442, 224 } },
        { QStringLiteral("fluxbox"), QMargins(1, 20, 1, 1), { 592, 221 }, { 593, 241 }, { 1441, 204 }, { 1442, 224 } },
    };
    return known;
}

const Manager *runningManager()
{
    const QString name = qEnvironmentVariable("WITH_WM");
    for (const Manager &each : managers())
        if (each.name == name)
            return &each;
    return nullptr;
}

bool onTwoMonitors()
{
    return qEnvironmentVariableIsSet("WITH_XORG_MONITORS");
}

// The X server as the manager sees it, through the test's own connection.
xcb_connection_t *connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> Owned<Reply> owned(Reply *reply)
{
    return { reply, &std::free };
}

xcb_atom_t atom(const char *name)
{
    const auto reply = owned(xcb_intern_atom_reply(
        connection(), xcb_intern_atom(connection(), 0, std::uint16_t(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<std::uint32_t> values32(WId window, const char *property, xcb_atom_t type)
{
    const auto reply = owned(xcb_get_property_reply(
        connection(), xcb_get_property(connection(), 0, xcb_window_t(window), atom(property), type, 0, 1024), nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto *data = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    return { data, data + xcb_get_property_value_length(reply.get()) / 4 };
}

// The client area on the screen, in X pixels.
QRect clientOnScreen(WId window)
{
    const auto id = xcb_window_t(window);
    const auto tree = owned(xcb_query_tree_reply(connection(), xcb_query_tree(connection(), id), nullptr));
    const auto geometry = owned(xcb_get_geometry_reply(connection(), xcb_get_geometry(connection(), id), nullptr));
    if (!tree || !geometry)
        return {};
    const auto at = owned(xcb_translate_coordinates_reply(
        connection(), xcb_translate_coordinates(connection(), id, tree->root, 0, 0), nullptr));
    if (!at)
        return {};
    return { at->dst_x, at->dst_y, geometry->width, geometry->height };
}

// The manager's frame window around the client (the root's child that holds
// it), its outer rectangle with its X border.
QRect frameOnScreen(WId window)
{
    auto id = xcb_window_t(window);
    for (;;) {
        const auto tree = owned(xcb_query_tree_reply(connection(), xcb_query_tree(connection(), id), nullptr));
        if (!tree || tree->parent == XCB_WINDOW_NONE)
            return {};
        if (tree->parent == tree->root)
            break;
        id = tree->parent;
    }
    const auto geometry = owned(xcb_get_geometry_reply(connection(), xcb_get_geometry(connection(), id), nullptr));
    if (!geometry)
        return {};
    const int border = geometry->border_width;
    return { geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border };
}

bool hasState(WId window, const char *state)
{
    const std::vector<std::uint32_t> states = values32(window, "_NET_WM_STATE", XCB_ATOM_ATOM);
    return std::find(states.begin(), states.end(), atom(state)) != states.end();
}

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Asks the manager, as its buttons and menus do (wmctrl: _NET_WM_STATE,
// _NET_CLOSE_WINDOW, _NET_ACTIVE_WINDOW to the root window): `option` is
// wmctrl's, the window the last word.
bool wmctrl(WId window, const QString &option)
{
    return run(
        QStringLiteral("wmctrl"), { QStringLiteral("-i"), option, QStringLiteral("0x") + QString::number(window, 16) });
}
bool wmctrlState(WId window, const QString &change)
{
    return run(QStringLiteral("wmctrl"),
        { QStringLiteral("-i"), QStringLiteral("-r"), QStringLiteral("0x") + QString::number(window, 16),
            QStringLiteral("-b"), change });
}

// Asks the server every 10 ms, for at most 10 s, until `holds` is true,
// without handling any of the program's own events (the copy sweep's test
// asks from inside the sweep, where nothing else may run).
template <typename Holds> bool serverShows(Holds holds)
{
    QElapsedTimer clock;
    clock.start();
    while (!holds()) {
        if (clock.elapsed() > 10000)
            return false;
        QThread::msleep(10);
    }
    return true;
}

// The manager handles its requests in order: once it has set "above" on the
// window, it has handled every request sent before. Takes it off again.
bool managerCaughtUp(WId window)
{
    if (!wmctrlState(window, QStringLiteral("toggle,above")))
        return false;
    const bool above = serverShows([&] { return hasState(window, "_NET_WM_STATE_ABOVE"); });
    return wmctrlState(window, QStringLiteral("toggle,above")) && above
        && serverShows([&] { return !hasState(window, "_NET_WM_STATE_ABOVE"); });
}

QString describe(QPoint p)
{
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
}

} // namespace

class TestWindowManagerX11 : public ShownFormTest
{
    Q_OBJECT
public:
    TestWindowManagerX11()
        : ShownFormTest({ QStringLiteral("errorBoxIsModalAndGivesTheFocusBack"),
            QStringLiteral("managersCloseEndsTheProgram"), QStringLiteral("closeDuringTheSweepWaits") })
    {
    }

private Q_SLOTS:
    void initTestCase();
    void placedCentredWithTheFrame();
    void clientAreaSnapsBack_data();
    void clientAreaSnapsBack();
    void iconifiedAndRestored();
    void firstActivationFocusAndTab();
    void errorBoxIsModalAndGivesTheFocusBack();
    void managersCloseEndsTheProgram();
    void closeDuringTheSweepWaits();

private:
    bool placed(WId window) const;

    const Manager *mManager = nullptr;
};

void TestWindowManagerX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    mManager = runningManager();
    QVERIFY2(mManager, "WITH_WM names no manager this test knows (run it through tests/with-wm)");
    QCOMPARE(QGuiApplication::screens().size(), onTwoMonitors() ? 2 : 1);
    if (!onTwoMonitors())
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1920, 1080));
    // A blinking text cursor would repaint the focused field between reads.
    QApplication::setCursorFlashTime(0);
}

// Whether the frame stands where the rule puts it, waited for with the
// event loop running: a manager that tells the frame only once it has mapped
// the window (fluxbox) has it moved once more shortly after it is shown, and
// a test that reads the window's place or aims real input at it waits for
// that first.
bool TestWindowManagerX11::placed(WId window) const
{
    const QPoint expected = onTwoMonitors() ? mManager->frameOnTwo : mManager->frameOnOne;
    const int slack = onTwoMonitors() ? 1 : 0;
    return QTest::qWaitFor([&] {
        const QPoint at = frameOnScreen(window).topLeft();
        return std::abs(at.x() - expected.x()) <= slack && std::abs(at.y() - expected.y()) <= slack;
    });
}

void TestWindowManagerX11::placedCentredWithTheFrame()
{
    const WId window = shown->form->winId();
    const QPoint expectedFrame = onTwoMonitors() ? mManager->frameOnTwo : mManager->frameOnOne;
    const QPoint expectedClient = onTwoMonitors() ? mManager->clientOnTwo : mManager->clientOnOne;
    // A window's position is a whole number of logical pixels: at 1.25 that
    // reaches four X pixels in five, so on two monitors it may land one off.
    const int slack = onTwoMonitors() ? 1 : 0;
    const auto near
        = [slack](QPoint a, QPoint b) { return std::abs(a.x() - b.x()) <= slack && std::abs(a.y() - b.y()) <= slack; };
    QVERIFY2(placed(window),
        qPrintable(QStringLiteral("the frame is at %1, centred it is at %2")
                       .arg(describe(frameOnScreen(window).topLeft()), describe(expectedFrame))));

    // The frame this manager draws, as it tells it.
    const std::vector<std::uint32_t> extents = values32(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    QCOMPARE(extents.size(), std::size_t(4));
    const QMargins frame = mManager->frame;
    QCOMPARE(QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3])), frame);

    const QRect client = clientOnScreen(window);
    const QRect outer = frameOnScreen(window);
    const QSize size = onTwoMonitors() ? QSize(916, 771) : QSize(733, 617);
    QCOMPARE(client.size(), size);
    QCOMPARE(outer.size(), size.grownBy(frame));
    QVERIFY2(near(outer.topLeft(), expectedFrame),
        qPrintable(QStringLiteral("the frame is at %1, centred it is at %2")
                       .arg(describe(outer.topLeft()), describe(expectedFrame))));
    QVERIFY2(near(client.topLeft(), expectedClient),
        qPrintable(QStringLiteral("the client area is at %1, centred with the frame it is at %2")
                       .arg(describe(client.topLeft()), describe(expectedClient))));
}

void TestWindowManagerX11::clientAreaSnapsBack_data()
{
    QTest::addColumn<bool>("maximise");
    QTest::newRow("the manager's maximise") << true;
    QTest::newRow("the frame's bottom-right corner dragged 200 × 150 outward") << false;
}

void TestWindowManagerX11::clientAreaSnapsBack()
{
    QFETCH(bool, maximise);
    const WId window = shown->form->winId();
    QVERIFY(placed(window));
    const QRect before = clientOnScreen(window);
    QCOMPARE(before.size(), QSize(733, 617));
    if (maximise) {
        QVERIFY(wmctrlState(window, QStringLiteral("add,maximized_vert,maximized_horz")));
    } else {
        // The frame's last pixel at the bottom right, where a sizeable frame
        // takes a resize by its corner.
        const QRect outer = frameOnScreen(window);
        const QPoint corner = outer.bottomRight();
        RealProgram::Window::moveToScreen(corner);
        RealProgram::Window::press(1);
        RealProgram::Window::moveToScreen(corner + QPoint(100, 75));
        RealProgram::Window::moveToScreen(corner + QPoint(200, 150));
        RealProgram::Window::release(1);
    }
    QVERIFY(managerCaughtUp(window));
    // The program has seen whatever the manager did to it.
    QTRY_COMPARE(clientOnScreen(window).size(), QSize(733, 617));
    QTRY_COMPARE(shown->form->size(), QSize(733, 617));
    QCOMPARE(shown->form->geometry().size(), QSize(733, 617));
}

void TestWindowManagerX11::iconifiedAndRestored()
{
    const WId window = shown->form->winId();
    QTRY_VERIFY(shown->form->isActiveWindow());
    QVERIFY(placed(window));
    const QRect before = clientOnScreen(window);
    const QRect frameBefore = frameOnScreen(window);
    // A press and release on the picture fill the four drag fields.
    RealProgram::Window::moveToScreen(before.topLeft() + PictureOrigin + QPoint(120, 45));
    RealProgram::Window::click(1);
    QTRY_COMPARE(shown->dragFields(), numberTexts({ 120, 45, 120, 45 }));

    QVERIFY(run(QStringLiteral("xdotool"), { QStringLiteral("windowminimize"), QString::number(window) }));
    QTRY_VERIFY(hasState(window, "_NET_WM_STATE_HIDDEN"));
    QTRY_VERIFY(!shown->window()->isExposed());
    // Restored as from the task bar: the manager is asked to activate it.
    QVERIFY(wmctrl(window, QStringLiteral("-a")));
    QTRY_VERIFY(!hasState(window, "_NET_WM_STATE_HIDDEN"));
    QTRY_VERIFY(shown->window()->isExposed());

    // Where it was. A manager may show the window growing back from its
    // icon first: the frame opens out over the client, which moves with it,
    // is clipped by it and takes no pointer moves until it is whole.
    QTRY_COMPARE(frameOnScreen(window), frameBefore);
    QCOMPARE(clientOnScreen(window), before);
    // Not shown anew by the program: the drag fields were not emptied.
    QCOMPARE(shown->dragFields(), numberTexts({ 120, 45, 120, 45 }));
    // The probe answers the first move into the picture once the manager is
    // done restoring (a manager busy with the window may hold the pointer
    // meanwhile). The window came back under the pointer, which the server
    // then reports as entering it, or not, depending on the manager: the
    // pointer comes in from outside, as a user's does.
    QVERIFY(managerCaughtUp(window));
    RealProgram::Window::moveToScreen(before.topLeft() + QPoint(before.width() + 50, before.height() + 50));
    RealProgram::Window::moveToScreen(before.topLeft() + PictureOrigin + QPoint(300, 200));
    QTRY_COMPARE(shown->text("Edit1"), QStringLiteral("300"));
    QCOMPARE(shown->text("Edit2"), QStringLiteral("200"));
}

void TestWindowManagerX11::firstActivationFocusAndTab()
{
    QTRY_VERIFY(shown->form->isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), shown->edit("Edit1"));
    QCOMPARE(shown->edit("Edit1")->selectedText(), QStringLiteral("10"));

    // The tab order of the form's definition, around once, by real keys.
    const QStringList order { QStringLiteral("Edit2"), QStringLiteral("Edit3"), QStringLiteral("Memo1"),
        QStringLiteral("Button1"), QStringLiteral("Edit8"), QStringLiteral("Edit9"), QStringLiteral("Edit10"),
        QStringLiteral("Edit4"), QStringLiteral("Edit5"), QStringLiteral("Edit6"), QStringLiteral("Edit7"),
        QStringLiteral("Edit1") };
    for (const QString &next : order) {
        RealProgram::Window::key(QStringLiteral("Tab"));
        QTRY_VERIFY2(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == next,
            qPrintable(QStringLiteral("Tab should reach %1, the focus is on %2")
                           .arg(next,
                               QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                           : QStringLiteral("nothing"))));
    }
    QCOMPARE(shown->edit("Edit1")->selectedText(), QStringLiteral("10"));
}

void TestWindowManagerX11::errorBoxIsModalAndGivesTheFocusBack()
{
    const std::unique_ptr<Platform> platform = LoadPlatform();
    TForm1 form(*platform); // the real error display, not the recorder
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Real input goes to the window once the manager has framed it where it
    // stays (under fluxbox it is moved once more after mapping).
    QVERIFY(placed(form.winId()));
    QTRY_VERIFY(form.isActiveWindow());
    auto *colour = form.findChild<QLineEdit *>(QStringLiteral("Edit3"));
    RealProgram::Window::key(QStringLiteral("Tab"));
    RealProgram::Window::key(QStringLiteral("Tab"));
    QTRY_COMPARE(QApplication::focusWidget(), colour);

    // What the box is while it is open, then Enter, as a user closes it.
    struct Seen
    {
        bool open = false;
        bool modal = false;
        bool ownedByTheWindow = false;
        bool overTheWindow = false;
        bool transientForTheWindow = false;
        QString text;
    } seen;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    connect(&poll, &QTimer::timeout, &form, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->windowHandle() || !box->windowHandle()->isExposed() || !box->isActiveWindow()) {
            if (clock.elapsed() > 20000 && box)
                box->reject(); // never hang on a box that never showed
            return;
        }
        poll.stop();
        seen.open = true;
        seen.modal = box->isModal();
        seen.ownedByTheWindow = box->windowHandle()->transientParent() == form.windowHandle();
        const std::vector<std::uint32_t> owner = values32(box->winId(), "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
        seen.transientForTheWindow = owner.size() == 1 && owner[0] == form.winId();
        seen.overTheWindow = frameOnScreen(form.winId()).contains(clientOnScreen(box->winId()).center());
        seen.text = box->text();
        RealProgram::Window::key(QStringLiteral("Return"));
    });
    poll.start(20);
    RealProgram::Window::type(QStringLiteral("4g"));

    QTRY_VERIFY_WITH_TIMEOUT(seen.open && !QApplication::activeModalWidget(), 30000);
    QCOMPARE(seen.text, QStringLiteral("'4g' is not a valid integer value."));
    QVERIFY(seen.modal);
    QVERIFY(seen.ownedByTheWindow);
    QVERIFY(seen.transientForTheWindow);
    QVERIFY(seen.overTheWindow);
    // Closed, the box hands the focus back to the field being typed in.
    QTRY_VERIFY(form.isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), colour);
    QCOMPARE(colour->text(), QStringLiteral("4g"));
}

void TestWindowManagerX11::managersCloseEndsTheProgram()
{
    RealProgram::Window program;
    QVERIFY(program.start());
    const QStringList found = XDoTool::searchUntilFound(
        { QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(program.process().processId()) });
    QVERIFY2(!found.isEmpty(), "the program's window never showed");
    const WId window = found.first().toULongLong();
    QVERIFY(program.find());

    // The close button's request: the manager sends the window WM_DELETE_WINDOW.
    QVERIFY(wmctrl(window, QStringLiteral("-c")));
    QVERIFY(program.process().waitForFinished(20000));
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 0);
}

void TestWindowManagerX11::closeDuringTheSweepWaits()
{
    // The sweep at its real pace (17 minutes) would outlast the test, so the
    // form's sweep runs without its pause; asked to close at its 1,000th
    // pixel, the window goes on to the last and closes after it.
    auto form = std::make_unique<ShownForm>();
    std::int64_t pixels = 0;
    bool asked = false;
    bool closedDuringTheSweep = false;
    TForm1TestAccess::setSweepPace(*form->form,
        { [&](const Handlers::SweepReady &ready) {
             ready();
             ++pixels;
             if (pixels == 1000)
                 asked = wmctrl(form->form->winId(), QStringLiteral("-c")) && managerCaughtUp(form->form->winId());
             closedDuringTheSweep = closedDuringTheSweep || !form->form->isVisible();
         },
            {} });
    form->form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form->form.get()));
    QTRY_VERIFY(form->form->isActiveWindow());
    QVERIFY(placed(form->form->winId()));

    const QRect client = clientOnScreen(form->form->winId());
    RealProgram::Window::moveToScreen(client.topLeft() + QPoint(466 + 37, 12));
    RealProgram::Window::click(1);
    QTRY_VERIFY_WITH_TIMEOUT(!form->form->isVisible(), 240000);

    QVERIFY(asked);
    QVERIFY(!closedDuringTheSweep);
    // The whole sweep ran: 448 × 226 pixels, ending at (447, 225).
    QCOMPARE(pixels, std::int64_t(101248));
    QCOMPARE(form->log()->blockCount(), 101248 + 1);
    QCOMPARE(form->text("Edit1"), QStringLiteral("447"));
    QCOMPARE(form->text("Edit2"), QStringLiteral("225"));
}

int main(int argc, char *argv[])
{
    // The scales of the two-monitor desktop, whatever the caller's
    // environment says.
    if (qEnvironmentVariableIsSet("WITH_XORG_MONITORS"))
        qputenv("QT_SCREEN_SCALE_FACTORS", "DUMMY0=1.25;DUMMY1=1.75");
    qunsetenv("QT_SCALE_FACTOR");
    QApplication application(argc, argv);
    TestWindowManagerX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowmanager_x11.moc"
