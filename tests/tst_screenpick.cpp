// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// Picking a colour from the screen (colourtools/screenpicker.h) on the real
// form, offscreen, with the window system played by the test:
//
// - live (X11): a screen of the test's own making (its pixel under the
//   pointer, whether the pointer and keyboard can be held, where the arrow
//   keys move the pointer), with the pointer and the keys sent to the
//   window as the platform sends them: the picker takes every event ahead
//   of the picture's handlers, previews in the caption, writes the colour
//   field exactly once on a left click and nothing on Escape or a right
//   click, which paint the caption back; it does not start while a button
//   is held or the copy sweep runs, and says so when the input is held
//   elsewhere;
// - through the portal (Wayland): a stand-in portal (tests/standin_portal.py)
//   on the private session bus the test runs in (tests/private-bus.conf):
//   the entries' text, state and tooltip as the portal answers;
// - where nothing can pick (the offscreen platform itself): the entries
//   disabled with their tooltip.
//
// Run it inside that bus: dbus-run-session --config-file=tests/private-bus.conf -- tst_screenpick

#include "shownform.h"
#include "standinportal.h"

#include "app/tform1_testaccess.h"
#include "colourtools/screenpicker_testaccess.h"
#include "platform/platform.h"
#include "platform/portalcolourpick.h"
#include "widgets/magnifier.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QWheelEvent>

#include <memory>
#include <stdexcept>

namespace {

// #12AB34, as its colour number R + 256 × G + 65536 × B.
constexpr int Picked = 3451666;
// Red, as typed into the colour field before a pick.
constexpr int TypedRed = 255;
// Points of the client area: over the picture, and over the window's
// background (neither a control nor the picture).
constexpr QPoint OverPicture = PictureOrigin + QPoint(30, 40);
constexpr QPoint Background(300, 260);

// The screen as the test makes it: what the picker reads and what it did.
struct FakeScreen
{
    bool inputFree = true; // whether the pointer and the keyboard can be held
    bool holding = false;
    int holds = 0; // times both were taken
    std::int32_t colour = Picked; // the pixel under the pointer
    QList<QPoint> steps; // pointer moves asked for
};

// The window system as the test plays it: it picks the way given, live on the
// test's screen.
class FakePlatform : public Platform
{
public:
    FakePlatform(ScreenPick pick, FakeScreen &screen)
        : mPick(pick)
        , mScreen(screen)
    {
    }

    ScreenPick screenPick() const override { return mPick; }
    bool holdInput(QWindow &, bool hold) const override
    {
        if (hold && !mScreen.inputFree)
            return false;
        mScreen.holding = hold;
        mScreen.holds += hold ? 1 : 0;
        return true;
    }
    // A screen all of one colour.
    std::optional<ScreenPixels> screenAroundPointer(const QWindow &, int side) const override
    {
        const auto pixels = std::size_t(side) * std::size_t(side);
        return ScreenPixels { QPoint(0, 0), side, std::vector<ColourWord>(pixels, mScreen.colour) };
    }
    bool movePointerBy(QPoint step) const override
    {
        mScreen.steps << step;
        return true;
    }

private:
    ScreenPick mPick;
    FakeScreen &mScreen;
};

} // namespace

class TestScreenPick : public ShownFormTest
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void leftClickTakesTheColourOnce();
    void cancelPaintsTheCaptionBack_data();
    void cancelPaintsTheCaptionBack();
    void pickTakesEveryInput();
    void inputHeldElsewhere();
    void noStartWhileAButtonIsHeld();
    void noStartDuringTheSweep();
    void liveEntryStartsThePick();
    void entriesWhereNothingPicks();
    void portalEntries_data();
    void portalEntries();
    void portalPickWritesTheFieldOnce();
    void portalOpenPickCancelledByTheEntry();

