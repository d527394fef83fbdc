// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The handlers on controls of their own, without the window: each writes
// the controls it is handed in the order of its steps, and a write that
// leaves a text as it was changes nothing. The colour number's change runs
// colour entry nested, as the window binds it.

#include "handlers/colourentry.h"
#include "handlers/copysweep.h"
#include "handlers/pointmarking.h"
#include "handlers/probe.h"
#include "handlers/sweeppace_testaccess.h"
#include "values/parseinteger.h"
#include "widgets/flaglabel.h"
#include "widgets/picturebox.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <algorithm>
#include <chrono>

namespace {

constexpr ColourWord White = 16777215;
constexpr ColourWord Red = 255;
constexpr ColourWord Green = 65280;
constexpr ColourWord Blue = 16711680;
constexpr ColourWord Black = 0;

// A picture of two columns and three rows, as a bitmap file:
//   white  red
//   green  blue
//   green  black
QByteArray smallPicture()
{
    QImage picture(2, 3, QImage::Format_RGB32);
    const QRgb colours[3][2] = { { qRgb(255, 255, 255), qRgb(255, 0, 0) }, { qRgb(0, 255, 0), qRgb(0, 0, 255) },
        { qRgb(0, 255, 0), qRgb(0, 0, 0) } };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            picture.setPixel(x, y, colours[y][x]);
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return file;
}

// Every control a handler can be handed, each named for what it shows, and
// the record of what changed in them, in order: a field's new text
// ("red=255"), the caption's new colour ("caption=255"), a change of the
// copy's pixels ("copy"), a new log line ("log: ..."); and the sweep's
// pauses ("pause").
class Controls
{
public:
    Controls()
    {
        picture->setPicture(smallPicture());
        copy->resize(3, 4);
        for (const auto &[field, name] :
            { std::pair { point.x, "x" }, std::pair { point.y, "y" }, std::pair { colourNumber, "colourNumber" },
                std::pair { pixelColour, "pixelColour" }, std::pair { channels.red, "red" },
                std::pair { channels.green, "green" }, std::pair { channels.blue, "blue" },
                std::pair { drag.pressX, "pressX" }, std::pair { drag.pressY, "pressY" },
                std::pair { drag.releaseX, "releaseX" }, std::pair { drag.releaseY, "releaseY" } })
            QObject::connect(field, &QLineEdit::textChanged, field,
                [this, name = QString::fromLatin1(name)](const QString &text) { note(name + u'=' + text); });
        QObject::connect(log, &QPlainTextEdit::textChanged, log,
            [this] { note(QStringLiteral("log: ") + log->document()->lastBlock().previous().text()); });
        // As the window binds it: a change of the colour number runs colour entry.
        QObject::connect(colourNumber, &QLineEdit::textChanged, colourNumber,
            [this] { Handlers::EnterColour({ .colourNumber = colourNumber, .caption = caption }); });
    }

    // Notes what changed beside the fields since the last entry, then `entry`.
    void note(const QString &entry = {})
    {
        if (caption->colourValue() != mCaption) {
            mCaption = caption->colourValue();
            steps << QStringLiteral("caption=%1").arg(mCaption);
        }
        if (copy->surface().image() != mCopy) {
            mCopy = copy->surface().image();
            steps << QStringLiteral("copy");
        }
        if (!entry.isEmpty())
            steps << entry;
    }

    Handlers::ProbeControls probe() const
    {
        return { .picture = picture,
            .channels = channels,
            .caption = caption,
            .point = point,
            .colourNumber = colourNumber,
            .copy = copy };
    }
    Handlers::MarkingControls marking() const { return { .point = point, .drag = drag }; }
    Handlers::SweepControls sweep() const
    {
        return { .picture = picture,
            .copy = copy,
            .caption = caption,
            .point = point,
            .colourNumber = colourNumber,
            .pixelColour = pixelColour,
            .channels = channels,
            .log = log };
    }

