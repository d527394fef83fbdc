// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The copy sweep on the real form, with the pause at zero: what it leaves in
// the target, the log and the fields, what the screen shows while it runs,
// and input that arrives meanwhile. CTest runs the screen's check again on a
// screen of twice the density (tst_sweep_highdpi) and at 1.25
// (tst_sweep_fractional).

#include "offscreenscreen.h"
#include "shownform.h"

#include "app/tform1_testaccess.h"
#include "handlers/copysweep.h"

#include <QBackingStore>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>

#include <cmath>

namespace {

constexpr int Columns = PictureSize.width();
constexpr int Rows = PictureSize.height();
constexpr int Pixels = Columns * Rows;

// The log line written independently of the program's own formatting.
QString expectedLine(int x, int y)
{
    return QString::asprintf("X : %dY : %d =CL = %d", x, y, sourcePixel(x, y));
}

QString line(const ShownForm &shown, int number)
{
    return shown.log()->document()->findBlockByNumber(number - 1).text();
}

// What the window shows on screen at `area` (in the window's logical
// coordinates). On the offscreen platform the screen is the window's backing
// store; it is read directly, as the platform's own grab covers only a part of
// the window on a screen of more than one device pixel per logical pixel.
QImage onScreen(const ShownForm &shown, const QRect &area)
{
    return OffscreenScreen::backingStore(shown, area);
}

// What a repaint of `area` paints now.
QImage repainted(const ShownForm &shown, const QRect &area)
{
    return OffscreenScreen::repainted(shown, area);
}

// `area` (in logical pixels) of an image of the whole window.
QImage cut(const QImage &window, const QRect &area)
{
    const qreal ratio = window.devicePixelRatio();
    return window.copy(QRect(area.topLeft() * ratio, area.size() * ratio));
}

QRect placeOf(const ShownForm &shown, const char *name)
{
    return shown.control(name)->geometry();
}

} // namespace

class TestSweep : public ShownFormTest
{
    Q_OBJECT
public:
    TestSweep()
        : ShownFormTest({ QStringLiteral("logLine") })
    {
    }

private Q_SLOTS:
    void logLine_data();
    void logLine();
    void twoSweeps();
    void screenDuringTheSweep();
    void inputWaitsForTheSweep();
};

void TestSweep::logLine_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<qint32>("colour");
    QTest::addColumn<QString>("line");

    QTest::newRow("white pixel at column 3, row 12") << 3 << 12 << 16777215 << "X : 3Y : 12 =CL = 16777215";
    QTest::newRow("origin, black") << 0 << 0 << 0 << "X : 0Y : 0 =CL = 0";
    QTest::newRow("last pixel") << 447 << 225 << 65280 << "X : 447Y : 225 =CL = 65280";
    QTest::newRow("no pixel, extreme values")
        << -2147483647 - 1 << 2147483647 << -1 << "X : -2147483648Y : 2147483647 =CL = -1";
}

void TestSweep::logLine()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(qint32, colour);
    QFETCH(QString, line);
    QCOMPARE(Handlers::SweepLogLine(x, y, colour), line);
}

