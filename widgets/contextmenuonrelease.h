// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

class QMouseEvent;
class QWidget;

// Context menus open on the right button's release, where the pointer then
// is, as on the desktop whose pointer rules the window follows.
//
// Qt on X11 and Wayland opens a control's context menu on the right button's
// press, and the open menu then holds the pointer while the button is still
// down: moves over the picture stop reaching it, which the picture's rules do
// not allow for a right press (pointercapture.h). So the menus that Qt would
// open on a press are held back, and on the release the control under the
// pointer gets Qt's own context menu request at the release point; the menus
// themselves are Qt's, unchanged. A menu asked for from the keyboard (the
// menu key, Shift+F10) opens as Qt opens it.
//
// While the left button is held its press owns the pointer (the picture's
// capture, or a field's selection drag), so a right release then opens
// nothing. The window's releases are handed to it by the picture's reader
// (pointercapture.h), as its last step, so that a release which a mode
// taking all input took (picking from the screen) opens no menu.
class ContextMenuOnRelease : public QObject
{
    Q_OBJECT
public:
    // Watches `window`, a top-level widget, and every control in it at the
    // time.
    explicit ContextMenuOnRelease(QWidget *window, QObject *parent = nullptr);

    // A release of the window's, handled or about to be: a right one opens
    // the menu of the control under it once the event loop has handled it.
    void noteRelease(const QMouseEvent &release);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void open();

    QPointer<QWidget> mWidget;
    // The latest right release, whose menu opens once the event loop has
    // handled the release itself.
    QTimer mAfterRelease;
    QPoint mWindowPoint;
    QPoint mGlobalPoint;
    Qt::KeyboardModifiers mModifiers {};
    // Set while this class hands a release's menu request to a control.
    bool mOpening = false;
};
