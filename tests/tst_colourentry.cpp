// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// Colour entry on the real form: every change of Edit3's text, typed, pasted,
// deleted or written by a handler, is read as a colour number and paints the
// flag label; a text that is not a number goes to the error display, which
// here records what its box would show (the display itself: tst_errordisplay).

#include "shownform.h"

#include "pixels/colourrule.h"
#include "widgets/fields.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

// The label's colour value after each change of Edit3, in order. Connected
// after the form's own handler, so it sees what that run left.
struct LabelTrail
{
    explicit LabelTrail(const ShownForm &shown)
    {
        QObject::connect(shown.edit("Edit3"), &QLineEdit::textChanged, shown.label(),
            [this, label = shown.label()] { values << label->colourValue(); });
    }
    QList<qint32> values;
};

QString message(const QString &text)
{
    return u'\'' + text + QStringLiteral("' is not a valid integer value.");
}

// Edit3 focused with its whole text selected, as after a click and Ctrl+A.
QLineEdit *selectColourField(const ShownForm &shown)
{
    QLineEdit *field = shown.edit("Edit3");
    field->setFocus();
    field->selectAll();
    return field;
}

} // namespace

class TestColourEntry : public ShownFormTest
{
    Q_OBJECT
private Q_SLOTS:
    void typing_data();
    void typing();
    void pastingPaintsWithoutIntermediateTexts();
    void rejectedTextIsKeptAndLabelUnchanged();
    void sameTextRunsNothing();
    void probeWritesPassThroughTheHandler();
    void negativeColourFollowsTheColourScheme_data();
    void negativeColourFollowsTheColourScheme();
};

void TestColourEntry::typing_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QList<qint32>>("labelTrail");
    QTest::addColumn<QStringList>("errors");

    const qint32 start = ColourValueWindowText;
    QTest::newRow("255, one run per key") << QStringLiteral("255") << QList<qint32> { 2, 25, 255 } << QStringList();
    QTest::newRow("-5: the lone sign is rejected, then -5 applies")
        << QStringLiteral("-5") << QList<qint32> { start, -5 } << QStringList { message(QStringLiteral("-")) };
    QTest::newRow("16711680 ends pure blue")
        << QStringLiteral("16711680") << QList<qint32> { 1, 16, 167, 1671, 16711, 167116, 1671168, 16711680 }
        << QStringList();
    QTest::newRow("$0000FF key by key: the lone $ is rejected")
        << QStringLiteral("$0000FF") << QList<qint32> { start, 0, 0, 0, 0, 15, 255 }
        << QStringList { message(QStringLiteral("$")) };
    QTest::newRow("blanks before count, after do not")
        << QStringLiteral(" 7 ") << QList<qint32> { start, 7, 7 }
        << QStringList { message(QStringLiteral(" ")), message(QStringLiteral(" 7 ")) };
    // The message quotes the text as typed, markup included.
    QTest::newRow("markup is just text") << QStringLiteral("<b>") << QList<qint32> { start, start, start }
                                         << QStringList { message(QStringLiteral("<")), message(QStringLiteral("<b")),
                                                message(QStringLiteral("<b>")) };
}

void TestColourEntry::typing()
{
    QFETCH(QString, keys);
    QFETCH(QList<qint32>, labelTrail);
    QFETCH(QStringList, errors);

    LabelTrail trail(*shown);
    QTest::keyClicks(selectColourField(*shown), keys);

    QCOMPARE(shown->text("Edit3"), keys);
    QCOMPARE(trail.values, labelTrail);
    QCOMPARE(shown->errors, errors);
    QCOMPARE(shown->titles.size(), errors.size());
    if (!shown->titles.isEmpty())
        QCOMPARE(shown->titles.first(), QStringLiteral("tst_colourentry"));

    // What the label shows follows its value.
    const qint32 last = labelTrail.last();
    if (last >= 0 && last <= 0xFFFFFF)
        QCOMPARE(shown->label()->drawnColour(), colourOf(last));
}

void TestColourEntry::pastingPaintsWithoutIntermediateTexts()
{
    LabelTrail trail(*shown);
    QLineEdit *field = selectColourField(*shown);

    QGuiApplication::clipboard()->setText(QStringLiteral("$0000FF"));
    QTest::keySequence(field, QKeySequence::Paste);
    QCOMPARE(field->text(), QStringLiteral("$0000FF"));
    QCOMPARE(trail.values, QList<qint32> { 255 });
    QCOMPARE(shown->label()->drawnColour(), QColor(255, 0, 0));
    QVERIFY(shown->errors.isEmpty());

    // Cutting the whole text leaves it empty, which is not a number.
    field->selectAll();
    QTest::keySequence(field, QKeySequence::Cut);
    QCOMPARE(shown->errors, QStringList { message(QString()) });
    QCOMPARE(shown->errors.first(), QStringLiteral("'' is not a valid integer value."));
    QCOMPARE(shown->label()->colourValue(), 255);
}

