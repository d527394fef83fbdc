// The copy sweep holds the event loop, in a real X server: a press on the
// picture sent through the server while the sweep runs (the pause at zero) is
// handled after the sweep, not during it, where the pointer was pressed.
//
// Run through tests/with-xvfb, which gives this test its own server.

#include "shownform.h"

#include "app/startup.h"

#include <QApplication>
#include <QProcess>

class TestSweepX11 : public ShownFormTest
{
    Q_OBJECT
private Q_SLOTS:
    void pressDuringTheSweepWaits();
};

void TestSweepX11::pressDuringTheSweepWaits()
{
    QStringList handled;
    connect(shown->pointer(), &PicturePointer::pressed, shown->form.get(),
        [&](int x, int y) { handled << QStringLiteral("press %1 %2").arg(x).arg(y); });
    connect(shown->pointer(), &PicturePointer::released, shown->form.get(),
        [&](int x, int y) { handled << QStringLiteral("release %1 %2").arg(x).arg(y); });

    const QPoint at = shown->form->mapToGlobal(PictureOrigin + QPoint(30, 40));
    int pixel = 0;
    int xdotoolResult = -1;
    QStringList handledDuringSweep;
    shown->form->setSweepPause([&] {
        ++pixel;
        if (pixel == 500) {
            // The server takes the press and queues it for the program.
            xdotoolResult = QProcess::execute(QStringLiteral("xdotool"),
                { QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("1") });
        }
        if (pixel > 500)
            handledDuringSweep += std::exchange(handled, {});
    });
    shown->form->Button1Click();
    QCOMPARE(xdotoolResult, 0);
    QCOMPARE(handledDuringSweep, QStringList());
    QCOMPARE(handled, QStringList());

    QTRY_COMPARE(handled, (QStringList { QStringLiteral("press 30 40"), QStringLiteral("release 30 40") }));
    QCOMPARE(shown->text("Edit4"), QStringLiteral("30"));
    QCOMPARE(shown->text("Edit7"), QStringLiteral("40"));
}

// The program's own start-up settings, then the tests.
int main(int argc, char *argv[])
{
    PrepareApplication();
    QApplication application(argc, argv);
    TestSweepX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sweep_x11.moc"