void TestSweep::twoSweeps()
{
    int pauses = 0;
    // This wait leaves the readying to the redraw.
    TForm1TestAccess::setSweepPace(*shown->form, { [&](const Handlers::SweepReady &) { ++pauses; }, {} });
    // A last line the user typed and did not end.
    shown->log()->setPlainText(QStringLiteral("my note"));

    shown->form->Button1Click();

    QCOMPARE(pauses, Pixels);
    // The target holds the source in its top-left 448 × 226; the rest stays white.
    const QImage &target = shown->target().image();
    QCOMPARE(target.size(), TargetSize);
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            const QRgb expected = x < Columns && y < Rows ? sourceRgb({ x, y }) : White;
            if (rgbAt(target, { x, y }) != expected)
                QFAIL(qPrintable(QStringLiteral("target pixel (%1, %2)").arg(x).arg(y)));
        }

    // The log: the user's line ended, then one line per pixel, column by
    // column, and a line break after the last.
    QCOMPARE(shown->log()->blockCount(), 1 + Pixels + 1);
    QCOMPARE(line(*shown, 1), QStringLiteral("my note"));
    QCOMPARE(line(*shown, 2), expectedLine(0, 0));
    QCOMPARE(line(*shown, 3), expectedLine(0, 1));
    QCOMPARE(line(*shown, 1 + 227), expectedLine(1, 0));
    QCOMPARE(line(*shown, 1 + Pixels), expectedLine(447, 225));
    QCOMPARE(line(*shown, 2 + Pixels), QString());
    int number = 2;
    for (int x = 0; x < Columns; ++x)
        for (int y = 0; y < Rows; ++y, ++number)
            if (line(*shown, number) != expectedLine(x, y))
                QFAIL(qPrintable(QStringLiteral("line %1: %2").arg(number).arg(line(*shown, number))));

    // The fields: the last pixel's point, colour and channels; the colour
    // field and the label keep the opening reading, of pixel (0, 0). The
    // last pixel is dark grey 64, 64, 64 and the first white in the stored
    // picture.
    QCOMPARE(shown->text("Edit1"), QStringLiteral("447"));
    QCOMPARE(shown->text("Edit2"), QStringLiteral("225"));
    QCOMPARE(shown->text("Edit4"), QStringLiteral("4210752"));
    QCOMPARE(shown->text("Edit8"), QStringLiteral("64"));
    QCOMPARE(shown->text("Edit9"), QStringLiteral("64"));
    QCOMPARE(shown->text("Edit10"), QStringLiteral("64"));
    QCOMPARE(shown->text("Edit3"), QStringLiteral("16777215"));
    QCOMPARE(shown->label()->colourValue(), 16777215);
    QVERIFY(shown->errors.isEmpty());

    // The insertion point is at the end, and the view shows the newest line.
    QVERIFY(shown->log()->textCursor().atEnd());
    QCoreApplication::processEvents();
    QVERIFY(shown->log()->viewport()->rect().contains(shown->log()->cursorRect()));
    QVERIFY(shown->log()->verticalScrollBar()->value() > Pixels - 30);

    // A second sweep appends again, after the first.
    shown->form->Button1Click();
    QCOMPARE(pauses, 2 * Pixels);
    QCOMPARE(shown->log()->blockCount(), 1 + 2 * Pixels + 1);
    QCOMPARE(line(*shown, 1 + Pixels), expectedLine(447, 225));
    QCOMPARE(line(*shown, 2 + Pixels), expectedLine(0, 0));
    QCOMPARE(line(*shown, 1 + 2 * Pixels), expectedLine(447, 225));
}

void TestSweep::screenDuringTheSweep()
{
    // Something pending in the controls the sweep does not redraw.
    shown->edit("Edit4")->setText(QStringLiteral("before"));
    QCoreApplication::processEvents();
    const QRect window = shown->form->rect();
    const QImage before = onScreen(*shown, window);

    QStringList redrawn { QStringLiteral("Edit1"), QStringLiteral("Edit2"), QStringLiteral("Edit8"),
        QStringLiteral("Edit9"), QStringLiteral("Edit10") };
    // A grab of the lower picture's area alone lays the device grid from the
    // area's corner, which at a fractional scale falls inside a device pixel
    // (322 × 1.25 = 402.5), so it is no reference there; the sweep's drawing
    // of the lower picture at such scales is held against a repaint of the
    // whole window by tst_scaledpicture.
    const qreal ratio = shown->window()->devicePixelRatio();
    if (ratio == std::round(ratio))
        redrawn.prepend(QStringLiteral("Image2"));
    const QStringList left { QStringLiteral("Edit4"), QStringLiteral("Memo1"), QStringLiteral("Label1"),
        QStringLiteral("Edit3") };
    // Pixels whose redraw is checked: the first, a column's last and first,
    // one where every channel changes, and some later ones.
    const QList<int> checked { 0, 1, 225, 226, 227, 5000, 5001, 40000, 100000 };

    int pixel = -1;
    QHash<QString, QImage> expected; // what repainting each control after the previous pixel paints
    QStringList faults;
    TForm1TestAccess::setSweepPace(*shown->form,
        { [&](const Handlers::SweepReady &ready) {
             ++pixel;
             // The pause comes before the redraw: the screen shows the previous pixel's.
             if (checked.contains(pixel - 1)) {
                 for (const QString &name : redrawn) {
                     const QRect area = shown->control(name.toLatin1().constData())->geometry();
                     const QString fault = OffscreenScreen::redrawFault(onScreen(*shown, area), expected.value(name));
                     if (!fault.isEmpty())
                         faults << QStringLiteral("%1 after pixel %2: %3").arg(name).arg(pixel - 1).arg(fault);
                 }
                 for (const QString &name : left) {
                     const QRect area = shown->control(name.toLatin1().constData())->geometry();
                     const QString fault = OffscreenScreen::redrawFault(onScreen(*shown, area), cut(before, area));
                     if (!fault.isEmpty())
                         faults << QStringLiteral("%1 redrawn by pixel %2: %3").arg(name).arg(pixel - 1).arg(fault);
                 }
             }
             if (checked.contains(pixel))
                 for (const QString &name : redrawn)
                     expected[name] = repainted(*shown, shown->control(name.toLatin1().constData())->geometry());
             ready();
         },
            {} });
    shown->form->Button1Click();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));

    // Once the loop runs again the rest is shown too.
    QTRY_COMPARE(OffscreenScreen::redrawFault(
                     onScreen(*shown, placeOf(*shown, "Edit4")), repainted(*shown, placeOf(*shown, "Edit4"))),
        QString());
    QTRY_COMPARE(OffscreenScreen::redrawFault(onScreen(*shown, window), repainted(*shown, window)), QString());
}