    QWidget window;
    SourcePicture *picture = new SourcePicture(&window);
    TargetPicture *copy = new TargetPicture(&window);
    FlagLabel *caption = new FlagLabel(&window);
    Handlers::PointFields point { new QLineEdit(&window), new QLineEdit(&window) };
    QLineEdit *colourNumber = new QLineEdit(&window);
    QLineEdit *pixelColour = new QLineEdit(&window);
    Handlers::ChannelFields channels { new QLineEdit(&window), new QLineEdit(&window), new QLineEdit(&window) };
    Handlers::DragFields drag { new QLineEdit(&window), new QLineEdit(&window), new QLineEdit(&window),
        new QLineEdit(&window) };
    QPlainTextEdit *log = new QPlainTextEdit(&window);
    QStringList steps;

private:
    std::int32_t mCaption = caption->colourValue();
    QImage mCopy;
};

QString logLine(int x, int y, ColourWord c)
{
    return QStringLiteral("log: X : %1Y : %2 =CL = %3").arg(x).arg(y).arg(c);
}

} // namespace

class TestHandlers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void probe();
    void marking();
    void colourEntry();
    void sweep();
    void pauseLastsTenMillisecondsAndReadiesOnce();
};

void TestHandlers::probe()
{
    Controls controls;
    Handlers::ProbePixel(controls.probe(), 1, 0);
    controls.note();
    // The colour number's own change paints the caption in the colour it
    // already has: no change, so no entry of its own.
    QCOMPARE(controls.steps,
        (QStringList { QStringLiteral("red=255"), QStringLiteral("green=0"), QStringLiteral("blue=0"),
            QStringLiteral("caption=255"), QStringLiteral("x=1"), QStringLiteral("y=0"),
            QStringLiteral("colourNumber=255"), QStringLiteral("copy") }));
    QCOMPARE(controls.copy->surface().image().pixel(1, 0), qRgb(255, 0, 0));

    // The same point again changes nothing; one of the same colour changes
    // the point alone, and the copy.
    controls.steps.clear();
    Handlers::ProbePixel(controls.probe(), 1, 0);
    controls.note();
    QCOMPARE(controls.steps, QStringList());
    Handlers::ProbePixel(controls.probe(), 0, 2);
    Handlers::ProbePixel(controls.probe(), 0, 1);
    controls.note();
    QCOMPARE(controls.steps,
        (QStringList { QStringLiteral("red=0"), QStringLiteral("green=255"), QStringLiteral("caption=65280"),
            QStringLiteral("x=0"), QStringLiteral("y=2"), QStringLiteral("colourNumber=65280"), QStringLiteral("copy"),
            QStringLiteral("y=1"), QStringLiteral("copy") }));
}

void TestHandlers::marking()
{
    Controls controls;
    std::int32_t pressCount = 0;
    Handlers::MarkPress(controls.marking(), pressCount, 10, 20);
    QCOMPARE(pressCount, 1);
    Handlers::MarkPress(controls.marking(), pressCount, 30, 40);
    QCOMPARE(pressCount, 0);
    Handlers::MarkRelease(controls.marking(), -15, 500);
    QCOMPARE(controls.steps,
        (QStringList { QStringLiteral("x=10"), QStringLiteral("y=40"), QStringLiteral("pressX=30"),
            QStringLiteral("pressY=40"), QStringLiteral("releaseX=-15"), QStringLiteral("releaseY=500") }));
}

void TestHandlers::colourEntry()
{
    Controls controls;
    controls.colourNumber->setText(QStringLiteral("$FF"));
    QCOMPARE(controls.caption->colourValue(), 255);

    // A text that is not an integer raises the conversion error and leaves
    // the caption as it was.
    QSignalBlocker quiet(controls.colourNumber);
    controls.colourNumber->setText(QStringLiteral("12 "));
    QVERIFY_THROWS_EXCEPTION(
        ConversionError, Handlers::EnterColour({ .colourNumber = controls.colourNumber, .caption = controls.caption }));
    QCOMPARE(controls.caption->colourValue(), 255);
}

