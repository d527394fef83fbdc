// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The helpers beside the picture's handlers, on the real form: the one
// reading of where the pointer is, which they follow; the magnifier's close,
// which leaves no zoom behind however the view is hidden; and Escape, which
// the magnifier takes only to close its view.
//
// Pointer and keys are sent to the form's native window as the platform
// sends them; the wheel is sent to that window as a wheel event (Qt Test has
// no wheel of its own). Where the magnifier stands and what it shows is
// checked on a real screen by tst_nudgemagnifier; here only whether it is
// open and at which cell size.

#include "shownform.h"

#include "widgets/magnifier.h"

#include <QScopeGuard>
#include <QWheelEvent>

#include <functional>

namespace {

// One wheel notch, in eighths of a degree.
constexpr int Notch = 120;

// A readable account of where the pointer is, to compare with a literal.
QString describe(const PicturePointerState &state)
{
    QStringList buttons;
    if (state.buttons.testFlag(Qt::LeftButton))
        buttons << QStringLiteral("left");
    if (state.buttons.testFlag(Qt::RightButton))
        buttons << QStringLiteral("right");
    if (state.buttons.testFlag(Qt::MiddleButton))
        buttons << QStringLiteral("middle");
    return QStringLiteral("%1 (%2, %3) %4")
        .arg(state.over ? QStringLiteral("over") : QStringLiteral("off"))
        .arg(state.pixel.x())
        .arg(state.pixel.y())
        .arg(buttons.isEmpty() ? QStringLiteral("none") : buttons.join(u'+'));
}

// A mode that takes all input while it is active, recording what it took.
class RecordingTaker : public QObject, public InputTaker
{
public:
    bool isActive = true;
    QStringList taken;

    bool active() const override { return isActive; }
    bool take(QEvent *event, PointerInput, const PicturePointerState &) override
    {
        taken << QString::number(event->type());
        return true;
    }
};

// A mode that takes nothing, active only to hear where the reader says the
// pointer is after each event (step 1 of its order comes before any mode).
class StateListener : public QObject, public InputTaker
{
public:
    explicit StateListener(std::function<void(const PicturePointerState &)> told)
        : mTold(std::move(told))
    {
    }
    bool active() const override { return true; }
    bool take(QEvent *, PointerInput input, const PicturePointerState &state) override
    {
        if (input != PointerInput::KeyboardLost && input != PointerInput::Key)
            mTold(state);
        return false;
    }

private:
    std::function<void(const PicturePointerState &)> mTold;
};

// Records the key presses of one kind that reach a control.
class KeySeen : public QObject
{
public:
    KeySeen(QWidget *control, int key)
        : mKey(key)
    {
        control->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == mKey)
            ++count;
        return false;
    }

private:
    int mKey;
};

} // namespace

class TestPictureHelpers : public ShownFormTest
{
    Q_OBJECT
private Q_SLOTS:
    void pointerStateAfterEachEvent_data();
    void pointerStateAfterEachEvent();
    void viewClosedBeforeTheHandlersRun_data();
    void viewClosedBeforeTheHandlersRun();
    void closingLeavesNoZoom_data();
    void closingLeavesNoZoom();
    void escapeGoesOnUnlessItClosedTheView_data();
    void escapeGoesOnUnlessItClosedTheView();
    void keysHoldThePixelWhereThePointerStays_data();
    void keysHoldThePixelWhereThePointerStays();
    void activeInputTakerTakesEverything();
    void arrowKeysStayWithTheCopyLog_data();
    void arrowKeysStayWithTheCopyLog();

private:
    Magnifier *magnifier() const { return shown->form->findChild<Magnifier *>(); }
    // The wheel turned by `notches` with the pointer over picture pixel `pixel`.
    void wheel(QPoint pixel, int notches) const;
    // The pointer over picture pixel `pixel`, the view opened there at 16.
    bool openViewAt(QPoint pixel) const;
};

