// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The main window on the real form: its stored definition, its first
// showing, the field-writing rule, and the pixel probe driven by pointer
// events sent to the window as the platform would send them.

#include "shownform.h"

#include "pixels/colourrule.h"
#include "widgets/fields.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

// Counts the events of each type that reach the object it watches.
struct EventCounter : QObject
{
    QHash<QEvent::Type, int> seen;
    bool eventFilter(QObject *, QEvent *event) override
    {
        ++seen[event->type()];
        return false;
    }
};

} // namespace

class TestForm : public ShownFormTest
{
    Q_OBJECT
public:
    // The stored definition is read from a form never shown; writing a field
    // needs a field alone; a lost capture is watched on a form of its own.
    TestForm()
        : ShownFormTest(
            { QStringLiteral("storedDefinition"), QStringLiteral("writeField"), QStringLiteral("captureTakenAway") })
    {
    }

private Q_SLOTS:
    void storedDefinition_data();
    void storedDefinition();
    void window();
    void firstShowing();
    void tabOrder();
    void writeField_data();
    void writeField();
    void probe_data();
    void probe();
    void probeOutsideWhileLeftHeld();
    void probeSameColourChangesColourFieldOnce();
    void probeTrailAccumulates();
    void deliveryFollowsCaptureRules();
    void captureTakenAway_data();
    void captureTakenAway();
    void doubleClickIsTwoPressesAndTwoReleases();
    void labelRedrawsOnlyOnAChange();
    void shownAgainStaysWhereItWasMoved();
    void restoredFromTheTaskBarKeepsTheDragFields();
};

void TestForm::storedDefinition_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("large");

    const auto row = [](const char *name, const char *kind, QRect geometry, const char *text, bool large) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind) << geometry
                            << QString::fromLatin1(text) << large;
    };
    row("Image1", "SourcePicture", { 10, 0, 448, 226 }, "", false);
    row("Label1", "FlagLabel", { 474, 84, 98, 24 }, "Flag Color", true);
    row("Label2", "QLabel", { 574, 38, 28, 24 }, "X :", true);
    row("Label3", "QLabel", { 576, 78, 26, 24 }, "Y :", true);
    row("Label4", "QLabel", { 491, 111, 113, 24 }, "Color RGN :", true);
    row("Image2", "TargetPicture", { 240, 322, 449, 295 }, "", false);
    row("Label5", "QLabel", { 472, 234, 20, 13 }, "RED", false);
    row("Label6", "QLabel", { 464, 258, 33, 13 }, "GREEN", false);
    row("Label7", "QLabel", { 472, 282, 24, 13 }, "BLUE", false);
    row("Edit1", "QLineEdit", { 612, 34, 121, 32 }, "10", true);
    row("Edit2", "QLineEdit", { 612, 70, 121, 32 }, "10", true);
    row("Edit3", "QLineEdit", { 613, 105, 120, 32 }, "100", true);
    row("Memo1", "QPlainTextEdit", { 0, 330, 219, 217 }, "", false);
    row("Button1", "QPushButton", { 466, 0, 75, 25 }, "Copy-Image", false);
    row("Edit8", "QLineEdit", { 504, 226, 80, 21 }, "Edit8", false);
    row("Edit9", "QLineEdit", { 504, 250, 80, 21 }, "Edit9", false);
    row("Edit10", "QLineEdit", { 504, 274, 80, 21 }, "Edit10", false);
    // Edit4..Edit7 are stored with their names as text and emptied when shown.
    row("Edit4", "QLineEdit", { 648, 144, 50, 21 }, "Edit4", false);
    row("Edit5", "QLineEdit", { 648, 166, 50, 21 }, "Edit5", false);
    row("Edit6", "QLineEdit", { 648, 188, 50, 21 }, "Edit6", false);
    row("Edit7", "QLineEdit", { 648, 210, 50, 21 }, "Edit7", false);
}

