// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// The error display as a user meets it, in a real X server: a number typed
// wrong into the colour field brings up a real modal box with the error icon,
// one OK button, the application's title and the message; Enter closes it,
// and the program goes on handling events with the rejected text kept. A left
// drag on the picture under way when the box opens ends at (-1, -1).
//
// Run through tests/with-xvfb, which gives this test its own server.

#include "shownform.h"

#include "widgets/errordisplay.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

namespace {

// What the box showed while it was open.
struct SeenBox
{
    bool seen = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    Qt::TextFormat format = Qt::AutoText;
    bool modal = false;
    bool ownerTookInput = true;
    bool fitsScreen = false;
    // All that the box lets a reader see of its text, scrolled or not.
    QString readableText;
    bool okOnScreen = false;

    // The box's own label shows the message.
    bool inLabel = false;
    // The scrolling view that stands in for the label when the message does
    // not fit there, as the user and a screen reader meet it.
    bool inView = false;
    bool viewInPlace = false; // whole inside the box, clear of its icon and its button
    bool viewScrolls = false; // it shows a vertical scroll bar
    bool lastLineAtOpen = false; // the message's last line is in sight as the box opens
    bool lastLineScrolledTo = false; // ...once the user has scrolled to the end
    QString viewAfterTyping; // its text after the user clicked into it and typed
    QString readerName; // what a screen reader calls it
    bool readerHearsReadOnly = false;
    bool readerReachesIt = false; // it is one of the box's accessible children
};

// Watches for the next modal box, notes what it shows once it is on screen and
// closes it with Enter, as a user would. Gives up after `timeoutMs` and then
// closes whatever is open, so that a test never hangs on a box.
class BoxCloser : public QObject
{
public:
    enum class Close { Enter, ClickOk };
    BoxCloser(QWidget *owner, int timeoutMs = 10000, Close close = Close::Enter)
        : mOwner(owner)
        , mClose(close)
    {
        connect(&mPoll, &QTimer::timeout, this, &BoxCloser::poll);
        mPoll.start(20);
        mDeadline.start();
        mTimeoutMs = timeoutMs;
    }
    SeenBox box;

private:
    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !box->windowHandle() || !box->windowHandle()->isExposed()) {
            if (mDeadline.elapsed() > mTimeoutMs)
                mPoll.stop();
            return;
        }
        if (!this->box.seen) {
            this->box.seen = true;
            this->box.title = box->windowTitle();
            this->box.text = box->text();
            this->box.icon = box->icon();
            for (QAbstractButton *b : box->buttons())
                this->box.buttons << b->text().remove(u'&');
            this->box.format = box->textFormat();
            this->box.modal = box->isModal();
            // The main window takes no input meanwhile: a move over the
            // picture is not probed.
            auto *x = mOwner->findChild<QLineEdit *>(QStringLiteral("Edit1"));
            const QString before = x->text();
            QTest::mouseMove(mOwner->windowHandle(), PictureOrigin + QPoint(333, 111));
            this->box.ownerTookInput = x->text() != before;
            const QRect screen = box->screen()->availableGeometry();
            this->box.fitsScreen = screen.contains(box->frameGeometry());
            this->box.readableText = readableText(*box);
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            this->box.okOnScreen
                = ok && ok->isVisible() && screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size()));
            auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            this->box.inLabel = label && label->isVisible() && label->text() == box->text();
            if (auto *view = box->findChild<QPlainTextEdit *>(); view && view->isVisible())
                meetView(*box, *view);
        }
        if (mDeadline.elapsed() > mTimeoutMs) {
            box->reject(); // Enter did not close it; never hang
            mPoll.stop();
            return;
        }
        if (mClose == Close::ClickOk && box->button(QMessageBox::Ok))
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        else
            QTest::keyClick(box, Qt::Key_Return);
    }

    // The label's text when it shows it whole; otherwise the text of the
    // scrolling view that stands in for it, provided the view wraps instead
    // of hiding the ends of long lines.
    static QString readableText(const QMessageBox &box)
    {
        auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (label && label->isVisible()) {
            // The label wraps at blanks only and clips what does not fit: by
            // the label's own measure, its text needs no more than its size.
            const int width = label->width();
            if (label->minimumSizeHint().width() > width || label->heightForWidth(width) > label->height())
                return {};
            return label->text();
        }
        auto *view = box.findChild<QPlainTextEdit *>();
        if (!view || !view->isVisible() || view->horizontalScrollBar()->maximum() > 0)
            return {};
        return view->toPlainText();
    }

    // Reads the view as the user and a screen reader do: scrolls to the end,
    // asks for its name and state, clicks into it and types.
    void meetView(QMessageBox &box, QPlainTextEdit &view)
    {
        SeenBox &seen = this->box;
        seen.inView = true;
        // Where it stands: whole inside the box, over none of the box's other
        // labels (the icon) and buttons.
        const auto placeOf
            = [&box](const QWidget &widget) { return QRect(widget.mapTo(&box, QPoint(0, 0)), widget.size()); };
        seen.viewInPlace = box.rect().contains(placeOf(view));
        for (const QWidget *other : box.findChildren<QWidget *>()) {
            const bool labelOrButton
                = qobject_cast<const QLabel *>(other) || qobject_cast<const QAbstractButton *>(other);
            if (labelOrButton && other->isVisible() && placeOf(*other).intersects(placeOf(view)))
                seen.viewInPlace = false;
        }
        QScrollBar *bar = view.verticalScrollBar();
        seen.viewScrolls = bar->isVisible();
        seen.lastLineAtOpen = lastLineInSight(view);
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        seen.lastLineScrolledTo = lastLineInSight(view);

        if (QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(&view)) {
            seen.readerName = reader->text(QAccessible::Name);
            seen.readerHearsReadOnly = reader->state().readOnly;
        }
        if (QAccessibleInterface *boxReader = QAccessible::queryAccessibleInterface(&box)) {
            for (int i = 0; i < boxReader->childCount(); ++i)
                if (QAccessibleInterface *child = boxReader->child(i); child && child->object() == &view)
                    seen.readerReachesIt = true;
        }

        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.viewport()->rect().center());
        QTest::keyClicks(&view, QStringLiteral("abc"));
        QTest::keyClick(&view, Qt::Key_Backspace);
        QTest::keyClick(&view, Qt::Key_Delete);
        seen.viewAfterTyping = view.toPlainText();
    }

    // Whether the line that ends the view's text lies whole in its visible area.
    static bool lastLineInSight(const QPlainTextEdit &view)
    {
        QTextCursor end(view.document());
        end.movePosition(QTextCursor::End);
        return view.viewport()->rect().contains(view.cursorRect(end));
    }

    QWidget *mOwner;
    Close mClose;
    QTimer mPoll;
    QElapsedTimer mDeadline;
    int mTimeoutMs;
};

