// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// Copying the caption's colour as text, on the real form: the colour field's
// and the caption's context menus, opened by a right release as the pointer
// rules open them, have four entries: the colour's name, then three named
// for the text each copies; a screen reader reads them by those names and can
// press them. The name's entry copies the name alone, as a stylesheet takes
// it, and says "(nearest name)" where the colour is not exactly that named
// colour. And Ctrl+Shift+C copies "#RRGGBB" from another field. Every
// expected text is a literal, worked out by hand (the nearest names by
// CIEDE2000, as tests/tst_colourname.cpp has them).
// And the caption's tooltip and its accessible description: "#RRGGBB, name; "
// and the colour's contrast on white and on black (the name found the slow
// way, tests/namedcolours.h; the contrast line a literal, worked out apart
// from the program by WCAG 2.x's formulas).

#include "namedcolours.h"
#include "shownform.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QMenu>
#include <QToolTip>

class TestColourMenus : public ShownFormTest
{
    Q_OBJECT
private Q_SLOTS:
    void entries_data();
    void entries();
    void shortcutFromAnotherField();
    void captionDescription_data();
    void captionDescription();

private:
    QMenu *openMenuAt(QPoint client);
};

QMenu *TestColourMenus::openMenuAt(QPoint client)
{
    // Window coordinates; ShownForm's own helpers count from the picture.
    QTest::mousePress(shown->window(), Qt::RightButton, Qt::NoModifier, client);
    QCoreApplication::processEvents();
    if (QApplication::activePopupWidget()) {
        qWarning("a menu opened on the press");
        return nullptr;
    }
    QTest::mouseRelease(shown->window(), Qt::RightButton, Qt::NoModifier, client);
    QMenu *menu = nullptr;
    for (int i = 0; i < 100 && !menu; ++i) {
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            QTest::qWait(20);
    }
    return menu;
}

void TestColourMenus::entries_data()
{
    QTest::addColumn<QPoint>("at");
    // Typed into the colour field, one text after the other.
    QTest::addColumn<QStringList>("typed");
    // The selection's colour in the caption's palette, for a system colour.
    QTest::addColumn<QColor>("selection");
    // The name entry's text and the name it copies.
    QTest::addColumn<QString>("nameEntry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected"); // hex, rgb, hsl

    const QPoint field = ColourFieldPlace.center();
    const QPoint caption = FlagLabelPlace.center();
    const QStringList orange { QStringLiteral("#FF8000"), QStringLiteral("rgb(255, 128, 0)"),
        QStringLiteral("hsl(30, 100%, 50%)") };
    const QStringList red { QStringLiteral("#FF0000"), QStringLiteral("rgb(255, 0, 0)"),
        QStringLiteral("hsl(0, 100%, 50%)") };
    const QStringList selection { QStringLiteral("#123456"), QStringLiteral("rgb(18, 52, 86)"),
        QStringLiteral("hsl(210, 65%, 20%)") };
    const QColor none;
    // FF8000 is nearest darkorange (FF8C00), FF0000 is red itself, 123456 is
    // nearest midnightblue (191970).
    const QString nearDarkorange = QStringLiteral("Copy darkorange (nearest name)");
    const QString darkorange = QStringLiteral("darkorange");
    const QString exactlyRed = QStringLiteral("Copy red");
    const QString redName = QStringLiteral("red");
    const QString nearMidnightblue = QStringLiteral("Copy midnightblue (nearest name)");
    const QString midnightblue = QStringLiteral("midnightblue");

    QTest::newRow("colour field, 33023") << field << QStringList { QStringLiteral("33023") } << none << nearDarkorange
                                         << darkorange << orange;
    QTest::newRow("caption, 33023") << caption << QStringList { QStringLiteral("33023") } << none << nearDarkorange
                                    << darkorange << orange;
    // The text that is no number leaves the caption red, and red is copied.
    QTest::newRow("colour field, 255 then not a number")
        << field << QStringList { QStringLiteral("255"), QStringLiteral("255x") } << none << exactlyRed << redName
        << red;
    QTest::newRow("caption, 255 then not a number")
        << caption << QStringList { QStringLiteral("255"), QStringLiteral("255x") } << none << exactlyRed << redName
        << red;
    // -243: lowest byte 13, the selection's colour, as the palette has it.
    QTest::newRow("colour field, system colour -243")
        << field << QStringList { QStringLiteral("-243") } << QColor(0x12, 0x34, 0x56) << nearMidnightblue
        << midnightblue << selection;
    QTest::newRow("caption, system colour -243")
        << caption << QStringList { QStringLiteral("-243") } << QColor(0x12, 0x34, 0x56) << nearMidnightblue
        << midnightblue << selection;
}