void TestForm::storedDefinition()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, large);

    const std::unique_ptr<Platform> platform = LoadPlatform();
    TForm1 form(*platform); // not shown: the definition as stored
    auto *control = form.findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), &form);
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
    QCOMPARE(control->geometry(), geometry);

    QString shown;
    if (auto *label = qobject_cast<QLabel *>(control))
        shown = label->text();
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        shown = edit->text();
    else if (auto *button = qobject_cast<QPushButton *>(control))
        shown = button->text();
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        shown = memo->toPlainText();
    QCOMPARE(shown, text);

    // Large captions and fields: 14-point bold; the rest: the window's 8-point font.
    QCOMPARE(control->font().bold(), large);
    QCOMPARE(control->font().pointSize(), large ? 14 : 8);

    // Every caption fits its control as laid out, to within a pixel: the
    // substitute fonts are not quite the widths the layout was drawn with.
    if (!text.isEmpty() && qobject_cast<QLabel *>(control)) {
        const int width = control->fontMetrics().horizontalAdvance(text);
        QVERIFY2(width <= geometry.width() + 1 && control->fontMetrics().height() <= geometry.height(),
            qPrintable(QStringLiteral("text is %1 pixels wide").arg(width)));
    }
}

void TestForm::window()
{
    TForm1 &form = *shown->form;

    QCOMPARE(form.objectName(), QStringLiteral("Form1"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Tintovar By Quellor https://tintovar.example/"));
    QVERIFY(!form.windowIcon().isNull());
    QCOMPARE(form.size(), QSize(733, 617));

    // The controls in their stored (stacking) order.
    QStringList order;
    for (QObject *child : form.children())
        if (child->isWidgetType())
            order << child->objectName();
    QCOMPARE(order.join(u' '),
        QStringLiteral("Image1 Label1 Label2 Label3 Label4 Image2 Label5 Label6 Label7 Edit1 Edit2 Edit3 "
                       "Memo1 Button1 Edit8 Edit9 Edit10 Edit4 Edit5 Edit6 Edit7"));

    // Centred on the whole desktop by its size alone. The offscreen
    // platform's desktop is one screen of 800 × 800, and its frame adds 2
    // pixels all round: (800 - 737) / 2 = 31, (800 - 621) / 2 = 89.
    QCOMPARE(form.screen()->virtualSize(), QSize(800, 800));
    QCOMPARE(form.frameGeometry(), QRect(31, 89, 737, 621));
    QCOMPARE(form.geometry().topLeft(), QPoint(33, 91));

    // A resize snaps back to the layout's size.
    form.resize(900, 700);
    QCOMPARE(form.size(), QSize(733, 617));
    form.resize(300, 200);
    QCOMPARE(form.size(), QSize(733, 617));

    // The picture is drawn one to one at its place.
    const QImage drawn = form.grab().toImage();
    for (const QPoint p : { QPoint(0, 0), QPoint(447, 225), QPoint(62, 101), QPoint(195, 170), QPoint(300, 40) }) {
        QCOMPARE(colourWordAt(drawn, PictureOrigin + p), sourcePixel(p.x(), p.y()));
    }
}

void TestForm::firstShowing()
{

    for (const auto &[name, text] : std::initializer_list<std::pair<const char *, const char *>> { { "Edit1", "10" },
             { "Edit2", "10" }, { "Edit3", "100" }, { "Edit8", "Edit8" }, { "Edit9", "Edit9" }, { "Edit10", "Edit10" },
             { "Edit4", "" }, { "Edit5", "" }, { "Edit6", "" }, { "Edit7", "" } })
        QCOMPARE(shown->text(name), QString::fromLatin1(text));
    QVERIFY(shown->log()->toPlainText().isEmpty());

    // The stored "100" raised no change: the label is still in the window text colour.
    QCOMPARE(shown->label()->colourValue(), ColourValueWindowText);
    QCOMPARE(shown->label()->drawnColour(), shown->label()->palette().color(QPalette::WindowText));
    QVERIFY(shown->label()->drawnColour() != QColor(100, 0, 0));

    // No target picture yet: the lower area shows the window's background.
    QVERIFY(!shown->target().exists());
    const QImage lower = shown->control("Image2")->grab().toImage();
    QCOMPARE(lower.pixelColor(0, 0), shown->form->palette().color(QPalette::Window));
    QCOMPARE(lower.pixelColor(448, 294), shown->form->palette().color(QPalette::Window));

    // The first field in the tab order has the focus, its text selected.
    shown->form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shown->form.get()));
    QCOMPARE(QApplication::focusWidget(), shown->edit("Edit1"));
    QCOMPARE(shown->edit("Edit1")->selectedText(), QStringLiteral("10"));
}