void TestPictureHelpers::wheel(QPoint pixel, int notches) const
{
    const QPointF at = PictureOrigin + pixel;
    QWheelEvent turn(at, shown->window()->mapToGlobal(at), QPoint(), QPoint(0, notches * Notch), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(shown->window(), &turn);
}

bool TestPictureHelpers::openViewAt(QPoint pixel) const
{
    shown->moveTo(pixel);
    wheel(pixel, 2);
    return magnifier()->isVisible() && magnifier()->cellSize() == 16;
}

void TestPictureHelpers::pointerStateAfterEachEvent_data()
{
    // A script of events at picture pixels: "m x y" (move), "Lp/Lr/Rp/Rr x y"
    // (left or right press or release) or "leave" (the pointer leaves the
    // window); and where the pointer is said to be after each.
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("states");

    QTest::newRow("moves over the picture and off it")
        << QStringList { QStringLiteral("m 10 20"), QStringLiteral("m 447 225"), QStringLiteral("m 448 225"),
               QStringLiteral("m 447 226") }
        << QStringList { QStringLiteral("over (10, 20) none"), QStringLiteral("over (447, 225) none"),
               QStringLiteral("off (448, 225) none"), QStringLiteral("off (447, 226) none") };
    QTest::newRow("a left drag out of the picture, above and left of it")
        << QStringList { QStringLiteral("m 30 40"), QStringLiteral("Lp 30 40"), QStringLiteral("m -5 300"),
               QStringLiteral("Lr -5 300") }
        << QStringList { QStringLiteral("over (30, 40) none"), QStringLiteral("over (30, 40) left"),
               QStringLiteral("off (-5, 300) left"), QStringLiteral("off (-5, 300) none") };
    QTest::newRow("a right press held over the picture")
        << QStringList { QStringLiteral("Rp 100 50"), QStringLiteral("m 101 50"), QStringLiteral("Rr 101 50") }
        << QStringList { QStringLiteral("over (100, 50) right"), QStringLiteral("over (101, 50) right"),
               QStringLiteral("over (101, 50) none") };
    // The pixel is kept: it is where the pointer was last seen.
    QTest::newRow("leaving the window") << QStringList { QStringLiteral("m 200 100"), QStringLiteral("leave") }
                                        << QStringList { QStringLiteral("over (200, 100) none"),
                                               QStringLiteral("off (200, 100) none") };
}

void TestPictureHelpers::pointerStateAfterEachEvent()
{
    QFETCH(QStringList, script);
    QFETCH(QStringList, states);

    QStringList told;
    StateListener listener([&told](const PicturePointerState &state) { told << describe(state); });
    shown->pointer()->setInputTaker(&listener);
    const auto letGo = qScopeGuard([this] { shown->pointer()->setInputTaker(nullptr); });
    QStringList after;
    for (const QString &step : std::as_const(script)) {
        const QStringList words = step.split(u' ');
        const QPoint at = words.size() == 3 ? QPoint(words.at(1).toInt(), words.at(2).toInt()) : QPoint();
        const QString what = words.constFirst();
        told.clear();
        if (what == u"m")
            shown->moveTo(at);
        else if (what == u"Lp" || what == u"Rp")
            shown->press(at, what == u"Lp" ? Qt::LeftButton : Qt::RightButton);
        else if (what == u"Lr" || what == u"Rr")
            shown->release(at, what == u"Lr" ? Qt::LeftButton : Qt::RightButton);
        else if (what == u"leave") {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(shown->window(), &leave);
        } else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        QVERIFY2(!told.isEmpty(), qPrintable(step + QStringLiteral(": nothing said")));
        // What the helpers were told last is what the reader holds.
        QCOMPARE(told.constLast(), describe(shown->pointer()->state()));
        after << told.constLast();
    }
    QCOMPARE(after, states);
}

void TestPictureHelpers::viewClosedBeforeTheHandlersRun_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left press") << Qt::LeftButton;
    QTest::newRow("right press") << Qt::RightButton;
    QTest::newRow("middle press") << Qt::MiddleButton;
}

