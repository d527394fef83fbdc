// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// Picking a colour from the screen under Wayland, where only the desktop's
// portal can read the screen, in the real program as a Wayland client of
// weston (inside the test's own Xvfb), driven with real pointer and key
// events (xdotool through weston) and read as a screen reader reads it
// (AT-SPI): the colour field's text, the caption's description, the tooltip,
// and the name of the menu entry that gets the focus. Qt 6.4 lists no popup
// menu on the accessibility bus, so a menu is found on the screen (the pixels
// that changed around the click) and its entries are chosen by key (the
// focus events name them; Up from no entry reaches the last entry that can be
// chosen, passing over a disabled one) or pointed at; whether a pick was
// asked for is counted by the stand-in portal itself.
//
// On a private session bus that starts nothing by itself
// (tests/private-bus.conf), so that the portal installed on the machine never
// answers:
// - with no portal at all, both menus' entry "Pick from Screen…" is disabled
//   and its tooltip says why, and the shortcut asks nothing;
// - with a stand-in portal of the test's own (tests/standin_portal.py) in
//   each of its modes, what a desktop rarely does on cue: a colour whose
//   channels must be clamped and rounded, a cancel, a failure, an error
//   reply (after which neither the shortcut nor the menus ask again), an
//   answer that never comes (then the menus' last entry, "Cancel Pick from
//   Screen", closes the request), the portal leaving mid-pick, a Screenshot
//   interface of version 1. After each the window still probes the picture.
//   A check that nothing was asked for follows a probe that the program
//   handled after the ask would have been sent.
//
//   with-xvfb with-weston dbus-run-session --config-file=private-bus.conf -- with-atspi tst_screenpick_wayland
//   -platform xcb

#include "atspiclient.h"
#include "atspifocus.h"
#include "realprogram.h"
#include "standinportal.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>

#include <memory>

using RealProgram::Window;

namespace {

const QString PickEntry = QStringLiteral("Pick from Screen\u2026");
const QString CancelEntry = QStringLiteral("Cancel Pick from Screen");
const QString NoPortalTip
    = QStringLiteral("Picking from the screen needs a desktop portal (xdg-desktop-portal) with a colour picker.");

// Points of the client area: over the colour field's text, over the caption,
// over the window's background.
constexpr QPoint ColourFieldPoint(650, 121);
constexpr QPoint CaptionPoint(523, 96);
constexpr QPoint BackgroundPoint(300, 260);
// A picture pixel the probe reads after each case, to show the window works.
constexpr QPoint ProbedPixel(100, 150);

// What the stand-in portal's mode leads to.
enum class Outcome {
    Picked, // the colour number is written
    Cancelled, // nothing changes; the next pick asks the portal again
    Failed, // nothing changes; the entries are disabled from then on
    Pending, // no answer: the entry cancels the request
    Left, // the portal leaves the bus: the pick ends
    TooOld, // the entries are disabled, nothing is asked
};

int changedPixels(const QImage &a, const QImage &b, QRect *where)
{
    int changed = 0;
    QRect box;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++changed;
                box |= QRect(x, y, 1, 1);
            }
    if (where)
        *where = box;
    return changed;
}

} // namespace

class TestScreenPickWayland : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void noPortalDisablesTheEntries();
    void standInPortal_data();
    void standInPortal();

private:
    // Starts the program and finds it on the screen and on the
    // accessibility bus.
    bool startProgram();
    // A left click on the window's background, which makes it the one that
    // takes the keys, once it says so.
    bool activate() const;
    // Opens the context menu at `at` and finds it on the screen (mMenu).
    bool openMenu(QPoint at);
    // Chooses the open menu's last entry that can be chosen by key (Up from
    // no entry reaches it; a disabled entry is passed over), as a keyboard
    // user does; its name, as the program tells it when it gets the focus.
    QString chooseLastEntry();
    void closeMenu() const;
    QString toolTip() const;
    QString colourField() const { return mAtspi.text(mColourField); }
    bool probes() const;

    std::unique_ptr<Window> mWindow;
    std::unique_ptr<QProcess> mStandIn;
    AtspiClient mAtspi;
    AtspiClient::Object mProgram;
    AtspiClient::Object mColourField;
    AtspiClient::Object mCaption;
    AtspiFocus mFocus;
    QRect mMenu; // the last menu opened, on the X screen
    QRect mMenuArea; // the screen around it, and what that showed before
    QImage mBeforeMenu;
};

