#include "widgets/fields.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QLatin1StringView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <vector>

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

struct StandIns::Private
{
    std::vector<std::pair<const QLineEdit *, std::unique_ptr<QLineEdit>>> fields;
    QTextDocument document;
    QTextCursor end { &document };
    bool laidOut = false;
};

StandIns::StandIns()
    : d(std::make_unique<Private>())
{
}

StandIns::~StandIns() = default;

void StandIns::writeField(const QLineEdit *field, const IntegerText &text)
{
    if (QAccessible::isActive()) {
        QTextLayout layout(QString::fromLatin1(text.data(), text.size()), field->font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        return;
    }
    auto known = std::ranges::find(d->fields, field, &decltype(d->fields)::value_type::first);
    if (known == d->fields.end()) {
        auto twin = std::make_unique<QLineEdit>();
        twin->setFont(field->font());
        twin->resize(field->size());
        d->fields.emplace_back(field, std::move(twin));
        known = std::prev(d->fields.end());
    }
    known->second->setText(QLatin1StringView(text.data(), text.size()));
}

void StandIns::appendLine(const QPlainTextEdit *memo, const QString &line)
{
    if (!d->laidOut) {
        d->document.setDefaultFont(memo->document()->defaultFont());
        d->document.setDocumentLayout(new QPlainTextDocumentLayout(&d->document));
        // Its undo history would only grow.
        d->document.setUndoRedoEnabled(false);
        d->laidOut = true;
    }
    // In and out again, as an edit of the memo's kind: the stand-in stays empty.
    d->end.beginEditBlock();
    d->end.insertText(line + u'\n');
    d->end.endEditBlock();
    d->end.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
    d->end.removeSelectedText();
    d->end.movePosition(QTextCursor::End);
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