void TestColourMenus::entries()
{
    QFETCH(QPoint, at);
    QFETCH(QStringList, typed);
    QFETCH(QColor, selection);
    QFETCH(QString, nameEntry);
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    // The four entries' names, and what each puts on the clipboard.
    const QStringList entryNames { nameEntry, QStringLiteral("Copy ") + expected[0],
        QStringLiteral("Copy ") + expected[1], QStringLiteral("Copy ") + expected[2] };
    const QStringList copied { name, expected[0], expected[1], expected[2] };

    if (selection.isValid()) {
        QPalette palette = shown->label()->palette();
        palette.setColor(QPalette::Active, QPalette::Highlight, selection);
        shown->label()->setPalette(palette);
    }
    for (const QString &text : typed)
        shown->edit("Edit3")->setText(text);

    for (int form = 0; form < 4; ++form) {
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QMenu *menu = openMenuAt(at);
        QVERIFY(menu);
        // The four entries, found by their names as a screen reader reads
        // them, one after the other in this order.
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(menu);
        QVERIFY(reader);
        const int count = reader->childCount();
        int first = -1;
        for (int i = 0; i < count && first < 0; ++i) {
            QAccessibleInterface *entry = reader->child(i);
            if (entry && entry->text(QAccessible::Name) == entryNames[0])
                first = i;
        }
        QVERIFY2(first >= 0, qPrintable(entryNames[0]));
        QVERIFY(first + 4 <= count);
        for (int i = 0; i < 4; ++i) {
            QAccessibleInterface *entry = reader->child(first + i);
            QVERIFY(entry);
            QCOMPARE(entry->role(), QAccessible::MenuItem);
            QCOMPARE(entry->text(QAccessible::Name), entryNames[i]);
            QVERIFY(!entry->state().disabled);
        }
        // Pressed as a screen reader presses it.
        QAccessibleInterface *entry = reader->child(first + form);
        QVERIFY(entry->actionInterface());
        entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), copied[form]);
        // Qt's menu stays open after an entry pressed through the
        // accessibility interface; closed as Escape would close it.
        menu->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
}

void TestColourMenus::shortcutFromAnotherField()
{
    shown->edit("Edit3")->setText(QStringLiteral("16711680"));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QLineEdit *x = shown->edit("Edit1");
    const QString before = x->text();
    x->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(shown->form.get()));
    QTest::keyClick(x, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("#0000FF"));
    // The field's text is left as it was.
    QCOMPARE(x->text(), before);
}

void TestColourMenus::captionDescription_data()
{
    // Typed into the colour field, one text after the other.
    QTest::addColumn<QStringList>("typed");
    // The selection's colour in the caption's palette, for a system colour.
    QTest::addColumn<QColor>("selection");
    QTest::addColumn<QRgb>("drawn");
    QTest::addColumn<QString>("contrast");

    const QColor none;
    QTest::newRow("typed number 33023, orange") << QStringList { QStringLiteral("33023") } << none << QRgb(0xFF8000)
                                                << QStringLiteral("2.52:1 on white (fails AA), 8.34:1 on black (AAA)");
    // Red on white is 3.998: shown as 4.00, and it still fails AA.
    QTest::newRow("not a number keeps red")
        << QStringList { QStringLiteral("255"), QStringLiteral("255x") } << none << QRgb(0xFF0000)
        << QStringLiteral("4.00:1 on white (fails AA), 5.25:1 on black (AA)");
    // -243: lowest byte 13, the selection's colour, as the palette has it.
    QTest::newRow("system colour -243") << QStringList { QStringLiteral("-243") } << QColor(0x12, 0x34, 0x56)
                                        << QRgb(0x123456)
                                        << QStringLiteral("12.72:1 on white (AAA), 1.65:1 on black (fails AA)");
}

void TestColourMenus::captionDescription()
{
    QFETCH(QStringList, typed);
    QFETCH(QColor, selection);
    QFETCH(QRgb, drawn);
    QFETCH(QString, contrast);

    FlagLabel *caption = shown->label();
    if (selection.isValid()) {
        QPalette palette = caption->palette();
        palette.setColor(QPalette::Active, QPalette::Highlight, selection);
        caption->setPalette(palette);
    }
    for (const QString &text : typed)
        shown->edit("Edit3")->setText(text);
    const QString expected = QStringLiteral("#%1, ").arg(drawn, 6, 16, QLatin1Char('0')).toUpper()
        + NamedColours::expectedName(drawn) + QStringLiteral("; ") + contrast;

    // As a screen reader reads it with the caption.
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(caption);
    QVERIFY(reader);
    QCOMPARE(reader->text(QAccessible::Description), expected);

    // The tooltip, asked for as Qt asks when the pointer rests on the caption.
    const QPoint at = caption->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, caption->mapToGlobal(at));
    // Shown at once: Qt's wait for the pointer to rest comes before the event.
    QCoreApplication::sendEvent(caption, &help);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), expected);
    QToolTip::hideText();
}

QTEST_MAIN(TestColourMenus)
#include "tst_colourmenus.moc"