void TestScreenPickWayland::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(Window::onWayland(), "run inside tests/with-weston");
    // Nothing answers for the portal unless the test starts it: the bus
    // starts no service by itself.
    QVERIFY2(!StandInPortal::onBus(), "a portal is on the test's bus");
    QVERIFY(!QDBusConnection::sessionBus().interface()->startService(StandInPortal::Service).isValid());
    QVERIFY2(mAtspi.connect(), "no accessibility bus");
    // Qt 6.4 lists no popup menu among a program's objects: a menu's entries
    // are known by the focus events the program sends.
    QVERIFY2(mFocus.listen(mAtspi.bus()), "the accessibility registry takes no listener for focus events");
}

void TestScreenPickWayland::cleanup()
{
    if (mWindow) {
        Window::key(QStringLiteral("Escape"));
        mWindow->stop();
        mWindow.reset();
    }
    if (mStandIn) {
        mStandIn->terminate();
        if (!mStandIn->waitForFinished(10000))
            mStandIn->kill();
        mStandIn->waitForFinished(10000);
        mStandIn.reset();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!StandInPortal::onBus(), 10000);
}

bool TestScreenPickWayland::startProgram()
{
    mWindow = std::make_unique<Window>();
    QProcessEnvironment extra;
    // Qt 6.4 answers on the accessibility bus only when asked to be always on.
    extra.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    if (!mWindow->start(extra))
        return false;
    if (!mWindow->find()) {
        qWarning("the picture never showed whole; screenshot kept in %s",
            qPrintable(Window::keepScreenshot(QStringLiteral("no-window"))));
        return false;
    }
    const auto program = mAtspi.application(mWindow->process().processId());
    if (!program) {
        qWarning("the program never showed on the accessibility bus");
        return false;
    }
    mProgram = *program;
    const auto field = mAtspi.one(mProgram, AtspiClient::Text, QStringLiteral("Colour number"));
    const auto caption = mAtspi.one(mProgram, AtspiClient::Label, QStringLiteral("Flag Color"));
    if (!field || !caption) {
        qWarning("no one colour field or caption on the accessibility bus");
        return false;
    }
    mColourField = *field;
    mCaption = *caption;
    return activate();
}

bool TestScreenPickWayland::activate() const
{
    mWindow->moveTo(BackgroundPoint);
    Window::click(1);
    const bool active = RealProgram::waitFor(
        [&] {
            for (const AtspiClient::Object &window : mAtspi.children(mProgram))
                if (mAtspi.inState(window, AtspiClient::Active))
                    return true;
            return false;
        },
        200);
    if (!active)
        qWarning("the window never became active");
    return active;
}

bool TestScreenPickWayland::openMenu(QPoint at)
{
    // The menu is the pixels that changed around the point (weston draws the
    // pointer too, so it is parked first; the field's text cursor is the
    // field's own, inside it).
    // (Room for the whole menu, about 340 pixels tall, above or below.)
    const QRect around = QRect(mWindow->origin() + at - QPoint(50, 450), QSize(500, 900)) & Window::desktop();
    const auto grab = [&] {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, around.x(), around.y(), around.width(), around.height())
            .toImage();
    };
    Window::park();
    const QImage before = grab();
    mMenuArea = around;
    mBeforeMenu = before;
    mWindow->moveTo(at);
    Window::click(3);
    Window::park();
    QRect changed;
    const bool open = RealProgram::waitFor([&] { return changedPixels(before, grab(), &changed) > 3000; }, 200);
    if (!open) {
        qWarning(
            "no menu opened; screenshot kept in %s", qPrintable(Window::keepScreenshot(QStringLiteral("no-menu"))));
        return false;
    }
    mMenu = changed.translated(around.topLeft());
    return true;
}

QString TestScreenPickWayland::chooseLastEntry()
{
    const int gains = mFocus.gains();
    Window::key(QStringLiteral("Up"));
    RealProgram::waitFor(
        [&] {
            QCoreApplication::processEvents();
            return mFocus.gains() > gains && mAtspi.role(*mFocus.focused()) == AtspiClient::MenuItem;
        },
        100);
    const QString name = mFocus.gains() > gains ? mAtspi.name(*mFocus.focused()) : QString();
    Window::key(QStringLiteral("Return"));
    return name;
}

