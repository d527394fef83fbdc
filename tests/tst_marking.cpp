// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// Point marking on the real form: presses on the picture write X and Y into
// their fields by turns, and each press and release is shown as the two ends
// of a drag in Edit4..Edit7. (A release before any press in the program's
// life: tst_firstrelease.)

#include "shownform.h"

#include <QDialog>

class TestMarking : public ShownFormTest
{
    Q_OBJECT
private Q_SLOTS:
    void pressesOfAnyButtonAlternateXAndY();
    void drag_data();
    void drag();
    void doubleClickIsTwoPresses();
    void lostCaptureEndsTheDragAtMinusOne();
};

void TestMarking::pressesOfAnyButtonAlternateXAndY()
{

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
        QCOMPARE(shown->dragFields(), numberTexts({ at.x(), at.y(), at.x(), at.y() }));
    }
}

void TestMarking::drag_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("left, inside the picture")
        << Qt::LeftButton << QPoint(10, 20) << QPoint(100, 50) << numberTexts({ 10, 20, 100, 50 });
    QTest::newRow("left, ends left of the window")
        << Qt::LeftButton << QPoint(10, 20) << QPoint(-15, 100) << numberTexts({ 10, 20, -15, 100 });
    QTest::newRow("left, ends above the window")
        << Qt::LeftButton << QPoint(200, 5) << QPoint(150, -30) << numberTexts({ 200, 5, 150, -30 });
    QTest::newRow("left, ends below and right of the picture")
        << Qt::LeftButton << QPoint(400, 200) << QPoint(900, 500) << numberTexts({ 400, 200, 900, 500 });
    QTest::newRow("right, released over the picture")
        << Qt::RightButton << QPoint(30, 40) << QPoint(60, 70) << numberTexts({ 30, 40, 60, 70 });
    // No capture: the release off the picture is not reported at all.
    QTest::newRow("right, released off the picture")
        << Qt::RightButton << QPoint(30, 40) << QPoint(600, 300) << QStringList { {}, {}, {}, {} };
    QTest::newRow("middle, released over the picture")
        << Qt::MiddleButton << QPoint(1, 2) << QPoint(447, 225) << numberTexts({ 1, 2, 447, 225 });
    // Only the left, right and middle buttons mark points.
    QTest::newRow("back button, released over the picture")
        << Qt::BackButton << QPoint(30, 40) << QPoint(60, 70) << QStringList { {}, {}, {}, {} };
}

void TestMarking::drag()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QStringList, fields);

    shown->press(from, button);
    shown->moveTo((from + to) / 2);
    shown->moveTo(to);
    // Nothing is shown until the release.
    QCOMPARE(shown->dragFields(), (QStringList { {}, {}, {}, {} }));
    shown->release(to, button);
    QCOMPARE(shown->dragFields(), fields);
}

void TestMarking::doubleClickIsTwoPresses()
{
    const QPoint at(30, 40);
    shown->moveTo(at);
    shown->edit("Edit1")->clear();
    shown->edit("Edit2")->clear();

    QTest::mouseDClick(shown->window(), Qt::LeftButton, Qt::NoModifier, PictureOrigin + at);
    // The first press wrote X, the second Y.
    QCOMPARE(shown->text("Edit1"), QStringLiteral("30"));
    QCOMPARE(shown->text("Edit2"), QStringLiteral("40"));
    QCOMPARE(shown->dragFields(), numberTexts({ 30, 40, 30, 40 }));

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
    shown->press({ 20, 25 });
    shown->moveTo({ 40, 45 });

    QDialog modal(shown->form.get());
    modal.setModal(true);
    modal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&modal));
    QCOMPARE(shown->dragFields(), numberTexts({ 20, 25, -1, -1 }));
    modal.close();

    // The real release comes later and, the capture gone, off the picture reaches nothing.
    shown->release({ 600, 300 });
    QCOMPARE(shown->dragFields(), numberTexts({ 20, 25, -1, -1 }));
}

QTEST_MAIN(TestMarking)
#include "tst_marking.moc"