private:
    // The picker of the shown form on the test's screen.
    void useFakeScreen();
    void usePortal(const QStringList &standIn);
    ScreenPicker &picker() const { return TForm1TestAccess::screenPicker(*shown->form); }
    void shortcut() const { QTest::keyClick(shown->window(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(shown->window(), key, modifiers);
    }
    // The context menu of the colour field or of the caption, opened as Qt
    // asks for it; none if it did not open.
    QMenu *openMenu(QWidget *control) const;
    // The last entry of `control`'s menu, as it reads once `settled` holds;
    // the menu is closed again.
    struct Entry
    {
        QString text;
        bool enabled = false;
        QString toolTip;
        bool toolTipsShown = false;
    };
    Entry lastEntry(QWidget *control) const;
    void triggerLastEntry(QWidget *control) const;

    FakeScreen mScreen;
    std::unique_ptr<QProcess> mStandIn;
    // The form's own client of the portal, where it picks through one.
    PortalColourPick *mPortal = nullptr;
};

void TestScreenPick::initTestCase()
{
    const QString problem = StandInPortal::busProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestScreenPick::cleanup()
{
    mScreen = FakeScreen();
    // The form goes, with the portal's client it picks through (this
    // replaces the fixture's own cleanup, which only lets the form go).
    shown.reset();
    mPortal = nullptr;
    if (mStandIn) {
        mStandIn->terminate();
        mStandIn->waitForFinished(5000);
        mStandIn.reset();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!StandInPortal::onBus(), 5000);
}

void TestScreenPick::useFakeScreen()
{
    // A form of its own in place of the fixture's, on the test's screen.
    shown = showForm(std::make_unique<FakePlatform>(ScreenPick::Live, mScreen));
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowActive(shown->form.get()));
}

void TestScreenPick::usePortal(const QStringList &standIn)
{
    if (!standIn.isEmpty()) {
        mStandIn = std::make_unique<QProcess>();
        QVERIFY2(
            StandInPortal::start(*mStandIn, standIn), "the stand-in portal did not come up (python3-dbus, python3-gi)");
    }
    // A form of its own in place of the fixture's, whose platform picks
    // through the portal on the session bus (the test's private one).
    shown = showForm(std::make_unique<FakePlatform>(ScreenPick::Portal, mScreen));
    QVERIFY(shown);
    mPortal = ScreenPickerTestAccess::portal(picker());
    QVERIFY(mPortal);
    QVERIFY(QTest::qWaitForWindowActive(shown->form.get()));
}

QMenu *TestScreenPick::openMenu(QWidget *control) const
{
    Q_EMIT control->customContextMenuRequested(QPoint(5, 5));
    QMenu *menu = nullptr;
    for (int i = 0; i < 100 && !menu; ++i) {
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            QTest::qWait(20);
    }
    return menu;
}

TestScreenPick::Entry TestScreenPick::lastEntry(QWidget *control) const
{
    Entry entry;
    QMenu *menu = openMenu(control);
    if (!menu)
        return entry;
    const QList<QAction *> actions = menu->actions();
    if (!actions.isEmpty()) {
        const QAction *last = actions.last();
        entry = { last->text(), last->isEnabled(), last->toolTip(), menu->toolTipsVisible() };
    }
    menu->close();
    return entry;
}

void TestScreenPick::triggerLastEntry(QWidget *control) const
{
    QMenu *menu = openMenu(control);
    QVERIFY(menu);
    QAction *last = menu->actions().last();
    menu->close();
    last->trigger();
}

void TestScreenPick::leftClickTakesTheColourOnce()
{
    useFakeScreen();
    const QStringList before { shown->text("Edit1"), shown->text("Edit2") };
    const QStringList dragBefore = shown->dragFields();
    QSignalSpy written(shown->edit("Edit3"), &QLineEdit::textChanged);
    QSignalSpy taken(&picker(), &ScreenPicker::taken);

    shortcut();
    QCOMPARE(mScreen.holds, 1);
    QVERIFY(mScreen.holding);
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    // The caption previews the pixel under the pointer; nothing is written,
    // and the picture's probe does not run.
    mScreen.colour = 0x0000FF;
    QTest::mouseMove(shown->window(), OverPicture);
    QCOMPARE(shown->label()->colourValue(), 0x0000FF);
    QCOMPARE(written.count(), 0);
    QCOMPARE((QStringList { shown->text("Edit1"), shown->text("Edit2") }), before);

    mScreen.colour = Picked;
    QTest::mousePress(shown->window(), Qt::LeftButton, Qt::NoModifier, OverPicture);
    QTest::mouseRelease(shown->window(), Qt::LeftButton, Qt::NoModifier, OverPicture);
    QCOMPARE(shown->text("Edit3"), QStringLiteral("3451666"));
    QCOMPARE(written.count(), 1);
    QCOMPARE(shown->label()->colourValue(), Picked);
    QCOMPARE(taken.count(), 1);
    QCOMPARE(taken.at(0).at(0).toInt(), Picked);
    // The click reached no handler of the picture: no point marked.
    QCOMPARE(shown->dragFields(), dragBefore);
    QCOMPARE(shown->form->pressCount(), 0);
    QVERIFY(!mScreen.holding);
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(shown->errors.isEmpty());

    // The pick is over: the picture's probe runs again.
    QTest::mouseMove(shown->window(), OverPicture + QPoint(1, 0));
    QCOMPARE(shown->text("Edit1"), QStringLiteral("31"));

    // The colour picked heads the recent colours.
    QMenu *menu = openMenu(shown->edit("Edit3"));
    QVERIFY(menu);
    QAction *recent = nullptr;
    for (QAction *action : menu->actions())
        if (action->text() == QStringLiteral("Recent Colours"))
            recent = action;
    QVERIFY(recent && recent->isEnabled() && recent->menu());
    const QList<QAction *> listed = recent->menu()->actions();
    QVERIFY(!listed.isEmpty());
    QVERIFY2(listed.first()->text().startsWith(QStringLiteral("#12AB34, ")), qPrintable(listed.first()->text()));
    menu->close();
}

void TestScreenPick::cancelPaintsTheCaptionBack_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Escape") << true;
    QTest::newRow("right click") << false;
}