void TestScreenPickWayland::closeMenu() const
{
    // Closed once the screen around shows what it showed before.
    Window::key(QStringLiteral("Escape"));
    Window::park();
    RealProgram::waitFor(
        [&] {
            const QImage now = QGuiApplication::primaryScreen()
                                   ->grabWindow(0, mMenuArea.x(), mMenuArea.y(), mMenuArea.width(), mMenuArea.height())
                                   .toImage();
            return changedPixels(mBeforeMenu, now, nullptr) < 1000;
        },
        200);
}

QString TestScreenPickWayland::toolTip() const
{
    for (const AtspiClient::Object &window : mAtspi.children(mProgram))
        if (mAtspi.role(window) == AtspiClient::ToolTip)
            return mAtspi.name(window);
    return {};
}

bool TestScreenPickWayland::probes() const
{
    const QString expected = QString::number(sourcePixel(ProbedPixel.x(), ProbedPixel.y()));
    mWindow->moveTo(PictureOrigin + ProbedPixel);
    QString read;
    if (RealProgram::waitFor([&] { return (read = colourField()) == expected; }, 200))
        return true;
    qWarning("over picture pixel (%d, %d) the colour field reads \"%s\", not \"%s\"", ProbedPixel.x(), ProbedPixel.y(),
        qPrintable(read), qPrintable(expected));
    return false;
}

void TestScreenPickWayland::noPortalDisablesTheEntries()
{
    QVERIFY(startProgram());
    // The shortcut first: it asks whether a picker is there and finds none.
    Window::key(QStringLiteral("ctrl+shift+p"));
    for (const QPoint at : { ColourFieldPoint, CaptionPoint }) {
        QVERIFY(openMenu(at));
        // The last entry's tooltip shows with the pointer on it, just above
        // the menu's bottom edge (its frame); the menu shows it though the
        // entry cannot be chosen.
        QString tip;
        for (int attempt = 0; attempt < 3 && tip.isEmpty(); ++attempt) {
            Window::moveToScreen({ mMenu.center().x() + attempt, mMenu.bottom() - 8 });
            RealProgram::waitFor([&] { return !(tip = toolTip()).isEmpty(); }, 100);
        }
        if (tip.isEmpty())
            QFAIL(qPrintable(QStringLiteral("no tooltip on the menu's last entry; screenshot kept in ")
                + Window::keepScreenshot(QStringLiteral("no-tip"))));
        QCOMPARE(tip, NoPortalTip);
        // It cannot be chosen: Up passes over it to the entry before.
        const QString chosen = chooseLastEntry();
        QVERIFY2(!chosen.isEmpty() && chosen != PickEntry, qPrintable(chosen));
        closeMenu();
    }
    QCOMPARE(colourField(), QStringLiteral("100"));
    QVERIFY(probes());
}

void TestScreenPickWayland::standInPortal_data()
{
    QTest::addColumn<QStringList>("mode");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("number");
    // 255 × 0.5 = 127.5 rounds up to 128 (truncated, 127); -0.1 clamps to 0
    // and 1.2 to 255: red 128, green 0, blue 255 is 128 + 65536 × 255.
    QTest::newRow("a colour, rounded and clamped") << QStringList { QStringLiteral("colour"), QStringLiteral("0.5"),
        QStringLiteral("-0.1"), QStringLiteral("1.2") }
                                                   << Outcome::Picked << QStringLiteral("16711808");
    // 255 × 0.2 = 51.000000000000007 and 255 × 0.998 = 254.49: 51 and 254
    // (rounded up, 52 and 255): 51 + 256 × 254.
    QTest::newRow("a colour, rounded to the nearest")
        << QStringList { QStringLiteral("colour"), QStringLiteral("0.2"), QStringLiteral("0.998"), QStringLiteral("0") }
        << Outcome::Picked << QStringLiteral("65075");
    QTest::newRow("response 1, cancelled")
        << QStringList { QStringLiteral("cancelled") } << Outcome::Cancelled << QString();
    // Response 2 ends one interaction (the desktop's picker cancelled with
    // Escape): the next pick asks the portal again.
    QTest::newRow("response 2, ended otherwise")
        << QStringList { QStringLiteral("failed") } << Outcome::Cancelled << QString();
    QTest::newRow("an error reply") << QStringList { QStringLiteral("error") } << Outcome::Failed << QString();
    QTest::newRow("no answer, then cancelled")
        << QStringList { QStringLiteral("silent") } << Outcome::Pending << QString();
    QTest::newRow("the portal leaves mid-pick")
        << QStringList { QStringLiteral("leave") } << Outcome::Left << QString();
    QTest::newRow("Screenshot version 1") << QStringList { QStringLiteral("version1") } << Outcome::TooOld << QString();
}