void TestForm::tabOrder()
{
    shown->form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shown->form.get()));

    QStringList visited;
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    // Memo1 passes Tab on rather than typing it.
    QCOMPARE(visited.join(u' '),
        QStringLiteral("Edit2 Edit3 Memo1 Button1 Edit8 Edit9 Edit10 Edit4 Edit5 Edit6 Edit7 Edit1"));
    QVERIFY(!shown->log()->toPlainText().contains(u'\t'));
    // A field reached by Tab has its whole text selected.
    QCOMPARE(shown->edit("Edit1")->selectedText(), QStringLiteral("10"));
}

void TestForm::writeField_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("asInteger");
    QTest::addColumn<int>("changes");

    QTest::newRow("same text raises nothing") << "100"
                                              << "100" << false << 0;
    QTest::newRow("new text raises one change") << "100"
                                                << "255" << false << 1;
    QTest::newRow("empty over empty raises nothing") << ""
                                                     << "" << false << 0;
    QTest::newRow("number, same digits") << "-1"
                                         << "-1" << true << 0;
    QTest::newRow("number, new digits") << "16777215"
                                        << "65280" << true << 1;
    QTest::newRow("number over the field's own words") << "Edit8"
                                                       << "255" << true << 1;
}

void TestForm::writeField()
{
    QFETCH(QString, before);
    QFETCH(QString, written);
    QFETCH(bool, asInteger);
    QFETCH(int, changes);

    QLineEdit field(before);
    // As if the user had typed the text: the program's write, when it
    // changes the text, leaves the field holding no typing of the user's.
    field.setModified(true);
    bool writing = false;
    QStringList seen; // what each change saw, and whether the write was still under way
    connect(&field, &QLineEdit::textChanged, &field,
        [&](const QString &text) { seen << (writing ? QStringLiteral("inside:") : QStringLiteral("after:")) + text; });

    writing = true;
    const bool changed = asInteger ? WriteField(&field, IntegerText(written.toInt())) : WriteField(&field, written);
    writing = false;

    QCOMPARE(changed, changes == 1);
    QCOMPARE(field.text(), written);
    QCOMPARE(field.isModified(), changes == 0);
    QStringList expected;
    if (changes == 1)
        expected << QStringLiteral("inside:") + written;
    QCOMPARE(seen, expected);
}

void TestForm::probe_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("red");
    QTest::addColumn<QString>("green");
    QTest::addColumn<QString>("blue");
    QTest::addColumn<QString>("colour");

    QTest::newRow("white pixel (195, 170)") << QPoint(195, 170) << "255"
                                            << "255"
                                            << "255"
                                            << "16777215";
    QTest::newRow("pure green pixel (62, 101)") << QPoint(62, 101) << "0"
                                                << "255"
                                                << "0"
                                                << "65280";

    // The corners, and colours whose channels differ, so that a channel taken
    // from the wrong byte shows: the stored bytes of assets/picture.bmp there.
    QTest::newRow("pixel (0, 0)") << QPoint(0, 0) << "255"
                                  << "255"
                                  << "255"
                                  << "16777215";
    QTest::newRow("pixel (447, 225)") << QPoint(447, 225) << "64"
                                      << "64"
                                      << "64"
                                      << "4210752";
    QTest::newRow("pixel (300, 40)") << QPoint(300, 40) << "21"
                                     << "234"
                                     << "234"
                                     << "15395349";
    QTest::newRow("pixel (430, 100)") << QPoint(430, 100) << "40"
                                      << "163"
                                      << "224"
                                      << "14721832";
}