void TestSweep::inputWaitsForTheSweep()
{
    // What was handled, in order; a sweep counts once it has returned.
    QStringList handled;
    connect(shown->pointer(), &PicturePointer::pressed, shown->form.get(), [&] { handled << QStringLiteral("press"); });
    connect(
        shown->pointer(), &PicturePointer::released, shown->form.get(), [&] { handled << QStringLiteral("release"); });
    connect(shown->control<QPushButton>("Button1"), &QPushButton::clicked, shown->form.get(),
        [&] { handled << QStringLiteral("sweep"); });
    connect(shown->edit("Edit3"), &QLineEdit::textChanged, shown->form.get(),
        [&](const QString &text) { handled << text; });

    // Input arriving while the sweep runs, queued as the platform queues it:
    // a click on the button from the keyboard (it has the focus), a press and
    // release on the picture, a key typed into the colour field.
    auto *button = shown->control<QPushButton>("Button1");
    button->setFocus();
    const auto key = [](QWidget *to, QEvent::Type type, Qt::Key k, const QString &text) {
        QCoreApplication::postEvent(to, new QKeyEvent(type, k, Qt::NoModifier, text));
    };
    QWindow *window = shown->window();
    const auto post = [&](QEvent::Type type, QPointF where, Qt::MouseButtons held) {
        QCoreApplication::postEvent(
            window, new QMouseEvent(type, where, window->mapToGlobal(where), Qt::LeftButton, held, Qt::NoModifier));
    };
    int pixel = 0;
    // What had been handled at each pause from the input's arrival on, when
    // it was more than the opening write: empty while nothing else runs.
    QStringList handledDuringSweep;
    const QString opening = QString::number(sourcePixel(0, 0));
    TForm1TestAccess::setSweepPace(*shown->form,
        { [&](const Handlers::SweepReady &ready) {
             ready();
             if (pixel > 1000 && handled != QStringList { opening } && handledDuringSweep.isEmpty())
                 handledDuringSweep = QStringList { QStringLiteral("at pixel %1:").arg(pixel) } + handled;
             if (++pixel != 1000)
                 return;
             key(button, QEvent::KeyPress, Qt::Key_Space, QStringLiteral(" "));
             key(button, QEvent::KeyRelease, Qt::Key_Space, QStringLiteral(" "));
             post(QEvent::MouseButtonPress, PictureOrigin + QPointF(30, 40), Qt::LeftButton);
             post(QEvent::MouseButtonRelease, PictureOrigin + QPointF(35, 45), Qt::NoButton);
             key(shown->edit("Edit3"), QEvent::KeyPress, Qt::Key_X, QStringLiteral("x"));
         },
            {} });

    shown->form->Button1Click();
    // Only the opening reading's own write into the colour field ran meanwhile.
    QCOMPARE(handled, QStringList { opening });

    // Afterwards, in order: the click's second full sweep, then the press and
    // release, then the key.
    QTRY_COMPARE(handled.size(), 5);
    QCOMPARE(handled,
        (QStringList {
            opening, QStringLiteral("sweep"), QStringLiteral("press"), QStringLiteral("release"), opening + u'x' }));
    QCOMPARE(handledDuringSweep, QStringList());
    QCOMPARE(shown->log()->blockCount(), 2 * Pixels + 1);
    QCOMPARE(shown->text("Edit6"), QStringLiteral("35"));
    QCOMPARE(shown->errors, QStringList { u'\'' + opening + QStringLiteral("x' is not a valid integer value.") });
}

QTEST_MAIN(TestSweep)
#include "tst_sweep.moc"