void TestHandlers::sweep()
{
    Controls controls;
    Handlers::CopySweep(controls.sweep(),
        Handlers::SweepPaceTestAccess::paced({ [&](const Handlers::SweepReady &ready) {
                                                  controls.note(QStringLiteral("pause"));
                                                  ready();
                                              },
            {} }));
    controls.note();

    const QString pause = QStringLiteral("pause");
    QCOMPARE(controls.steps,
        (QStringList { // the opening reading, of pixel (0, 0)
            QStringLiteral("caption=16777215"), QStringLiteral("x=0"), QStringLiteral("y=0"),
            QStringLiteral("colourNumber=16777215"),
            // column 0, down its three rows; a field whose text stays is not written
            QStringLiteral("copy"), QStringLiteral("pixelColour=16777215"), QStringLiteral("red=255"),
            QStringLiteral("green=255"), QStringLiteral("blue=255"), logLine(0, 0, White), pause, //
            QStringLiteral("copy"), QStringLiteral("pixelColour=65280"), QStringLiteral("red=0"),
            QStringLiteral("blue=0"), QStringLiteral("y=1"), logLine(0, 1, Green), pause, //
            QStringLiteral("copy"), QStringLiteral("y=2"), logLine(0, 2, Green), pause,
            // column 1
            QStringLiteral("copy"), QStringLiteral("pixelColour=255"), QStringLiteral("red=255"),
            QStringLiteral("green=0"), QStringLiteral("x=1"), QStringLiteral("y=0"), logLine(1, 0, Red), pause, //
            QStringLiteral("copy"), QStringLiteral("pixelColour=16711680"), QStringLiteral("red=0"),
            QStringLiteral("blue=255"), QStringLiteral("y=1"), logLine(1, 1, Blue), pause, //
            QStringLiteral("copy"), QStringLiteral("pixelColour=0"), QStringLiteral("blue=0"), QStringLiteral("y=2"),
            logLine(1, 2, Black), pause }));
    // The copy's extra column and row stay white.
    QCOMPARE(controls.copy->surface().image().pixel(2, 3), qRgb(255, 255, 255));
}

void TestHandlers::pauseLastsTenMillisecondsAndReadiesOnce()
{
    // The program's own pause, timed from outside: never shorter than 10 ms;
    // the readying it is handed runs exactly once, inside it. The shortest of
    // several pauses is taken, so a busy machine, which can only make a pause
    // longer, does not hide one that ends early.
    using Clock = std::chrono::steady_clock;
    constexpr int Pauses = 10;
    Clock::duration shortest = Clock::duration::max();
    Clock::duration shortestWithWork = Clock::duration::max();
    for (int i = 0; i < Pauses; ++i) {
        for (const bool work : { false, true }) {
            int readied = 0;
            Clock::time_point readiedAt;
            const Clock::time_point start = Clock::now();
            Handlers::PauseTenMilliseconds([&] {
                ++readied;
                readiedAt = Clock::now();
                // 4 ms of readying, awake.
                while (work && Clock::now() - readiedAt < std::chrono::milliseconds(4)) { }
            });
            const Clock::time_point end = Clock::now();
            QCOMPARE(readied, 1);
            QVERIFY(readiedAt > start && readiedAt <= end);
            (work ? shortestWithWork : shortest) = std::min(work ? shortestWithWork : shortest, end - start);
        }
    }
    const auto microseconds
        = [](Clock::duration d) { return std::chrono::duration_cast<std::chrono::microseconds>(d).count(); };
    QVERIFY2(microseconds(shortest) >= 10000,
        qPrintable(QStringLiteral("a pause ended after %1 µs").arg(microseconds(shortest))));
    // With 4 ms of readying inside it, the pause is still never shorter. (How
    // much longer it runs is the machine's: a busy one makes any pause late,
    // so no upper bound is a verdict here; the bench shows it.)
    QVERIFY2(microseconds(shortestWithWork) >= 10000,
        qPrintable(QStringLiteral("a pause with 4 ms of readying took %1 µs").arg(microseconds(shortestWithWork))));
    // An empty readying is allowed.
    Handlers::PauseTenMilliseconds({});
}

QTEST_MAIN(TestHandlers)
#include "tst_handlers.moc"