void TestForm::probe()
{
    QFETCH(QPoint, point);
    QFETCH(QString, red);
    QFETCH(QString, green);
    QFETCH(QString, blue);
    QFETCH(QString, colour);

    shown->moveTo(point);

    QCOMPARE(shown->text("Edit8"), red);
    QCOMPARE(shown->text("Edit9"), green);
    QCOMPARE(shown->text("Edit10"), blue);
    QCOMPARE(shown->text("Edit1"), QString::number(point.x()));
    QCOMPARE(shown->text("Edit2"), QString::number(point.y()));
    QCOMPARE(shown->text("Edit3"), colour);
    const ColourWord c = colour.toInt();
    QCOMPARE(shown->label()->colourValue(), c);
    QCOMPARE(shown->label()->drawnColour(), colourOf(c));

    // The pixel is copied to the same place below, into a fresh white picture.
    QVERIFY(shown->target().exists());
    QCOMPARE(shown->target().image().size(), TargetSize);
    QCOMPARE(rgbAt(shown->target().image(), point), rgbOf(c));
    const QPoint elsewhere = point.x() < 400 ? point + QPoint(20, 0) : point - QPoint(20, 0);
    QCOMPARE(rgbAt(shown->target().image(), elsewhere), White);

    // And drawn there once the loop has repainted.
    QTRY_COMPARE(rgbAt(shown->control("Image2")->grab().toImage(), point), rgbOf(c));
}

void TestForm::probeOutsideWhileLeftHeld()
{
    shown->press({ 100, 200 });

    // Below the picture but inside the lower area: no pixel, written black.
    shown->moveTo({ 100, 250 });
    QCOMPARE(shown->text("Edit1"), QStringLiteral("100"));
    QCOMPARE(shown->text("Edit2"), QStringLiteral("250"));
    QCOMPARE(shown->text("Edit3"), QStringLiteral("-1"));
    for (const char *channel : { "Edit8", "Edit9", "Edit10" })
        QCOMPARE(shown->text(channel), QStringLiteral("255"));
    QCOMPARE(shown->label()->colourValue(), -1);
    QCOMPARE(shown->label()->drawnColour(), QColor(Qt::black));
    QCOMPARE(rgbAt(shown->target().image(), { 100, 250 }), Black);

    // Left of and above the picture, outside the window: the point comes
    // negative, and nothing is written.
    const QImage before = shown->target().image().copy();
    shown->moveTo({ -40, -25 });
    QCOMPARE(shown->text("Edit1"), QStringLiteral("-40"));
    QCOMPARE(shown->text("Edit2"), QStringLiteral("-25"));
    QCOMPARE(shown->text("Edit3"), QStringLiteral("-1"));
    QCOMPARE(shown->target().image(), before);

    shown->release({ -40, -25 });
    // Without the press, the same move no longer reaches the probe.
    shown->moveTo({ 100, 250 });
    QCOMPARE(shown->text("Edit2"), QStringLiteral("-25"));
}

void TestForm::probeSameColourChangesColourFieldOnce()
{
    // Two neighbours inside the pure green swatch.
    QCOMPARE(sourcePixel(61, 101), sourcePixel(62, 101));

    QSignalSpy changes(shown->edit("Edit3"), &QLineEdit::textChanged);
    shown->moveTo({ 61, 101 });
    shown->moveTo({ 62, 101 });
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toString(), QStringLiteral("65280"));
    QCOMPARE(shown->text("Edit1"), QStringLiteral("62"));
}