// Where `seen` first differs from `expected`, in a few words; empty if it does not.
QString firstDifference(const QString &seen, const QString &expected)
{
    qsizetype at = 0;
    while (at < seen.size() && at < expected.size() && seen[at] == expected[at])
        ++at;
    if (at == seen.size() && at == expected.size())
        return {};
    return QStringLiteral("%1 characters where %2 were expected; from character %3 it reads \"%4\" for \"%5\"")
        .arg(seen.size())
        .arg(expected.size())
        .arg(at)
        .arg(seen.mid(at, 12), expected.mid(at, 12));
}

// Shows `form` and gives the colour field the focus with its whole text
// selected, as a user about to type over it; null if the window never showed.
QLineEdit *showForTyping(TForm1 &form)
{
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return nullptr;
    auto *field = form.findChild<QLineEdit *>(QStringLiteral("Edit3"));
    field->setFocus();
    field->selectAll();
    return field;
}

} // namespace

class TestErrorBoxX11 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void badNumberShowsARealBox();
    void boxEndsADragOnThePicture();
    void messageStaysReadable_data();
    void messageStaysReadable();
};

void TestErrorBoxX11::badNumberShowsARealBox()
{
    const std::unique_ptr<Platform> platform = LoadPlatform();
    TForm1 form(*platform); // the real display, not the recorder
    QLineEdit *field = showForTyping(form);
    QVERIFY(field);

    BoxCloser closer(&form);
    QTest::keyClicks(field, QStringLiteral("4g"));

    QVERIFY(closer.box.seen);
    QCOMPARE(closer.box.title, QStringLiteral("tst_errorbox_x11"));
    QCOMPARE(closer.box.text, QStringLiteral("'4g' is not a valid integer value."));
    QCOMPARE(closer.box.icon, QMessageBox::Critical);
    QCOMPARE(closer.box.buttons, QStringList { QStringLiteral("OK") });
    QCOMPARE(closer.box.format, Qt::PlainText);
    QVERIFY(closer.box.modal);
    QVERIFY(!closer.box.ownerTookInput);
    QVERIFY(closer.box.fitsScreen);

    // Closed with Enter; the field keeps what was typed, the label the 4.
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(field->text(), QStringLiteral("4g"));
    auto *label = form.findChild<FlagLabel *>(QStringLiteral("Label1"));
    QCOMPARE(label->colourValue(), 4);

    // The program goes on: a pointer move over the picture is probed.
    QTest::mouseMove(form.windowHandle(), PictureOrigin + QPoint(62, 101));
    QTRY_COMPARE(field->text(), QStringLiteral("65280"));
    QCOMPARE(label->colourValue(), 65280);
}

