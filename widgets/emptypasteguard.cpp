// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "widgets/emptypasteguard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace {

bool holdsSomething(QClipboard::Mode mode)
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(mode);
    return data && !data->formats().isEmpty();
}

} // namespace

EmptyPasteGuard::EmptyPasteGuard(QPlainTextEdit *box)
    : QObject(box)
    , mBox(box)
{
    box->installEventFilter(this);
    box->viewport()->installEventFilter(this);
}

bool EmptyPasteGuard::eventFilter(QObject *watched, QEvent *event)
{
    // The box is looked at only for the two events below: the viewport's
    // other events keep coming while the box is being destroyed, when it is
    // no longer a text box.
    switch (event->type()) {
    case QEvent::KeyPress:
        // Ctrl+V, Shift+Insert and the like.
        return watched == mBox && !mBox->isReadOnly() && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)
            && !holdsSomething(QClipboard::Clipboard);
    case QEvent::MouseButtonRelease:
        return watched == mBox->viewport() && !mBox->isReadOnly()
            && static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton
            && QGuiApplication::clipboard()->supportsSelection() && !holdsSomething(QClipboard::Selection);
    default: return false;
    }
}