void TestColourEntry::rejectedTextIsKeptAndLabelUnchanged()
{
    QLineEdit *field = selectColourField(*shown);
    QTest::keyClicks(field, QStringLiteral("65280"));
    QCOMPARE(shown->label()->colourValue(), 65280);

    QTest::keyClick(field, Qt::Key_Z);
    QCOMPARE(shown->errors, QStringList { message(QStringLiteral("65280z")) });
    QCOMPARE(field->text(), QStringLiteral("65280z"));
    QCOMPARE(shown->label()->colourValue(), 65280);

    // Deleting everything: one box for the empty text.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QCOMPARE(shown->errors.last(), QStringLiteral("'' is not a valid integer value."));
    QCOMPARE(shown->errors.size(), 2);

    // And the program carries on: the next number applies.
    QTest::keyClicks(field, QStringLiteral("x10"));
    QCOMPARE(shown->label()->colourValue(), 16);
    QCOMPARE(shown->errors.size(), 3); // the lone "x"
}

void TestColourEntry::sameTextRunsNothing()
{
    QLineEdit *field = shown->edit("Edit3");

    WriteField(field, QStringLiteral("abc"));
    QCOMPARE(shown->errors.size(), 1);
    WriteField(field, QStringLiteral("abc"));
    QCOMPARE(shown->errors.size(), 1);

    WriteField(field, IntegerText(255));
    QCOMPARE(shown->label()->colourValue(), 255);
    shown->label()->setColourValue(7);
    WriteField(field, IntegerText(255));
    QCOMPARE(shown->label()->colourValue(), 7);
}

void TestColourEntry::probeWritesPassThroughTheHandler()
{
    // The probe paints the label itself before it writes Edit1, Edit2 and
    // Edit3. Repainting it in another colour when Edit2 changes shows whether
    // the write into Edit3 ran the handler; and when Edit3 has changed, the
    // probe's next step (copying the pixel) must not have happened yet.
    const QPoint at(62, 101);
    connect(shown->edit("Edit2"), &QLineEdit::textChanged, shown->label(), [&] { shown->label()->setColourValue(7); });
    bool copiedBeforeHandlerReturned = true;
    connect(shown->edit("Edit3"), &QLineEdit::textChanged, shown->label(),
        [&] { copiedBeforeHandlerReturned = shown->target().exists(); });

    shown->moveTo(at);
    QCOMPARE(shown->label()->colourValue(), 65280);
    QVERIFY(!copiedBeforeHandlerReturned);
    QCOMPARE(rgbAt(shown->target().image(), at), Green);

    // Outside the picture, with the left button held: -1 converts without error.
    shown->press(at);
    shown->moveTo({ 62, 300 });
    QCOMPARE(shown->text("Edit3"), QStringLiteral("-1"));
    QCOMPARE(shown->label()->colourValue(), -1);
    QVERIFY(shown->errors.isEmpty());
    shown->release({ 62, 300 });
}

void TestColourEntry::negativeColourFollowsTheColourScheme_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QPalette::ColorGroup>("group");
    QTest::addColumn<QPalette::ColorRole>("role");

    // Only the low byte names the scheme's entry.
    QTest::newRow("-248, entry 8: window text") << "-248" << QPalette::Active << QPalette::WindowText;
    QTest::newRow("$FF000011, entry 17: grey (disabled) text") << "$FF000011" << QPalette::Disabled << QPalette::Text;
}

// A negative colour number names an entry of the user's colour scheme, not a
// colour: when the scheme changes, the caption is drawn in the entry's new
// colour, without another number being typed.
void TestColourEntry::negativeColourFollowsTheColourScheme()
{
    QFETCH(QString, typed);
    QFETCH(QPalette::ColorGroup, group);
    QFETCH(QPalette::ColorRole, role);

    // Pixels of the caption drawn exactly in `rgb` (its solid strokes).
    const auto strokes = [&](QRgb rgb) {
        const QImage drawn = shown->label()->grab().toImage();
        int count = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                count += rgbAt(drawn, { x, y }) == rgb;
        return count;
    };
    constexpr QRgb First = 0x2E8B57;
    constexpr QRgb Second = 0xC71585;
    QPalette palette = shown->form->palette();
    palette.setColor(group, role, QColor(First));
    shown->form->setPalette(palette);

    shown->edit("Edit3")->setText(typed);
    QVERIFY(shown->errors.isEmpty());
    QTRY_VERIFY2(strokes(First) > 20, qPrintable(QString::number(strokes(First))));

    palette.setColor(group, role, QColor(Second));
    shown->form->setPalette(palette);
    QTRY_VERIFY2(strokes(Second) > 20, qPrintable(QString::number(strokes(Second))));
    QCOMPARE(strokes(First), 0);
    QCOMPARE(shown->text("Edit3"), typed);
}

QTEST_MAIN(TestColourEntry)
#include "tst_colourentry.moc"
