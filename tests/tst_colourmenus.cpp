// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// Copying the caption's colour as text, on the real form: the colour field's
// and the caption's context menus, opened by a right release as the pointer
// rules open them, hold six entries in a row, found by their texts: the
// colour's name, then five named for the text each copies (#RRGGBB, rgb(),
// hsl(), oklch(), lab()); then a separator and "Recent Colours". A screen
// reader reads them by those names and can press them. The name's entry
// copies the name alone, as a stylesheet takes it, and says "(nearest name)"
// where the colour is not exactly that named colour. And Ctrl+Shift+C copies
// "#RRGGBB" from another field. Every expected text is a literal, worked out
// by hand (the nearest names by CIEDE2000, as tests/tst_colourname.cpp has
// them; oklch() and lab() by CSS Color 4's formulas in double precision,
// apart from the program).
// And "Recent Colours": disabled until a colour is taken; the colours copied,
// newest first, at most twelve, each once with its swatch and
// "#RRGGBB, name"; one chosen goes into the colour field and to the top.
// And the caption's tooltip and its accessible description: "#RRGGBB, name; "
// and the colour's contrast on white and on black (the name found the slow
// way, tests/namedcolours.h; the contrast line a literal, worked out apart
// from the program by WCAG 2.x's formulas).

#include "namedcolours.h"
#include "shownform.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QToolTip>

class TestColourMenus : public ShownFormTest
{
    Q_OBJECT
private Q_SLOTS:
    void entries_data();
    void entries();
    void menuOrder_data();
    void menuOrder();
    void recentColours_data();
    void recentColours();
    void shortcutFromAnotherField();
    void captionDescription_data();
    void captionDescription();

private:
    QMenu *openMenuAt(QPoint client);
};