// A press over the picture closes the view, and the press handler runs for
// it: the view has gone by the time the handler runs.
void TestPictureHelpers::viewClosedBeforeTheHandlersRun()
{
    QFETCH(Qt::MouseButton, button);
    const QPoint pixel(120, 80);
    QVERIFY(openViewAt(pixel));

    QList<bool> openAtPress;
    connect(shown->pointer(), &PicturePointer::pressed, shown->form.get(),
        [&] { openAtPress << magnifier()->isVisible(); });
    shown->press(pixel, button);
    QCOMPARE(openAtPress, QList<bool> { false });
    shown->release(pixel, button);
}

void TestPictureHelpers::closingLeavesNoZoom_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("its own close") << QStringLiteral("closeView");
    // The view is a widget: QWidget's close() and hide() reach it too.
    QTest::newRow("QWidget::close() through a QWidget pointer") << QStringLiteral("close");
    QTest::newRow("QWidget::hide() through a QWidget pointer") << QStringLiteral("hide");
    QTest::newRow("the window hidden and shown again") << QStringLiteral("window");
}

// However the view goes, it is closed (not merely out of sight), and the
// next wheel notch opens it at the first size, 8, not at the size it had.
void TestPictureHelpers::closingLeavesNoZoom()
{
    QFETCH(QString, how);
    const QPoint pixel(150, 120);
    QVERIFY(openViewAt(pixel));

    QWidget *view = magnifier();
    if (how == u"closeView") {
        magnifier()->closeView();
    } else if (how == u"close") {
        view->close();
    } else if (how == u"hide") {
        view->hide();
    } else {
        shown->form->hide();
        shown->form->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown->form.get()));
    }
    QVERIFY(!view->isVisible());
    QCOMPARE(magnifier()->cellSize(), 0);

    shown->moveTo(pixel);
    wheel(pixel, 1);
    QVERIFY(view->isVisible());
    QCOMPARE(magnifier()->cellSize(), 8);
}

void TestPictureHelpers::escapeGoesOnUnlessItClosedTheView_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("reachingTheField");
    QTest::newRow("view open: Escape closes it and goes no further") << true << 0;
    QTest::newRow("view closed: Escape goes on to the focused field") << false << 1;
}

void TestPictureHelpers::escapeGoesOnUnlessItClosedTheView()
{
    QFETCH(bool, open);
    QFETCH(int, reachingTheField);
    QVERIFY(QTest::qWaitForWindowActive(shown->form.get()));
    const QPoint pixel(150, 120);
    if (open)
        QVERIFY(openViewAt(pixel));
    else
        shown->moveTo(pixel);
    QLineEdit *field = shown->edit("Edit1");
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());

    const KeySeen escapes(field, Qt::Key_Escape);
    QTest::keyClick(shown->window(), Qt::Key_Escape);
    QCOMPARE(escapes.count, reachingTheField);
    QVERIFY(!magnifier()->isVisible());
    // A second Escape, with the view closed, is the field's.
    QTest::keyClick(shown->window(), Qt::Key_Escape);
    QCOMPARE(escapes.count, reachingTheField + 1);
}

