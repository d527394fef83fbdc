// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include <QImage>
#include <QRegion>

#include <vector>

class QBackingStore;
class QWidget;

// Redraws controls at once, before the caller's next step, instead of when the
// event loop is next idle, for a handler that holds the loop (the copy sweep).
//
// Refreshing several controls in turn is gathered here and put on screen with
// one paint into the window's backing store and one flush, so the screen
// shows what refreshing each in turn would have left, at the cost of one.
// The two are separate steps: paint() changes nothing on screen, so a caller
// can paint ahead, while it waits, and show() when the time comes.
//
// Only what was added is painted, by the controls' own painting. Other
// controls with changes pending keep what the screen shows until the event
// loop repaints them, and the changes painted here stay pending too, so the
// loop paints them once more (to the same pixels).
//
// It keeps the areas still to paint and to show, and a picture of each
// control it draws whole at once: its memory does not grow with what it has
// redrawn.
class ImmediateRedraw
{
public:
    explicit ImmediateRedraw(QWidget *window);

    // Redraw the part of `control`, in its own coordinates, painted in place.
    void add(const QWidget *control, const QRect &area);
    // Redraw the whole of `control`, painted as the control alone is painted,
    // with the device pixels laid from its corner (see paint()).
    void add(const QWidget *control);

    // Paints what was added since the last paint into the window's backing
    // store, where it is not seen yet.
    void paint();
    // Puts what was painted on screen, painting first what is still to paint.
    void show();

private:
    // The window's backing store while the window is on screen; null when
    // there is nothing to show things on.
    QBackingStore *storeOnScreen() const;

    QWidget *mWindow;
    QRegion mToPaint; // in place, in the window's coordinates
    std::vector<QRect> mWhole; // controls to draw whole, in the window's coordinates
    QRegion mToShow; // painted, not yet on screen
    // Each control drawn whole, before it goes into the backing store: one
    // picture of its size per control, painted over each time.
    struct Look
    {
        QRect place; // in the window's coordinates
        QImage picture;
    };
    std::vector<Look> mLooks;
};
