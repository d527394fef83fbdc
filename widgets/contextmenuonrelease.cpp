// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "widgets/contextmenuonrelease.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWidget>

ContextMenuOnRelease::ContextMenuOnRelease(QWidget *window, QObject *parent)
    : QObject(parent)
    , mWidget(window)
{
    mAfterRelease.setSingleShot(true);
    mAfterRelease.setInterval(0);
    connect(&mAfterRelease, &QTimer::timeout, this, &ContextMenuOnRelease::open);
    // A request goes to the control under the pointer and, when that one
    // does not take it, on to its parents: each of them is watched.
    window->installEventFilter(this);
    for (QWidget *control : window->findChildren<QWidget *>())
        control->installEventFilter(this);
}

bool ContextMenuOnRelease::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ContextMenu) {
        // Qt's own request from the pointer comes with the press (or, under
        // a desktop theme that asks for it, with the release); only the one
        // made below gets through. A press that a menu's own event loop
        // (a scroll bar's menu runs one) hands on again still holds the right
        // button. Keyboard requests pass unchanged.
        const bool ours = mOpening && !QGuiApplication::mouseButtons().testFlag(Qt::RightButton);
        return static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Mouse && !ours;
    }
    Q_UNUSED(watched)
    return false;
}

void ContextMenuOnRelease::noteRelease(const QMouseEvent &release)
{
    if (release.button() != Qt::RightButton || release.buttons().testFlag(Qt::LeftButton))
        return;
    // The release goes on to Qt and the picture's handlers first, as a
    // release does; the menu opens once it has been handled.
    mWindowPoint = release.position().toPoint();
    mGlobalPoint = release.globalPosition().toPoint();
    mModifiers = release.modifiers();
    mAfterRelease.start();
}

void ContextMenuOnRelease::open()
{
    // Nothing opens over a menu already open, or while a modal box has the
    // window (the box may have come up in the release's own handler).
    if (!mWidget || QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return;
    QWidget *control = mWidget->childAt(mWindowPoint);
    if (!control)
        control = mWidget;
    QContextMenuEvent request(
        QContextMenuEvent::Mouse, control->mapFrom(mWidget, mWindowPoint), mGlobalPoint, mModifiers);
    mOpening = true;
    QCoreApplication::sendEvent(control, &request);
    mOpening = false;
}
