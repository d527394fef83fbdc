// Point marking on the real form: presses on the picture write X and Y into
// their fields by turns, and each press and release is shown as the two ends
// of a drag in Edit4..Edit7.
//
// The ends of the latest drag live as long as the program, so the first test
// here sees them as they are at start; it must stay first.

#include "shownform.h"

#include <QDialog>

namespace {

// What the four drag fields read: press X, press Y, release X, release Y.
QStringList dragFields(const ShownForm &shown)
{
    return { shown.text("Edit4"), shown.text("Edit5"), shown.text("Edit6"), shown.text("Edit7") };
}

QStringList numbers(std::initializer_list<int> values)
{
    QStringList texts;
    for (int v : values)
        texts << QString::number(v);
    return texts;
}

} // namespace

class TestMarking : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void releaseBeforeAnyPress();
    void pressesOfAnyButtonAlternateXAndY();
    void drag_data();
    void drag();
    void doubleClickIsTwoPresses();
    void lostCaptureEndsTheDragAtMinusOne();
};

void TestMarking::releaseBeforeAnyPress()
{
    auto shown = showForm();
    QVERIFY(shown);
    // A right press below the picture blocks nothing and reaches no handler;
    // its release over the picture is reported with the press end still at start.
    shown->press({ 300, 250 }, Qt::RightButton);
    shown->release({ 40, 50 }, Qt::RightButton);
    QCOMPARE(dragFields(*shown), numbers({ 0, 0, 40, 50 }));
}

void TestMarking::pressesOfAnyButtonAlternateXAndY()
{
    auto shown = showForm();
    QVERIFY(shown);

    const struct
    {
        QPoint at;
        Qt::MouseButton button;
    } presses[] = { { { 5, 6 }, Qt::LeftButton }, { { 70, 80 }, Qt::RightButton }, { { 120, 130 }, Qt::MiddleButton },
        { { 200, 210 }, Qt::LeftButton }, { { 300, 15 }, Qt::RightButton } };

    int n = 0;
    for (const auto &[at, button] : presses) {
        ++n;
        // The probe writes both fields as the pointer arrives; emptying them
        // shows which one the press itself writes.
        shown->moveTo(at);
        shown->edit("Edit1")->clear();
        shown->edit("Edit2")->clear();
        shown->press(at, button);
        const bool odd = n % 2 == 1;
        QCOMPARE(shown->text("Edit1"), odd ? QString::number(at.x()) : QString());
        QCOMPARE(shown->text("Edit2"), odd ? QString() : QString::number(at.y()));
        shown->release(at, button);
        QCOMPARE(dragFields(*shown), numbers({ at.x(), at.y(), at.x(), at.y() }));
    }
}

void TestMarking::drag_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("left, inside the picture")
        << Qt::LeftButton << QPoint(10, 20) << QPoint(100, 50) << numbers({ 10, 20, 100, 50 });
    QTest::newRow("left, ends left of the window")
        << Qt::LeftButton << QPoint(10, 20) << QPoint(-15, 100) << numbers({ 10, 20, -15, 100 });
    QTest::newRow("left, ends above the window")
        << Qt::LeftButton << QPoint(200, 5) << QPoint(150, -30) << numbers({ 200, 5, 150, -30 });
    QTest::newRow("left, ends below and right of the picture")
        << Qt::LeftButton << QPoint(400, 200) << QPoint(900, 500) << numbers({ 400, 200, 900, 500 });
    QTest::newRow("right, released over the picture")
        << Qt::RightButton << QPoint(30, 40) << QPoint(60, 70) << numbers({ 30, 40, 60, 70 });
    // No capture: the release off the picture is not reported at all.
    QTest::newRow("right, released off the picture")
        << Qt::RightButton << QPoint(30, 40) << QPoint(600, 300) << QStringList { {}, {}, {}, {} };
    QTest::newRow("middle, released over the picture")
        << Qt::MiddleButton << QPoint(1, 2) << QPoint(447, 225) << numbers({ 1, 2, 447, 225 });
    // Only the left, right and middle buttons mark points.
    QTest::newRow("back button, released over the picture")
        << Qt::BackButton << QPoint(30, 40) << QPoint(60, 70) << QStringList { {}, {}, {}, {} };
}

void TestMarking::drag()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QStringList, shown);

    auto form = showForm();
    QVERIFY(form);
    form->press(from, button);
    form->moveTo((from + to) / 2);
    form->moveTo(to);
    // Nothing is shown until the release.
    QCOMPARE(dragFields(*form), (QStringList { {}, {}, {}, {} }));
    form->release(to, button);
    QCOMPARE(dragFields(*form), shown);
}

void TestMarking::doubleClickIsTwoPresses()
{
    auto shown = showForm();
    QVERIFY(shown);
    const QPoint at(30, 40);
    shown->moveTo(at);
    shown->edit("Edit1")->clear();
    shown->edit("Edit2")->clear();

    QTest::mouseDClick(shown->window(), Qt::LeftButton, Qt::NoModifier, PictureOrigin + at);
    // The first press wrote X, the second Y.
    QCOMPARE(shown->text("Edit1"), QStringLiteral("30"));
    QCOMPARE(shown->text("Edit2"), QStringLiteral("40"));
    QCOMPARE(dragFields(*shown), numbers({ 30, 40, 30, 40 }));

    // The count is back at the start of a pair: the next press writes X.
    shown->edit("Edit1")->clear();
    shown->edit("Edit2")->clear();
    shown->press(at);
    QCOMPARE(shown->text("Edit1"), QStringLiteral("30"));
    QCOMPARE(shown->text("Edit2"), QString());
    shown->release(at);
}

void TestMarking::lostCaptureEndsTheDragAtMinusOne()
{
    auto shown = showForm();
    QVERIFY(shown);
    shown->press({ 20, 25 });
    shown->moveTo({ 40, 45 });

    QDialog modal(shown->form.get());
    modal.setModal(true);
    modal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&modal));
    QCOMPARE(dragFields(*shown), numbers({ 20, 25, -1, -1 }));
    modal.close();

    // The real release comes later and, the capture gone, off the picture reaches nothing.
    shown->release({ 600, 300 });
    QCOMPARE(dragFields(*shown), numbers({ 20, 25, -1, -1 }));
}

QTEST_MAIN(TestMarking)
#include "tst_marking.moc"