void TestPictureHelpers::keysHoldThePixelWhereThePointerStays_data()
{
    // The offscreen platform cannot move the pointer, as under Wayland: the
    // arrow keys move the probe and the pointer stays. From the pointer's
    // place `start`, steps: "key <key>", "wheel" (one notch on), "move x y",
    // "press", "release" (the left button where the pointer is); the X field
    // after each. After a wheel turn the view stands `viewLeft` logical
    // pixels in from the picture's left: 8 when the pixel it shows is in the
    // picture's right half (224 and beyond), 302 when in its left half.
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("xAfter");
    QTest::addColumn<int>("viewLeft");

    QTest::newRow("Shift+Right twice, the wheel: the view and the next key go on from the pixel shown")
        << QPoint(210, 50)
        << QStringList { QStringLiteral("key shift+Right"), QStringLiteral("key shift+Right"), QStringLiteral("wheel"),
               QStringLiteral("key Right") }
        << numberTexts({ 220, 230, 230, 231 }) << 8;
    QTest::newRow("a move onto another pixel ends it")
        << QPoint(210, 50)
        << QStringList { QStringLiteral("key shift+Right"), QStringLiteral("move 212 50"), QStringLiteral("key Right"),
               QStringLiteral("wheel") }
        << numberTexts({ 220, 212, 213, 213 }) << 302;
    QTest::newRow("a press and its release tell the pointer's own place and end it")
        << QPoint(210, 50)
        << QStringList { QStringLiteral("key shift+Right"), QStringLiteral("press"), QStringLiteral("release"),
               QStringLiteral("key Right") }
        << numberTexts({ 220, 210, 210, 211 }) << 0;
}

void TestPictureHelpers::keysHoldThePixelWhereThePointerStays()
{
    QFETCH(QPoint, start);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, xAfter);
    QFETCH(int, viewLeft);
    QVERIFY(QTest::qWaitForWindowActive(shown->form.get()));

    // From a neighbour: Qt passes on no move to where the pointer last was,
    // which a row before may have left it at.
    shown->moveTo(start + QPoint(1, 1));
    shown->moveTo(start);
    QCOMPARE(shown->text("Edit1"), QString::number(start.x()));
    QPoint pointer = start;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QStringList words = steps.at(i).split(u' ');
        const QString what = words.constFirst();
        if (what == u"key") {
            const bool shift = words.at(1).startsWith(u"shift+");
            const QString name = words.at(1).section(u'+', -1);
            const Qt::Key key = name == u"Right" ? Qt::Key_Right : Qt::Key_Left;
            QTest::keyClick(shown->window(), key, shift ? Qt::ShiftModifier : Qt::NoModifier);
        } else if (what == u"wheel") {
            wheel(pointer, 1);
            QVERIFY(magnifier()->isVisible());
            QCOMPARE(magnifier()->geometry().left(), viewLeft);
        } else if (what == u"move") {
            pointer = QPoint(words.at(1).toInt(), words.at(2).toInt());
            shown->moveTo(pointer);
        } else if (what == u"press") {
            shown->press(pointer);
        } else if (what == u"release") {
            shown->release(pointer);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + steps.at(i)));
        }
        QVERIFY2(shown->text("Edit1") == xAfter.at(i),
            qPrintable(QStringLiteral("after \"%1\" X reads %2, not %3")
                           .arg(steps.at(i), shown->text("Edit1"), xAfter.at(i))));
        // The pointer itself stays where it was put.
        QCOMPARE(shown->pointer()->state().pixel, pointer);
    }
}

// While a mode that takes all input is active, it sees a move, a press, a
// key and a wheel turn before anything else: the view stays open, no handler
// runs, the key moves nothing. Inactive, it takes nothing.
void TestPictureHelpers::activeInputTakerTakesEverything()
{
    QVERIFY(QTest::qWaitForWindowActive(shown->form.get()));
    const QPoint pixel(120, 80);
    QVERIFY(openViewAt(pixel));
    const QStringList before = { shown->text("Edit1"), shown->text("Edit2"), shown->text("Edit3") };
    QCOMPARE(before.mid(0, 2), numberTexts({ 120, 80 }));

    RecordingTaker taker;
    shown->pointer()->setInputTaker(&taker);
    shown->moveTo({ 300, 100 });
    shown->press({ 300, 100 });
    QTest::keyClick(shown->window(), Qt::Key_Right);
    wheel({ 300, 100 }, 1);
    shown->release({ 300, 100 });
    QCOMPARE(taker.taken,
        QStringList({ QString::number(QEvent::MouseMove), QString::number(QEvent::MouseButtonPress),
            QString::number(QEvent::KeyPress), QString::number(QEvent::Wheel),
            QString::number(QEvent::MouseButtonRelease) }));
    QCOMPARE((QStringList { shown->text("Edit1"), shown->text("Edit2"), shown->text("Edit3") }), before);
    QVERIFY(magnifier()->isVisible());
    QCOMPARE(magnifier()->cellSize(), 16);

    // Inactive: the picture's own again.
    taker.isActive = false;
    shown->moveTo({ 121, 80 });
    QCOMPARE(shown->text("Edit1"), QStringLiteral("121"));
    QCOMPARE(taker.taken.size(), 5);
    shown->pointer()->setInputTaker(nullptr);
}

