// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include <QHash>
#include <QImage>
#include <QRegion>
#include <QString>

#include <unordered_map>
#include <utility>
#include <vector>

class QBackingStore;
class QLineEdit;
class QWidget;

// Redraws controls at once, before the caller's next step, instead of when the
// event loop is next idle, for a handler that holds the loop (the copy sweep).
//
// Refreshing several controls in turn is gathered here and put on screen with
// one paint into the window's backing store and one flush, so the screen
// shows what refreshing each in turn would have left, at the cost of one.
// The two are separate steps: paint() changes nothing on screen, so a caller
// can paint ahead, while it waits, and show() when the time comes.
// Only what was added is painted: other controls with changes pending keep
// what the screen shows until the event loop repaints them, and the changes
// painted here stay pending too, so the loop paints them once more (to the
// same pixels).
//
// A field is drawn from a picture of how it looks with its current text,
// made by the field's own painting the first time that text is shown. That
// holds only while nothing but the text changes, which is so while the event
// loop is held: an ImmediateRedraw lives for one such handler run. Once a
// field has been drawn whole, a new text redraws only the pixels in which its
// picture differs from the one drawn last (at whole display scales: 1, 2 ...),
// usually a digit or two: less to paint, and less to send to the display.
class ImmediateRedraw
{
public:
    explicit ImmediateRedraw(QWidget *window);
    ~ImmediateRedraw() = default;
    ImmediateRedraw(const ImmediateRedraw &) = delete;
    ImmediateRedraw &operator=(const ImmediateRedraw &) = delete;

    // Redraw the part of `control`, in its own coordinates, by painting it.
    void add(const QWidget *control, const QRect &area);
    // Redraw `field` as it looks with the text it holds when paint() comes.
    void add(const QLineEdit *field);
    // Redraw `area` of `control`, which shows `picture` one picture pixel to
    // one logical pixel, by copying the picture there. The picture is read
    // when paint() runs.
    void add(const QWidget *control, const QImage *picture, const QRect &area);

    // Paints what was added since the last paint into the window's backing
    // store, where it is not seen yet.
    void paint();
    // Puts what was painted on screen, painting first what is still to paint.
    void show();
    // Puts a small part of the window on screen again as it already is there,
    // away from anything painted or added and not yet shown: the whole path
    // of putting a redraw on screen runs, and nothing on screen changes. Only
    // on X11, where a flush sends the server exactly the area flushed;
    // elsewhere (a Wayland flush hands over the whole window) it does nothing.
    void reshowUnchanged();
    // Wakes the display server with a request that does nothing, so that it
    // is awake when show() comes soon after. Only on X11; elsewhere nothing.
    void rouseDisplay() const;

private:
    struct FieldLooks
    {
        const QLineEdit *field;
        QRect place; // in the window's coordinates
        // Node-based, so a look stays where it is while others are added.
        std::unordered_map<QString, QImage> byText;
        // The picture last drawn into the backing store, if any.
        const QImage *drawn = nullptr;
        // Where one picture differs from another, in device pixels.
        QHash<std::pair<const QImage *, const QImage *>, QRect> changes;
    };
    FieldLooks &looksOf(const QLineEdit *field);
    // The window's backing store while the window is on screen; null when
    // there is nothing to show things on.
    QBackingStore *storeOnScreen() const;
    // Queues the copy of the field's picture, or of the part that differs
    // from the one drawn last.
    void drawField(FieldLooks &looks);
    QImage paintedLook(const QRect &place) const;
    // A logical pixel of the window away from anything pending; empty if none.
    QRect unchangedPixel() const;

    // A picture, or a part of it, to copy onto the backing store.
    struct Copy
    {
        const QImage *picture = nullptr;
        QRect area; // of the picture
        QPoint place; // in the window's coordinates
    };

    QWidget *mWindow;
    // X11 only: there a flush sends the server exactly the area flushed, and
    // the server can be roused (reshowUnchanged(), rouseDisplay()).
    bool mOnX11;
    std::vector<FieldLooks> mFields;
    std::vector<Copy> mCopies; // pending, copied in order
    // Fields added since the last paint, drawn when it comes (after the copies
    // added meanwhile; no two added areas overlap).
    std::vector<const QLineEdit *> mFieldsToDraw;
    QRegion mPainted; // pending areas to paint, in the window's coordinates
    QRegion mFlushed; // everything added that changes on screen
    QRegion mShown; // painted, to be put on screen
    QRect mUnchanged; // for reshowUnchanged(), as of the last paint
};
