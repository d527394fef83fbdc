// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The copy sweep in a real X server: a press on the picture sent through the
// server while the sweep runs (the pause at zero) is handled after the sweep,
// not during it, where the pointer was pressed; and the screen, as the server
// holds it, changes only in the redraw after each pixel's pause, never in the
// pause, and then shows what a repaint would.
//
// Run through tests/with-xvfb, which gives this test its own server.

#include "shownform.h"
#include "xdotool.h"

#include "app/tform1_testaccess.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>

class TestSweepX11 : public ShownFormTest
{
    Q_OBJECT
private Q_SLOTS:
    void pressDuringTheSweepWaits();
    void onlyTheRedrawChangesTheScreen();
};

namespace {

// What the X server shows of `area` of the window (at scale 1, where logical
// and device pixels are the same).
QImage onServer(const ShownForm &shown, const QRect &area)
{
    return shown.form->screen()
        ->grabWindow(shown.form->winId(), area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

void TestSweepX11::pressDuringTheSweepWaits()
{
    QStringList handled;
    connect(shown->pointer(), &PicturePointer::pressed, shown->form.get(),
        [&](int x, int y) { handled << QStringLiteral("press %1 %2").arg(x).arg(y); });
    connect(shown->pointer(), &PicturePointer::released, shown->form.get(),
        [&](int x, int y) { handled << QStringLiteral("release %1 %2").arg(x).arg(y); });

    const QPoint at = shown->form->mapToGlobal(PictureOrigin + QPoint(30, 40));
    int pixel = 0;
    bool xdotoolRan = false;
    QStringList handledDuringSweep;
    TForm1TestAccess::setSweepPace(*shown->form,
        { [&](const Handlers::SweepReady &ready) {
             ++pixel;
             if (pixel == 500) {
                 // The server takes the press and queues it for the program.
                 xdotoolRan = XDoTool::run({ QStringLiteral("mousemove"), QString::number(at.x()),
                                               QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1") })
                                  .has_value();
             }
             if (pixel > 500)
                 handledDuringSweep += std::exchange(handled, {});
             ready();
         },
            {} });
    shown->form->Button1Click();
    QVERIFY(xdotoolRan);
    QCOMPARE(handledDuringSweep, QStringList());
    QCOMPARE(handled, QStringList());

    QTRY_COMPARE(handled, (QStringList { QStringLiteral("press 30 40"), QStringLiteral("release 30 40") }));
    QCOMPARE(shown->text("Edit4"), QStringLiteral("30"));
    QCOMPARE(shown->text("Edit7"), QStringLiteral("40"));
}

void TestSweepX11::onlyTheRedrawChangesTheScreen()
{
    struct Stop
    {
    };
    QCOMPARE(shown->form->devicePixelRatio(), 1.0);
    const QStringList redrawn { QStringLiteral("Image2"), QStringLiteral("Edit1"), QStringLiteral("Edit2"),
        QStringLiteral("Edit8"), QStringLiteral("Edit9"), QStringLiteral("Edit10") };
    const QRect window = shown->form->rect();
    // Pixels checked: the first ones, a column's end and the next column's
    // start (where X changes), and a later stretch.
    const QList<int> checked { 0, 1, 2, 225, 226, 227, 1000, 1001 };

    int pixel = -1;
    QHash<QString, QImage> expected; // what a repaint after the previous pixel shows
    QStringList faults;
    TForm1TestAccess::setSweepPace(*shown->form,
        { [&](const Handlers::SweepReady &ready) {
             ++pixel;
             if (!checked.contains(pixel) && !checked.contains(pixel - 1)) {
                 ready();
                 return;
             }
             // The redraw of the previous pixel is on screen.
             if (checked.contains(pixel - 1)) {
                 for (const QString &name : redrawn) {
                     const QRect area = shown->control(name.toLatin1().constData())->geometry();
                     if (onServer(*shown, area) != expected.value(name))
                         faults << QStringLiteral("%1 after pixel %2").arg(name).arg(pixel - 1);
                 }
             }
             if (checked.contains(pixel)) {
                 for (const QString &name : redrawn) {
                     const QRect area = shown->control(name.toLatin1().constData())->geometry();
                     expected[name] = shown->form->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
                 }
             }
             // Readying, inside the pause, shows nothing.
             const QImage before = onServer(*shown, window);
             ready();
             if (onServer(*shown, window) != before)
                 faults << QStringLiteral("readying pixel %1 changed the screen").arg(pixel);
             if (pixel > checked.last())
                 throw Stop {};
         },
            {} });
    try {
        shown->form->Button1Click();
        QFAIL("the sweep did not stop");
    } catch (const Stop &) {
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    TestSweepX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sweep_x11.moc"
