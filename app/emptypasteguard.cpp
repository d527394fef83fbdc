/*
 * Swallows paste gestures on a text box when the clipboard they read from offers no formats.
 * eventFilter() returns true to stop such an event before the box handles it; everything else
 * passes through.
 */
#include "emptypasteguard.h"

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
    // Mouse events arrive at the viewport, not the box, so it needs the filter too.
    box->viewport()->installEventFilter(this);
}

bool EmptyPasteGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (mBox->isReadOnly())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        // Ctrl+V, Shift+Insert and the like.
        return watched == mBox && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)
            && !holdsSomething(QClipboard::Clipboard);
    case QEvent::MouseButtonRelease:
        // A middle click pastes the selection, which not every platform has.
        return watched == mBox->viewport() && static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton
            && QGuiApplication::clipboard()->supportsSelection() && !holdsSomething(QClipboard::Selection);
    default: return false;
    }
}
