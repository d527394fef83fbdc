// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "widgets/errordisplay.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextDocument>

#include <algorithm>

namespace {

// The room a message may take: as wide as Qt lets a message box's label
// grow, and half the screen's height, so that the OK button stays on screen.
QSize messageRoom(const QScreen &screen)
{
    const QRect available = screen.availableGeometry();
    return { std::min(available.width() / 2, 500), available.height() / 2 };
}

// Whether `text` reads whole in the box's own label. The label wraps only at
// blanks, and Qt clips a word wider than the box, so a message quoting a long
// unbroken text (a pasted 32,767-digit number, say) would lose its middle; a
// taller one would push the OK button off the screen.
bool fitsInLabel(const QString &text, const QFont &font, QSize room)
{
    const QRect needed = QFontMetrics(font).boundingRect(
        QRect(0, 0, room.width(), 2 * room.height()), Qt::TextWordWrap | Qt::TextExpandTabs, text);
    return needed.width() <= room.width() && needed.height() <= room.height();
}

// Puts a read-only, scrolling view of the whole text where the box's label
// stands. It wraps anywhere, so every character stays readable (and can be
// selected and copied), and it keeps within `room`: as tall as the wrapped
// text up to that, the rest scrolls.
void showInScrollingView(QMessageBox &box, const QString &text, QSize room)
{
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    const int index = grid && label ? grid->indexOf(label) : -1;
    if (index < 0)
        return; // not laid out as expected: the label stays, clipped but shown
    int row = 0, column = 0, rows = 1, columns = 1;
    grid->getItemPosition(index, &row, &column, &rows, &columns);

    auto *view = new QPlainTextEdit(text, &box);
    view->setObjectName(QStringLiteral("messageView"));
    view->setAccessibleName(QMessageBox::tr("Message"));
    view->setReadOnly(true);
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int chrome = 2 * (view->frameWidth() + int(view->document()->documentMargin())) + 4;
    const int textHeight = QFontMetrics(view->font())
                               .boundingRect(QRect(0, 0, room.width() - chrome, 2 * room.height()),
                                   Qt::TextWrapAnywhere | Qt::TextExpandTabs, text)
                               .height();
    view->setFixedSize(room.width(), std::min(textHeight + chrome, room.height()));
    label->hide();
    grid->addWidget(view, row, column, rows, columns);
}

void showBox(QWidget *owner, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, owner);
    // The message quotes what the user typed: it is shown as typed, never
    // read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    if (const QSize room = messageRoom(*box.screen()); !fitsInLabel(text, box.font(), room))
        showInScrollingView(box, text, room);
    box.exec();
}

} // namespace

ErrorDisplay::ErrorDisplay(QWidget *owner)
    : mOwner(owner)
    , mShow([this](const QString &title, const QString &text) { showBox(mOwner, title, text); })
{
}

void ErrorDisplay::showMessage(const QString &message)
{
    mShow(ApplicationTitle(QCoreApplication::applicationFilePath()), ErrorBoxText(message));
}

QString ErrorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

QString ApplicationTitle(const QString &executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    if (const qsizetype dot = name.indexOf(u'.'); dot >= 0)
        name.truncate(dot);
    return name.left(1) + name.mid(1).toLower();
}
