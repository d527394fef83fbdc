// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>

class QPlainTextEdit;

// Keeps a paste with nothing to paste from reaching a multi-line text box.
//
// Qt 6.4's text boxes crash when asked to insert the clipboard's contents
// while nothing owns the clipboard (after start-up, before anything was
// copied): Ctrl+V, or on X11 and Wayland a middle click, which pastes the
// primary selection. Such a paste would insert nothing anyway, so it is held
// back; a paste with something to insert goes through unchanged.
class EmptyPasteGuard : public QObject
{
    Q_OBJECT
public:
    // Guards `box` (its keys) and its viewport (its pointer).
    explicit EmptyPasteGuard(QPlainTextEdit *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPlainTextEdit *mBox;
};