void TestScreenPick::cancelPaintsTheCaptionBack()
{
    QFETCH(bool, byEscape);
    useFakeScreen();
    shown->edit("Edit3")->setText(QString::number(TypedRed));
    QCOMPARE(shown->label()->colourValue(), TypedRed);
    QSignalSpy written(shown->edit("Edit3"), &QLineEdit::textChanged);
    QSignalSpy taken(&picker(), &ScreenPicker::taken);

    shortcut();
    QVERIFY(mScreen.holding);
    QTest::mouseMove(shown->window(), Background);
    QCOMPARE(shown->label()->colourValue(), Picked);
    if (byEscape) {
        key(Qt::Key_Escape);
    } else {
        // Over the caption, whose menu a right click would open otherwise.
        QTest::mousePress(shown->window(), Qt::RightButton, Qt::NoModifier, FlagLabelPlace.center());
        QTest::mouseRelease(shown->window(), Qt::RightButton, Qt::NoModifier, FlagLabelPlace.center());
    }
    QVERIFY(!mScreen.holding);
    QCOMPARE(shown->label()->colourValue(), TypedRed);
    QCOMPARE(shown->text("Edit3"), QString::number(TypedRed));
    QCOMPARE(written.count(), 0);
    QCOMPARE(taken.count(), 0);
    // The right release opened no menu: a menu opens, if at all, from the
    // event loop's next round.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(!QApplication::activePopupWidget());
}

