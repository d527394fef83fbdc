#pragma once

#include <QImage>
#include <QRegion>
#include <QString>

#include <unordered_map>
#include <vector>

class QLineEdit;
class QWidget;

// Redraws controls at once, before the caller's next step, instead of when the
// event loop is next idle, for a handler that holds the loop (the copy sweep).
//
// Refreshing several controls in turn is gathered here and put on screen with
// one paint into the window's backing store and one flush, so the screen
// shows what refreshing each in turn would have left, at the cost of one.
// Only what was added is painted: other controls with changes pending keep
// what the screen shows until the event loop repaints them, and the changes
// painted here stay pending too, so the loop paints them once more (to the
// same pixels).
//
// A field is drawn from a picture of how it looks with its current text,
// made by the field's own painting the first time that text is shown. That
// holds only while nothing but the text changes, which is so while the event
// loop is held: an ImmediateRedraw lives for one such handler run.
class ImmediateRedraw
{
public:
    explicit ImmediateRedraw(QWidget *window);
    ~ImmediateRedraw() = default;
    ImmediateRedraw(const ImmediateRedraw &) = delete;
    ImmediateRedraw &operator=(const ImmediateRedraw &) = delete;

    // Redraw the part of `control`, in its own coordinates, by painting it.
    void add(const QWidget *control, const QRect &area);
    // Redraw the whole of `field` as it looks with its current text.
    void add(const QLineEdit *field);
    // Redraw `area` of `control`, which shows `picture` one picture pixel to
    // one logical pixel, by copying the picture there. The picture is read
    // when redraw() runs.
    void add(const QWidget *control, const QImage *picture, const QRect &area);

    // Puts what was added since the last call on screen.
    void redraw();

private:
    struct FieldLooks
    {
        const QLineEdit *field;
        QRect place; // in the window's coordinates
        // Node-based, so a look stays where it is while others are added.
        std::unordered_map<QString, QImage> byText;
    };
    FieldLooks &looksOf(const QLineEdit *field);
    QImage paintedLook(const QRect &place) const;

    // A picture, or a part of it, to copy onto the backing store.
    struct Copy
    {
        const QImage *picture = nullptr;
        QRect area; // of the picture
        QPoint place; // in the window's coordinates
    };

    QWidget *mWindow;
    std::vector<FieldLooks> mFields;
    std::vector<Copy> mCopies; // pending, copied in order
    QRegion mPainted; // pending areas to paint, in the window's coordinates
    QRegion mFlushed; // everything that changes on screen
};
