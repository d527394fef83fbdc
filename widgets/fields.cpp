// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "widgets/fields.h"

#include <QAbstractTextDocumentLayout>
#include <QLatin1StringView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

bool WriteField(QLineEdit *field, const QString &text)
{
    if (field->text() == text)
        return false;
    field->setText(text);
    return true;
}

bool WriteField(QLineEdit *field, const IntegerText &text)
{
    // Compare against the digits in place: the common case on the pointer
    // path is an unchanged field, which then costs no string allocation.
    const QLatin1StringView digits(text.data(), text.size());
    if (field->text() == digits)
        return false;
    field->setText(digits);
    return true;
}

void EmptyField(QLineEdit *field)
{
    field->setText(QString());
}

MemoAppender::MemoAppender(QPlainTextEdit *memo)
    : mMemo(memo)
    , mEnd(memo->document())
    // The layout keeps counting blocks; only its reports to the view wait.
    , mLayoutWasQuiet(memo->document()->documentLayout()->blockSignals(true))
{
    mEnd.movePosition(QTextCursor::End);
}

MemoAppender::~MemoAppender()
{
    QAbstractTextDocumentLayout *layout = mMemo->document()->documentLayout();
    layout->blockSignals(mLayoutWasQuiet);
    if (!mLayoutWasQuiet)
        Q_EMIT layout->documentSizeChanged(layout->documentSize());
    mMemo->viewport()->update();
    mEnd.movePosition(QTextCursor::End);
    mMemo->setTextCursor(mEnd);
}

void MemoAppender::append(const QString &line)
{
    // Only this cursor edits the memo while the loop is held, and it stays
    // at the end; moving it there again would lay out the last line.
    // One edit that adds whole lines: the memo's layout then only counts the
    // new lines, and lays them out once they are shown. (A block's length
    // counts its own line break: 1 is an empty line.)
    const bool unfinished = mEnd.block().length() > 1;
    // Inside an edit block the cursor leaves working out its on-screen x,
    // which would lay out the new line.
    mEnd.beginEditBlock();
    mEnd.insertText(unfinished ? QString(u'\n' + line + u'\n') : QString(line + u'\n'));
    mEnd.endEditBlock();
}