void TestScreenPick::pickTakesEveryInput()
{
    useFakeScreen();
    // The magnifier open over the picture: the pick closes it.
    QTest::mouseMove(shown->window(), OverPicture);
    const auto wheel = [this] {
        QWheelEvent turn(QPointF(OverPicture), shown->window()->mapToGlobal(QPointF(OverPicture)), QPoint(),
            QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(shown->window(), &turn);
    };
    wheel();
    auto *magnifier = shown->form->findChild<Magnifier *>();
    QVERIFY(magnifier);
    QVERIFY(magnifier->isVisible());
    const QStringList fields { shown->text("Edit1"), shown->text("Edit2"), shown->text("Edit3") };

    shortcut();
    QVERIFY(mScreen.holding);
    QVERIFY(!magnifier->isVisible());
    // The arrow keys move the pointer by display pixels, not the probe.
    key(Qt::Key_Right);
    key(Qt::Key_Left, Qt::ShiftModifier);
    key(Qt::Key_Up);
    key(Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(mScreen.steps, (QList<QPoint> { { 1, 0 }, { -10, 0 }, { 0, -1 }, { 0, 10 } }));
    // The wheel opens no magnifier, the window's shortcuts do not fire,
    // and a middle click marks no point.
    wheel();
    QVERIFY(!magnifier->isVisible());
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QTest::mouseClick(shown->window(), Qt::MiddleButton, Qt::NoModifier, OverPicture);
    QCOMPARE(shown->dragFields(), (QStringList { {}, {}, {}, {} }));
    // Typed keys reach no field.
    key(Qt::Key_A);
    QCOMPARE((QStringList { shown->text("Edit1"), shown->text("Edit2"), shown->text("Edit3") }), fields);
    QVERIFY(mScreen.holding);

    // Return takes the colour under the pointer, as a left click does.
    key(Qt::Key_Return);
    QVERIFY(!mScreen.holding);
    QCOMPARE(shown->text("Edit3"), QStringLiteral("3451666"));
}

void TestScreenPick::inputHeldElsewhere()
{
    useFakeScreen();
    mScreen.inputFree = false;
    const int colourBefore = shown->label()->colourValue();
    shortcut();
    QCOMPARE(shown->errors,
        QStringList {
            QStringLiteral("Cannot pick from the screen: another program holds the pointer or the keyboard.") });
    QVERIFY(!picker().isPicking());
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(shown->label()->colourValue(), colourBefore);
    QCOMPARE(shown->text("Edit3"), QStringLiteral("100"));
    // The picture's probe runs as before (the pointer comes from elsewhere:
    // a move to where it already is is no move).
    QTest::mouseMove(shown->window(), Background);
    QTest::mouseMove(shown->window(), OverPicture);
    QCOMPARE(shown->text("Edit1"), QStringLiteral("30"));
}

void TestScreenPick::noStartWhileAButtonIsHeld()
{
    useFakeScreen();
    QTest::mousePress(shown->window(), Qt::LeftButton, Qt::NoModifier, Background);
    shortcut();
    QCOMPARE(mScreen.holds, 0);
    QTest::mouseRelease(shown->window(), Qt::LeftButton, Qt::NoModifier, Background);
    shortcut();
    QCOMPARE(mScreen.holds, 1);
    key(Qt::Key_Escape);
    QVERIFY(!mScreen.holding);
}

void TestScreenPick::noStartDuringTheSweep()
{
    useFakeScreen();
    int pauses = 0;
    // Inside the sweep's first pause the shortcut is pressed; the sweep is
    // then cut short by an error, which the error display shows.
    TForm1TestAccess::setSweepPace(*shown->form,
        { .pause =
                [&](const Handlers::SweepReady &) {
                    ++pauses;
                    shortcut();
                    throw std::runtime_error("cut short");
                },
            .shown = {} });
    QTest::mouseClick(shown->control<QPushButton>("Button1"), Qt::LeftButton);
    QCOMPARE(pauses, 1);
    QCOMPARE(shown->errors, QStringList { QStringLiteral("cut short.") });
    QCOMPARE(mScreen.holds, 0);
    // Once the sweep is over, the shortcut starts a pick.
    shortcut();
    QCOMPARE(mScreen.holds, 1);
    key(Qt::Key_Escape);
}

void TestScreenPick::liveEntryStartsThePick()
{
    useFakeScreen();
    for (QWidget *control : { static_cast<QWidget *>(shown->edit("Edit3")), static_cast<QWidget *>(shown->label()) }) {
        const Entry entry = lastEntry(control);
        QCOMPARE(entry.text, QStringLiteral("Pick from Screen\u2026"));
        QVERIFY(entry.enabled);
        triggerLastEntry(control);
        // It starts once the menu has gone, from the event loop.
        QTRY_VERIFY(mScreen.holding);
        key(Qt::Key_Escape);
        QVERIFY(!mScreen.holding);
    }
    QCOMPARE(mScreen.holds, 2);
}

void TestScreenPick::entriesWhereNothingPicks()
{
    // The offscreen platform cannot pick: the form as the program makes it.
    QVERIFY(QTest::qWaitForWindowActive(shown->form.get()));
    for (QWidget *control : { static_cast<QWidget *>(shown->edit("Edit3")), static_cast<QWidget *>(shown->label()) }) {
        const Entry entry = lastEntry(control);
        QCOMPARE(entry.text, QStringLiteral("Pick from Screen\u2026"));
        QVERIFY(!entry.enabled);
        QCOMPARE(entry.toolTip,
            QStringLiteral(
                "Picking from the screen needs a desktop portal (xdg-desktop-portal) with a colour picker."));
        QVERIFY(entry.toolTipsShown);
    }
    shortcut();
    QVERIFY(!picker().isPicking());
    QVERIFY(shown->errors.isEmpty());
    QCOMPARE(shown->text("Edit3"), QStringLiteral("100"));
}

void TestScreenPick::portalEntries_data()
{
    // The stand-in's mode (none: no portal on the bus at all), and whether
    // the entries are enabled once the shortcut's pick has ended.
    QTest::addColumn<QStringList>("standIn");
    QTest::addColumn<bool>("enabledAfter");
    QTest::addColumn<uint>("callsAfterSecondShortcut");

    QTest::newRow("cancelled (response 1)") << QStringList { QStringLiteral("cancelled") } << true << 2u;
    QTest::newRow("ended otherwise (response 2)") << QStringList { QStringLiteral("failed") } << true << 2u;
    QTest::newRow("D-Bus error") << QStringList { QStringLiteral("error") } << false << 1u;
    QTest::newRow("Screenshot version 1") << QStringList { QStringLiteral("version1") } << false << 0u;
    QTest::newRow("no portal on the bus") << QStringList {} << false << 0u;
}

void TestScreenPick::portalEntries()
{
    QFETCH(QStringList, standIn);
    QFETCH(bool, enabledAfter);
    QFETCH(uint, callsAfterSecondShortcut);
    usePortal(standIn);
    shown->edit("Edit3")->setText(QString::number(TypedRed));
    QSignalSpy written(shown->edit("Edit3"), &QLineEdit::textChanged);
    QSignalSpy ended(mPortal, &PortalColourPick::ended);
    QSignalSpy known(mPortal, &PortalColourPick::availabilityKnown);

    // Nothing is asked before the first shortcut.
    QCOMPARE(mPortal->availability(), PortalColourPick::Availability::Unknown);
    shortcut();
    QTRY_VERIFY_WITH_TIMEOUT(!known.isEmpty(), 5000);
    if (known.at(0).at(0).toBool()) {
        // The pick ran and ended with no colour.
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 5000);
    }
    QCOMPARE(written.count(), 0);
    QCOMPARE(shown->label()->colourValue(), TypedRed);

    const QString tooltip
        = QStringLiteral("Picking from the screen needs a desktop portal (xdg-desktop-portal) with a colour picker.");
    for (QWidget *control : { static_cast<QWidget *>(shown->edit("Edit3")), static_cast<QWidget *>(shown->label()) }) {
        const Entry entry = lastEntry(control);
        QCOMPARE(entry.text, QStringLiteral("Pick from Screen\u2026"));
        QCOMPARE(entry.enabled, enabledAfter);
        QCOMPARE(entry.toolTip == tooltip, !enabledAfter);
    }
    // Pressed again: a portal that answered with an error, or none, is not
    // asked again; after any Response it is. (The window
    // is given the keyboard back from the menus first.)
    shown->form->activateWindow();
    QTRY_VERIFY(QApplication::activeWindow() == shown->form.get());
    shortcut();
    if (enabledAfter)
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 2, 5000);
    if (!standIn.isEmpty())
        QCOMPARE(StandInPortal::calls(), callsAfterSecondShortcut);
    QCOMPARE(written.count(), 0);
}