void TestErrorBoxX11::boxEndsADragOnThePicture()
{
    const std::unique_ptr<Platform> platform = LoadPlatform();
    TForm1 form(*platform);
    QLineEdit *field = showForTyping(form);
    QVERIFY(field);

    // A left press on the picture, still held when a rejected text opens the box.
    QTest::mousePress(form.windowHandle(), Qt::LeftButton, Qt::NoModifier, PictureOrigin + QPoint(20, 30));
    BoxCloser closer(&form);
    QTest::keyClick(field, Qt::Key_Minus);
    QVERIFY(closer.box.seen);

    const auto text = [&](const char *name) { return form.findChild<QLineEdit *>(QLatin1StringView(name))->text(); };
    QCOMPARE((QStringList { text("Edit4"), text("Edit5"), text("Edit6"), text("Edit7") }),
        (QStringList { QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("-1"), QStringLiteral("-1") }));
}

void TestErrorBoxX11::messageStaysReadable_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept"); // what the field holds after the paste
    // Whether the message stands in the scrolling view, for want of room in
    // the box's own label.
    QTest::addColumn<bool>("inView");
    // Whether the message is too tall for the box on this screen (1280 × 1024),
    // so that the view shows part of it and scrolls.
    QTest::addColumn<bool>("scrolls");

    // A message that fits looks like any message box: the box's own label.
    QTest::newRow("a short message, in the box's own label")
        << QStringLiteral("q") << QStringLiteral("q") << false << false;

    // The field holds at most 32,767 characters; a longer paste is cut there.
    const QString digits(40000, u'7');
    QTest::newRow("longest text the field accepts, one unbroken word") << digits << digits.left(32767) << true << true;
    QString hostile;
    for (int i = 0; hostile.size() < 32767; ++i)
        hostile += (i % 7 == 0 ? QStringLiteral("   ") : QStringLiteral("-$0x\u0661\uFF19\t+"));
    hostile.truncate(32767);
    QTest::newRow("longest text of blanks, signs, prefixes and other scripts") << hostile << hostile << true << true;
    const QString word(400, u'x');
    QTest::newRow("one word wider than the box") << word << word << true << false;
    // About 30 lines, 430 of the 512 pixels the box may give it: an error in
    // each line's height would add up to a hidden last line or a needless
    // scroll bar here.
    const QString tall(2000, u'x');
    QTest::newRow("one word wrapped to most of the box's height") << tall << tall << true << false;
}

// However long the rejected text, the box shows the whole message, stays on
// the screen with its OK button, and the program goes on afterwards. A
// message that fits stands in the box's own label; a longer one stands in a
// scrolling view that the user can read to its last line but not edit, with a
// name a screen reader speaks; it scrolls only when the message is taller
// than the box may be.
void TestErrorBoxX11::messageStaysReadable()
{
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    QFETCH(bool, inView);
    QFETCH(bool, scrolls);

    const std::unique_ptr<Platform> platform = LoadPlatform();
    TForm1 form(*platform);
    QLineEdit *field = showForTyping(form);
    QVERIFY(field);

    QGuiApplication::clipboard()->setText(pasted);
    BoxCloser closer(&form, 20000, BoxCloser::Close::ClickOk);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);

    QVERIFY(closer.box.seen);
    QCOMPARE(field->text(), kept);
    const QString message = u'\'' + kept + QStringLiteral("' is not a valid integer value.");
    QCOMPARE(closer.box.text, message);
    QVERIFY(closer.box.readableText == message); // QCOMPARE would print 32 KiB
    QVERIFY(closer.box.fitsScreen);
    QVERIFY(closer.box.okOnScreen);
    QVERIFY(!QApplication::activeModalWidget()); // the OK button closed it

    QCOMPARE(closer.box.inView, inView);
    QCOMPARE(closer.box.inLabel, !inView);
    if (inView) {
        QVERIFY(closer.box.viewInPlace);
        QCOMPARE(closer.box.viewScrolls, scrolls);
        QCOMPARE(closer.box.lastLineAtOpen, !scrolls);
        QVERIFY(closer.box.lastLineScrolledTo);
        const QString typedOver = firstDifference(closer.box.viewAfterTyping, message);
        QVERIFY2(typedOver.isEmpty(), qPrintable(QStringLiteral("typing into the view changed it: ") + typedOver));
        QCOMPARE(closer.box.readerName, QStringLiteral("Message"));
        QVERIFY(closer.box.readerHearsReadOnly);
        QVERIFY(closer.box.readerReachesIt);
    }

    // Responsive: a move over the picture is probed at once.
    QTest::mouseMove(form.windowHandle(), PictureOrigin + QPoint(62, 101));
    QTRY_COMPARE(field->text(), QStringLiteral("65280"));
}

QTEST_MAIN(TestErrorBoxX11)
#include "tst_errorbox_x11.moc"
