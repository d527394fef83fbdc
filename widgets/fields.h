// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include "values/integertext.h"

#include <QTextCursor>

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