void TestForm::probeTrailAccumulates()
{
    const QList<QPoint> trail { { 5, 5 }, { 62, 101 }, { 195, 170 }, { 300, 40 }, { 440, 220 }, { 5, 6 } };
    for (const QPoint p : trail)
        shown->moveTo(p);
    for (const QPoint p : trail) {
        QCOMPARE(rgbAt(shown->target().image(), p), sourceRgb(p));
    }
}

void TestForm::deliveryFollowsCaptureRules()
{
    auto *pointer = shown->pointer();
    QVERIFY(pointer);
    QSignalSpy moves(pointer, &PicturePointer::moved);
    QSignalSpy presses(pointer, &PicturePointer::pressed);
    QSignalSpy releases(pointer, &PicturePointer::released);
    const auto last = [](const QSignalSpy &spy) {
        return spy.isEmpty() ? QPoint(-99999, -99999) : QPoint(spy.last().at(0).toInt(), spy.last().at(1).toInt());
    };

    // No button: a move over the window's other controls does not reach the picture.
    shown->moveTo({ 600, 300 });
    QCOMPARE(moves.count(), 0);

    // (Each press below is preceded by a move to its point, as with a real pointer;
    // the spies are cleared after it so that only what follows counts.)

    // A right press on the picture does not capture: a move off it is not reported.
    shown->press({ 50, 50 }, Qt::RightButton);
    QCOMPARE(last(presses), QPoint(50, 50));
    moves.clear();
    shown->moveTo({ 600, 300 });
    QCOMPARE(moves.count(), 0);
    shown->release({ 600, 300 }, Qt::RightButton);
    QCOMPARE(releases.count(), 0);

    // A left press elsewhere in the window blocks the picture until released.
    shown->press({ 300, 250 });
    shown->moveTo({ 60, 60 });
    QCOMPARE(moves.count(), 0);
    shown->release({ 60, 60 });
    QCOMPARE(releases.count(), 0);
    shown->moveTo({ 61, 60 });
    QCOMPARE(last(moves), QPoint(61, 60));

    // A right press elsewhere blocks nothing; its release over the picture is reported.
    shown->press({ 300, 250 }, Qt::RightButton);
    shown->moveTo({ 70, 70 });
    QCOMPARE(last(moves), QPoint(70, 70));
    shown->release({ 71, 70 }, Qt::RightButton);
    QCOMPARE(last(releases), QPoint(71, 70));

    // A left press on the picture captures: moves and the release anywhere are reported.
    shown->press({ 10, 10 });
    shown->moveTo({ -15, 400 });
    QCOMPARE(last(moves), QPoint(-15, 400));
    shown->release({ 800, -3 });
    QCOMPARE(last(releases), QPoint(800, -3));
    QCOMPARE(presses.count(), 2);
}

void TestForm::captureTakenAway_data()
{
    QTest::addColumn<bool>("modal");
    QTest::newRow("a modal box opens") << true;
    QTest::newRow("another window is activated") << false;
}