void TestPictureHelpers::arrowKeysStayWithTheCopyLog_data()
{
    QTest::addColumn<QString>("focus"); // the control that holds the keyboard
    QTest::addColumn<bool>("taker"); // a mode that takes all input is active
    QTest::addColumn<bool>("shift");
    // After Down, with the pointer resting on (120, 80) and the log reading
    // "12\n34\n56", its caret at the start: the point fields, where the
    // log's caret stands and where its selection begins.
    QTest::addColumn<QStringList>("point");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("anchor");

    QTest::newRow("the log: Down moves its caret a line")
        << QStringLiteral("Memo1") << false << false << numberTexts({ 120, 80 }) << 3 << 3;
    QTest::newRow("the log: Shift+Down selects its first line")
        << QStringLiteral("Memo1") << false << true << numberTexts({ 120, 80 }) << 3 << 0;
    QTest::newRow("Copy-Image: Down moves the probe")
        << QStringLiteral("Button1") << false << false << numberTexts({ 120, 81 }) << 0 << 0;
    QTest::newRow("Copy-Image: Shift+Down moves the probe ten")
        << QStringLiteral("Button1") << false << true << numberTexts({ 120, 90 }) << 0 << 0;
    // Picking from the screen keeps the arrows even from the log.
    QTest::newRow("the log, a mode taking all input: the mode has Down")
        << QStringLiteral("Memo1") << true << false << numberTexts({ 120, 80 }) << 0 << 0;
}

void TestPictureHelpers::arrowKeysStayWithTheCopyLog()
{
    QFETCH(QString, focus);
    QFETCH(bool, taker);
    QFETCH(bool, shift);
    QFETCH(QStringList, point);
    QFETCH(int, caret);
    QFETCH(int, anchor);
    QVERIFY(QTest::qWaitForWindowActive(shown->form.get()));

    shown->log()->setPlainText(QStringLiteral("12\n34\n56"));
    QCOMPARE(shown->log()->textCursor().position(), 0);
    shown->control(focus.toLatin1().constData())->setFocus();
    // From a neighbour: Qt passes on no move to where the pointer last was.
    shown->moveTo({ 121, 81 });
    shown->moveTo({ 120, 80 });
    QCOMPARE((QStringList { shown->text("Edit1"), shown->text("Edit2") }), numberTexts({ 120, 80 }));
    RecordingTaker mode;
    if (taker)
        shown->pointer()->setInputTaker(&mode);
    QTest::keyClick(shown->window(), Qt::Key_Down, shift ? Qt::ShiftModifier : Qt::NoModifier);
    shown->pointer()->setInputTaker(nullptr);

    QCOMPARE((QStringList { shown->text("Edit1"), shown->text("Edit2") }), point);
    QCOMPARE(shown->log()->textCursor().position(), caret);
    QCOMPARE(shown->log()->textCursor().anchor(), anchor);
    QCOMPARE(mode.taken.size(), taker ? 1 : 0);
}

QTEST_MAIN(TestPictureHelpers)
#include "tst_picturehelpers.moc"