void TestScreenPick::portalPickWritesTheFieldOnce()
{
    // #12AB34's channels as the portal gives them, 0 to 1.
    usePortal({ QStringLiteral("colour"), QStringLiteral("0.0705882"), QStringLiteral("0.670588"),
        QStringLiteral("0.203922") });
    QSignalSpy written(shown->edit("Edit3"), &QLineEdit::textChanged);
    QSignalSpy taken(&picker(), &ScreenPicker::taken);
    shortcut();
    QTRY_COMPARE_WITH_TIMEOUT(taken.count(), 1, 5000);
    QCOMPARE(taken.at(0).at(0).toInt(), Picked);
    QCOMPARE(shown->text("Edit3"), QStringLiteral("3451666"));
    QCOMPARE(written.count(), 1);
    QCOMPARE(shown->label()->colourValue(), Picked);
}

void TestScreenPick::portalOpenPickCancelledByTheEntry()
{
    usePortal({ QStringLiteral("silent") });
    QSignalSpy written(shown->edit("Edit3"), &QLineEdit::textChanged);
    // The first menu asks; the entry is there at once and starts the pick
    // once the portal has said it can.
    QCOMPARE(lastEntry(shown->label()).text, QStringLiteral("Pick from Screen\u2026"));
    triggerLastEntry(shown->label());
    QTRY_COMPARE_WITH_TIMEOUT(StandInPortal::calls(), 1u, 5000);
    QVERIFY(mPortal->isPicking());
    // The window answers meanwhile: the probe runs.
    QTest::mouseMove(shown->window(), Background);
    QTest::mouseMove(shown->window(), OverPicture);
    QCOMPARE(shown->text("Edit1"), QStringLiteral("30"));
    for (QWidget *control : { static_cast<QWidget *>(shown->edit("Edit3")), static_cast<QWidget *>(shown->label()) }) {
        const Entry entry = lastEntry(control);
        QCOMPARE(entry.text, QStringLiteral("Cancel Pick from Screen"));
        QVERIFY(entry.enabled);
    }
    written.clear();
    triggerLastEntry(shown->edit("Edit3"));
    QTRY_VERIFY_WITH_TIMEOUT(!mPortal->isPicking(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(StandInPortal::closedCount(), 1, 5000);
    QCOMPARE(written.count(), 0);
    QCOMPARE(lastEntry(shown->label()).text, QStringLiteral("Pick from Screen\u2026"));
}

QTEST_MAIN(TestScreenPick)
#include "tst_screenpick.moc"
