#pragma once

#include "values/integertext.h"

#include <QTextCursor>

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QString;

// Every handler writes a field through here. A field that already holds the
// text is left alone, so it raises no change; any other text replaces the old
// one and the field's textChanged() is emitted once, synchronously, before
// this returns (QLineEdit emits it from inside setText()).
// Returns whether the text changed.
bool WriteField(QLineEdit *field, const QString &text);
bool WriteField(QLineEdit *field, const IntegerText &text);

// Emptying always hands the empty text to the control, even when it is empty.
void EmptyField(QLineEdit *field);

// Goes through a field's and a memo's own code for the texts a handler is
// about to write, on stand-ins that nothing shows: a hidden field of the same
// font and size for each field, and a document laid out like the memo's that
// takes a line and gives it back. Writing the same texts into the real
// controls soon after then finds that code, and the font's data, warm in the
// processor's caches, which a wait of some milliseconds otherwise empties.
// While a screen reader listens, a hidden field's changes would reach it too:
// then a field's text is only laid out aside, in the field's font.
class StandIns
{
public:
    StandIns();
    ~StandIns();
    StandIns(const StandIns &) = delete;
    StandIns &operator=(const StandIns &) = delete;

    void writeField(const QLineEdit *field, const IntegerText &text);
    void appendLine(const QPlainTextEdit *memo, const QString &line);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Appends lines to a memo, each as its new last line followed by a line
// break, so the memo ends on an empty line; a last line the user left
// unfinished is ended first. The insertion point moves to the end, which
// scrolls the newest line into view.
//
// For a handler that appends many lines without returning to the event loop,
// during which the memo is not redrawn: the lines go in as they come, and the
// memo's view (its scroll range, its insertion point at the end and the
// scrolling to it) is brought up to date once, when the appender goes. That
// leaves the memo as appending each line in turn would have, without laying
// out every line as it arrives only to work out a view nobody sees.
class MemoAppender
{
public:
    explicit MemoAppender(QPlainTextEdit *memo);
    ~MemoAppender();
    MemoAppender(const MemoAppender &) = delete;
    MemoAppender &operator=(const MemoAppender &) = delete;

    void append(const QString &line);

private:
    QPlainTextEdit *mMemo;
    QTextCursor mEnd;
    bool mLayoutWasQuiet;
};