namespace {

// The texts of a menu's entries as a screen reader reads them, in order; a
// separator reads as "-".
QStringList entryNames(QAccessibleInterface *menu)
{
    QStringList names;
    for (int i = 0; i < menu->childCount(); ++i) {
        QAccessibleInterface *entry = menu->child(i);
        names << (entry->role() == QAccessible::Separator ? QStringLiteral("-") : entry->text(QAccessible::Name));
    }
    return names;
}

// The entry of `menu` whose text is `name`, or none.
QAccessibleInterface *entryNamed(QAccessibleInterface *menu, const QString &name)
{
    for (int i = 0; i < menu->childCount(); ++i)
        if (QAccessibleInterface *entry = menu->child(i); entry->text(QAccessible::Name) == name)
            return entry;
    return nullptr;
}

// The QMenu's action whose text is `text`, or none.
QAction *actionNamed(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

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
    QTest::addColumn<QStringList>("expected"); // hex, rgb, hsl, oklch, lab

    const QPoint field = ColourFieldPlace.center();
    const QPoint caption = FlagLabelPlace.center();
    const QStringList orange { QStringLiteral("#FF8000"), QStringLiteral("rgb(255, 128, 0)"),
        QStringLiteral("hsl(30, 100%, 50%)"), QStringLiteral("oklch(73.19% 0.1858 52.98)"),
        QStringLiteral("lab(67.82 45.49 74.84)") };
    const QStringList red { QStringLiteral("#FF0000"), QStringLiteral("rgb(255, 0, 0)"),
        QStringLiteral("hsl(0, 100%, 50%)"), QStringLiteral("oklch(62.80% 0.2577 29.23)"),
        QStringLiteral("lab(54.29 80.80 69.89)") };
    // Oklch's L 31.9168, C 0.072455 and lab's L 20.6755 lie near the half of a
    // last digit: rounded up.
    const QStringList selection { QStringLiteral("#123456"), QStringLiteral("rgb(18, 52, 86)"),
        QStringLiteral("hsl(210, 65%, 20%)"), QStringLiteral("oklch(31.92% 0.0725 251.17)"),
        QStringLiteral("lab(20.68 -2.28 -24.59)") };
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
    // The six entries' names, and what each puts on the clipboard.
    QStringList names { nameEntry };
    QStringList copied { name };
    for (const QString &text : expected) {
        names << QStringLiteral("Copy ") + text;
        copied << text;
    }

    if (selection.isValid()) {
        QPalette palette = shown->label()->palette();
        palette.setColor(QPalette::Active, QPalette::Highlight, selection);
        shown->label()->setPalette(palette);
    }
    for (const QString &text : typed)
        shown->edit("Edit3")->setText(text);

    for (int form = 0; form < int(names.size()); ++form) {
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QMenu *menu = openMenuAt(at);
        QVERIFY(menu);
        // The six entries in a row, found by the name's entry's text, as a
        // screen reader reads them.
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(menu);
        QVERIFY(reader);
        const QStringList listed = entryNames(reader);
        const int first = int(listed.indexOf(nameEntry));
        QVERIFY2(first >= 0, qPrintable(listed.join(QStringLiteral(" | "))));
        QCOMPARE(listed.mid(first, names.size()), names);
        for (int i = 0; i < int(names.size()); ++i) {
            QAccessibleInterface *entry = reader->child(first + i);
            QVERIFY(entry);
            QCOMPARE(entry->role(), QAccessible::MenuItem);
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

void TestColourMenus::menuOrder_data()
{
    QTest::addColumn<QPoint>("at");
    // The field's own entries (undo, cut, copy, paste ...) come first.
    QTest::addColumn<bool>("ownEntriesFirst");
    QTest::newRow("colour field") << ColourFieldPlace.center() << true;
    QTest::newRow("caption") << FlagLabelPlace.center() << false;
}

void TestColourMenus::menuOrder()
{
    QFETCH(QPoint, at);
    QFETCH(bool, ownEntriesFirst);

    // 255 is red itself; nothing taken yet in this window.
    shown->edit("Edit3")->setText(QStringLiteral("255"));
    QMenu *menu = openMenuAt(at);
    QVERIFY(menu);
    QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(menu);
    QVERIFY(reader);
    const QStringList shownNames = entryNames(reader);
    const QStringList expected { QStringLiteral("Copy red"), QStringLiteral("Copy #FF0000"),
        QStringLiteral("Copy rgb(255, 0, 0)"), QStringLiteral("Copy hsl(0, 100%, 50%)"),
        QStringLiteral("Copy oklch(62.80% 0.2577 29.23)"), QStringLiteral("Copy lab(54.29 80.80 69.89)"),
        QStringLiteral("-"), QStringLiteral("Recent Colours") };
    const int first = int(shownNames.indexOf(expected.constFirst()));
    QVERIFY2(first >= 0, qPrintable(shownNames.join(QStringLiteral(" | "))));
    QCOMPARE(first > 0, ownEntriesFirst);
    QCOMPARE(shownNames.mid(first, expected.size()), expected);
    // With nothing taken the submenu is there, disabled and empty.
    QAccessibleInterface *recent = reader->child(first + int(expected.size()) - 1);
    QVERIFY(recent->state().disabled);
    QAction *recentAction = actionNamed(menu, QStringLiteral("Recent Colours"));
    QVERIFY(recentAction && recentAction->menu());
    QVERIFY(recentAction->menu()->isEmpty());
    menu->close();
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

void TestColourMenus::recentColours_data()
{
    // The colour numbers typed into the colour field, each copied in turn.
    QTest::addColumn<QStringList>("taken");
    // How: "shortcut" (Ctrl+Shift+C in another field), "lab" or "name" (the
    // colour field's menu's lab() or name entry, found by its text).
    QTest::addColumn<QString>("route");
    // The selection's colour in the caption's palette, for a system colour.
    QTest::addColumn<QColor>("selection");
    // "Recent Colours" then, newest first.
    QTest::addColumn<QStringList>("expected");
    // The entry chosen then (after black is typed into the field), the
    // colour field's text and the caption's colour after it, and the list.
    QTest::addColumn<int>("choose");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QRgb>("drawn");
    QTest::addColumn<QStringList>("after");

    const QColor none;
    QTest::newRow("nothing taken") << QStringList {} << QStringLiteral("shortcut") << none << QStringList {} << -1
                                   << QString() << QRgb(0) << QStringList {};
    // 33023 is #FF8000, nearest darkorange.
    const QString orange = QStringLiteral("#FF8000, near darkorange");
    QTest::newRow("one colour, by the shortcut")
        << QStringList { QStringLiteral("33023") } << QStringLiteral("shortcut") << none << QStringList { orange } << 0
        << QStringLiteral("33023") << QRgb(0xFF8000) << QStringList { orange };
    const QString red = QStringLiteral("#FF0000, red");
    const QString lime = QStringLiteral("#00FF00, lime");
    const QString blue = QStringLiteral("#0000FF, blue");
    QTest::newRow("newest first, red taken again moves to the top, by the lab() entry")
        << QStringList { QStringLiteral("255"), QStringLiteral("65280"), QStringLiteral("16711680"),
               QStringLiteral("255") }
        << QStringLiteral("lab") << none << QStringList { red, blue, lime } << 2 << QStringLiteral("65280")
        << QRgb(0x00FF00) << QStringList { lime, red, blue };
    QTest::newRow("by the name entry, the older chosen")
        << QStringList { QStringLiteral("255"), QStringLiteral("16711680") } << QStringLiteral("name") << none
        << QStringList { blue, red } << 1 << QStringLiteral("255") << QRgb(0xFF0000) << QStringList { red, blue };
    // -243: lowest byte 13, the selection's colour, as the palette has it;
    // taken as drawn, and chosen back as its own number, 18 + 256 * 52 +
    // 65536 * 86.
    const QString selection = QStringLiteral("#123456, near midnightblue");
    QTest::newRow("system colour -243, taken as drawn")
        << QStringList { QStringLiteral("-243") } << QStringLiteral("shortcut") << QColor(0x12, 0x34, 0x56)
        << QStringList { selection } << 0 << QStringLiteral("5649426") << QRgb(0x123456) << QStringList { selection };
    // Thirteen colours: the numbers 1 to 13, red 1 to 13. The oldest goes.
    QStringList thirteen;
    QStringList newestTwelve;
    for (int n = 1; n <= 13; ++n) {
        thirteen << QString::number(n);
        if (n >= 2)
            newestTwelve.prepend(QStringLiteral("#%1, ").arg(n * 0x10000, 6, 16, QLatin1Char('0')).toUpper()
                + NamedColours::expectedName(QRgb(n * 0x10000)));
    }
    QStringList afterOldest = newestTwelve;
    afterOldest.move(11, 0);
    QTest::newRow("thirteen colours, the newest twelve kept")
        << thirteen << QStringLiteral("shortcut") << none << newestTwelve << 11 << QStringLiteral("2") << QRgb(0x020000)
        << afterOldest;
}

void TestColourMenus::recentColours()
{
    QFETCH(QStringList, taken);
    QFETCH(QString, route);
    QFETCH(QColor, selection);
    QFETCH(QStringList, expected);
    QFETCH(int, choose);
    QFETCH(QString, number);
    QFETCH(QRgb, drawn);
    QFETCH(QStringList, after);

    FlagLabel *caption = shown->label();
    if (selection.isValid()) {
        QPalette palette = caption->palette();
        palette.setColor(QPalette::Active, QPalette::Highlight, selection);
        caption->setPalette(palette);
    }
    const QPoint field = ColourFieldPlace.center();
    QVERIFY(QTest::qWaitForWindowActive(shown->form.get()));
    for (const QString &colour : taken) {
        shown->edit("Edit3")->setText(colour);
        if (route == QStringLiteral("shortcut")) {
            shown->edit("Edit1")->setFocus();
            QTest::keyClick(shown->edit("Edit1"), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
            continue;
        }
        QMenu *menu = openMenuAt(field);
        QVERIFY(menu);
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(menu);
        const QStringList names = entryNames(reader);
        // The name's entry stands right before "#RRGGBB"'s.
        int index = -1;
        for (int i = 0; i < int(names.size()); ++i)
            if (names[i].startsWith(QStringLiteral("Copy #")))
                index = route == QStringLiteral("name") ? i - 1 : i + 4;
        QVERIFY2(index >= 0
                && (route == QStringLiteral("name") || names.value(index).startsWith(QStringLiteral("Copy lab("))),
            qPrintable(names.join(QStringLiteral(" | "))));
        reader->child(index)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        menu->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    // The list, in both menus, read as a screen reader reads it.
    const auto recentEntries = [&](QPoint at, QMenu **opened) -> QAccessibleInterface * {
        QMenu *menu = openMenuAt(at);
        *opened = menu;
        if (!menu)
            return nullptr;
        return entryNamed(QAccessible::queryAccessibleInterface(menu), QStringLiteral("Recent Colours"));
    };
    for (const QPoint at : { field, FlagLabelPlace.center() }) {
        QMenu *menu = nullptr;
        QAccessibleInterface *recent = recentEntries(at, &menu);
        QVERIFY(menu);
        QVERIFY(recent);
        QCOMPARE(recent->state().disabled, expected.isEmpty());
        QAction *recentAction = actionNamed(menu, QStringLiteral("Recent Colours"));
        QVERIFY(recentAction && recentAction->menu());
        const QList<QAction *> actions = recentAction->menu()->actions();
        QStringList listed;
        for (QAction *action : actions) {
            listed << action->text();
            // Each with a swatch of its colour, the one its text names.
            const QImage swatch = action->icon().pixmap(QSize(16, 16)).toImage();
            QVERIFY(!swatch.isNull());
            const QRgb centre = swatch.pixel(swatch.width() / 2, swatch.height() / 2) & 0xFFFFFF;
            QCOMPARE(QStringLiteral("#%1").arg(centre, 6, 16, QLatin1Char('0')).toUpper(), action->text().left(7));
        }
        QCOMPARE(listed, expected);
        menu->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
    if (choose < 0)
        return;

    // Chosen as a screen reader chooses it: the entry of the submenu of
    // "Recent Colours", pressed.
    shown->edit("Edit3")->setText(QStringLiteral("0"));
    QMenu *menu = nullptr;
    QAccessibleInterface *recent = recentEntries(field, &menu);
    QVERIFY(recent);
    QCOMPARE(recent->childCount(), 1);
    QAccessibleInterface *submenu = recent->child(0);
    QVERIFY(submenu);
    QAccessibleInterface *entry = submenu->child(choose);
    QVERIFY(entry);
    QCOMPARE(entry->text(QAccessible::Name), expected.value(choose));
    entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(shown->text("Edit3"), number);
    QCOMPARE(caption->drawnColour().rgb() & 0xFFFFFF, drawn);
    QVERIFY(shown->errors.isEmpty());
    menu->close();
    QTRY_VERIFY(!QApplication::activePopupWidget());

    // Chosen is taken: it moves to the top.
    recent = recentEntries(FlagLabelPlace.center(), &menu);
    QVERIFY(recent);
    QAction *recentAction = actionNamed(menu, QStringLiteral("Recent Colours"));
    QVERIFY(recentAction && recentAction->menu());
    QStringList listed;
    for (QAction *action : recentAction->menu()->actions())
        listed << action->text();
    QCOMPARE(listed, after);
    menu->close();
    QTRY_VERIFY(!QApplication::activePopupWidget());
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