void TestForm::captureTakenAway()
{
    QFETCH(bool, modal);

    shown = std::make_unique<ShownForm>();
    // The native window made before the form is shown, and watched from then
    // on: the picture's watcher, installed when the form is first shown, sees
    // the window's events before this one, which sees what it passes on.
    shown->form->winId();
    EventCounter window;
    shown->window()->installEventFilter(&window);
    EventCounter form;
    shown->form->installEventFilter(&form);
    shown->form->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown->form.get()));
    shown->form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shown->form.get()));
    auto *pointer = shown->pointer();
    QVERIFY(pointer);
    QSignalSpy releases(pointer, &PicturePointer::released);

    shown->press({ 20, 20 });
    QCOMPARE(pointer->capture().holder(), PointerCapture::Holder::Picture);

    window.seen.clear();
    form.seen.clear();
    QDialog other(modal ? shown->form.get() : nullptr);
    other.setModal(modal);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // Told once, as a release at (-1, -1), however many ways the loss shows.
    QCOMPARE(releases.count(), 1);
    QCOMPARE(releases.at(0), (QList<QVariant> { -1, -1 }));
    QCOMPARE(pointer->capture().holder(), PointerCapture::Holder::None);
    // The watcher only looks: the event that told of the loss still reaches
    // the window (the modal box blocks it, or the other window took the focus
    // from it), and Qt's own handling of it goes on, which tells the form
    // that the modal box blocks it.
    QCOMPARE(window.seen.value(modal ? QEvent::WindowBlocked : QEvent::FocusOut), 1);
    QCOMPARE(form.seen.value(QEvent::WindowBlocked), modal ? 1 : 0);
    other.close();

    // Afterwards the picture is told of moves over it only.
    QSignalSpy moves(pointer, &PicturePointer::moved);
    shown->moveTo({ 500, 300 });
    QCOMPARE(moves.count(), 0);
    QCOMPARE(releases.count(), 1);
}

void TestForm::doubleClickIsTwoPressesAndTwoReleases()
{
    auto *pointer = shown->pointer();
    QSignalSpy presses(pointer, &PicturePointer::pressed);
    QSignalSpy releases(pointer, &PicturePointer::released);

    QTest::mouseDClick(shown->window(), Qt::LeftButton, Qt::NoModifier, PictureOrigin + QPoint(30, 40));
    QCOMPARE(presses.count(), 2);
    QCOMPARE(releases.count(), 2);
    QCOMPARE(presses.last(), (QList<QVariant> { 30, 40 }));
    QCOMPARE(pointer->capture().holder(), PointerCapture::Holder::None);
}

void TestForm::labelRedrawsOnlyOnAChange()
{
    FlagLabel *label = shown->label();

    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    label->installEventFilter(&counter);

    label->setColourValue(label->colourValue());
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 0);

    label->setColourValue(65280);
    QTRY_COMPARE(counter.paints, 1);
    // The caption's solid strokes are now drawn in pure green.
    const QImage drawn = label->grab().toImage();
    int green = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            green += (drawn.pixel(x, y) & 0xFFFFFF) == 0x00FF00;
    QVERIFY2(green > 20, qPrintable(QString::number(green)));
}

void TestForm::shownAgainStaysWhereItWasMoved()
{
    // Placed once, when first shown: moved by the user, hidden and shown
    // again, the window stays where it was put, not back in the centre
    // (frame at (31, 89) on the 800 × 800 desktop).
    TForm1 &form = *shown->form;
    form.move(120, 40);
    QCOMPARE(form.pos(), QPoint(120, 40));
    form.hide();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.pos(), QPoint(120, 40));
    QCOMPARE(form.frameGeometry(), QRect(120, 40, 737, 621));
}

void TestForm::restoredFromTheTaskBarKeepsTheDragFields()
{
    // The latest drag's ends stay in their fields when the system shows the
    // window again, as after a restore from the task bar: only the program's
    // own showing empties them.
    shown->press({ 30, 40 });
    shown->release({ 35, 45 });
    const QStringList drag { QStringLiteral("30"), QStringLiteral("40"), QStringLiteral("35"), QStringLiteral("45") };
    QCOMPARE(shown->dragFields(), drag);

    struct ShowCounter : QObject
    {
        int bySystem = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            bySystem += event->type() == QEvent::Show && event->spontaneous();
            return false;
        }
    } shows;
    shown->form->installEventFilter(&shows);

    shown->form->setWindowState(Qt::WindowMinimized);
    shown->form->setWindowState(Qt::WindowNoState);
    // The restore reached the window as the system's showing of it.
    QTRY_VERIFY(shows.bySystem >= 1);
    QCOMPARE(shown->dragFields(), drag);
}

QTEST_MAIN(TestForm)
#include "tst_form.moc"