void TestScreenPickWayland::standInPortal()
{
    QFETCH(QStringList, mode);
    QFETCH(Outcome, outcome);
    QFETCH(QString, number);

    mStandIn = std::make_unique<QProcess>();
    QVERIFY(StandInPortal::start(*mStandIn, mode, QProcess::ForwardedChannels));
    QVERIFY(startProgram());
    const QString before = colourField();
    QCOMPARE(before, QStringLiteral("100"));

    Window::key(QStringLiteral("ctrl+shift+p"));
    switch (outcome) {
    case Outcome::Picked: {
        QTRY_COMPARE_WITH_TIMEOUT(colourField(), number, 10000);
        QCOMPARE(StandInPortal::calls(2000), 1U);
        // The caption is painted in it, red in the number's low byte.
        const int n = number.toInt();
        const QString hex = QString::asprintf("#%02X%02X%02X,", n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF);
        QTRY_VERIFY_WITH_TIMEOUT(mAtspi.description(mCaption).startsWith(hex), 10000);
        break;
    }
    case Outcome::Cancelled:
        QTRY_COMPARE_WITH_TIMEOUT(StandInPortal::calls(2000), 1U, 10000);
        // The pick ended: the next one asks the portal again (a press that
        // comes before the answer is handled starts nothing).
        for (int attempt = 0; attempt < 10 && StandInPortal::calls(2000) < 2; ++attempt) {
            Window::key(QStringLiteral("ctrl+shift+p"));
            RealProgram::waitFor([] { return StandInPortal::calls(2000) == 2; }, 20);
        }
        QCOMPARE(StandInPortal::calls(2000), 2U);
        QCOMPARE(colourField(), before);
        break;
    case Outcome::Failed:
        QTRY_COMPARE_WITH_TIMEOUT(StandInPortal::calls(2000), 1U, 10000);
        // From then on neither the shortcut nor the menus ask again.
        Window::key(QStringLiteral("ctrl+shift+p"));
        QVERIFY(openMenu(ColourFieldPoint));
        {
            const QString chosen = chooseLastEntry();
            QVERIFY2(!chosen.isEmpty() && chosen != PickEntry, qPrintable(chosen));
        }
        QVERIFY(probes());
        QCOMPARE(StandInPortal::calls(2000), 1U);
        break;
    case Outcome::Pending:
        QTRY_COMPARE_WITH_TIMEOUT(StandInPortal::calls(2000), 1U, 10000);
        // While the request is open the menus' last entry cancels it.
        QVERIFY(openMenu(ColourFieldPoint));
        QCOMPARE(chooseLastEntry(), CancelEntry);
        QTRY_COMPARE_WITH_TIMEOUT(StandInPortal::closedCount(2000), 1, 10000);
        QCOMPARE(colourField(), before);
        // And the next pick asks again.
        QVERIFY(activate());
        Window::key(QStringLiteral("ctrl+shift+p"));
        QTRY_COMPARE_WITH_TIMEOUT(StandInPortal::calls(2000), 2U, 10000);
        break;
    case Outcome::Left: {
        // The stand-in leaves only once PickColor has reached it.
        QVERIFY(mStandIn->waitForFinished(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!StandInPortal::onBus(), 10000);
        QCOMPARE(colourField(), before);
        // The pick ended with it: a portal that comes back picks.
        mStandIn->start(QStringLiteral("/usr/bin/python3"),
            { QStringLiteral(TINTOVAR_STANDIN_PORTAL), QStringLiteral("colour"), QStringLiteral("1"),
                QStringLiteral("0"), QStringLiteral("0") });
        QVERIFY(mStandIn->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(StandInPortal::onBus(), 10000);
        Window::key(QStringLiteral("ctrl+shift+p"));
        QTRY_COMPARE_WITH_TIMEOUT(colourField(), QStringLiteral("255"), 10000);
        break;
    }
    case Outcome::TooOld:
        // Neither the shortcut (pressed above) nor the menus ask.
        QVERIFY(openMenu(ColourFieldPoint));
        {
            const QString chosen = chooseLastEntry();
            QVERIFY2(!chosen.isEmpty() && chosen != PickEntry, qPrintable(chosen));
        }
        QVERIFY(probes());
        QCOMPARE(StandInPortal::calls(2000), 0U);
        break;
    }
    // The window keeps working.
    QVERIFY(probes());
}

QTEST_MAIN(TestScreenPickWayland)
#include "tst_screenpick_wayland.moc"
