// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// A paste into the copy log with nothing on the clipboard leaves the program
// running and the log as it was; a paste with text on it inserts the text.
// (Qt 6.4's text boxes crash on the first.)

#include "shownform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>

class TestEmptyPaste : public ShownFormTest
{
    Q_OBJECT
private Q_SLOTS:
    void pasteIntoLog_data();
    void pasteIntoLog();
};

void TestEmptyPaste::pasteIntoLog_data()
{
    QTest::addColumn<QString>("clipboard"); // a null text: nothing owns the clipboard
    QTest::addColumn<QString>("logAfter");

    QTest::newRow("nothing on the clipboard") << QString() << QStringLiteral("log");
    QTest::newRow("text on the clipboard") << QStringLiteral(" and more") << QStringLiteral("log and more");
}

void TestEmptyPaste::pasteIntoLog()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, logAfter);

    QPlainTextEdit *log = shown->log();
    log->setPlainText(QStringLiteral("log"));
    log->moveCursor(QTextCursor::End);
    log->setFocus();
    if (clipboard.isNull())
        QGuiApplication::clipboard()->setMimeData(new QMimeData);
    else
        QGuiApplication::clipboard()->setText(clipboard);

    QTest::keySequence(log, QKeySequence::Paste);
    QCOMPARE(log->toPlainText(), logAfter);
}

QTEST_MAIN(TestEmptyPaste)
#include "tst_emptypaste.moc"
