// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "widgets/immediateredraw.h"

#include "pixels/devicegrid.h"
#include "widgets/picturebox.h"

#include <QBackingStore>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr QWidget::RenderFlags AsOnScreen = QWidget::DrawWindowBackground | QWidget::DrawChildren;

// A picture, or a part of it, to copy onto the backing store.
struct Copy
{
    const QImage *picture = nullptr;
    QRect area; // of the picture, in device pixels
    QPoint place; // in the window's coordinates
};

} // namespace

ImmediateRedraw::ImmediateRedraw(QWidget *window)
    : mWindow(window)
{
}

void ImmediateRedraw::add(const QWidget *control, const QRect &area)
{
    mToPaint += area.translated(WindowOrigin(*control)) & mWindow->rect();
}

void ImmediateRedraw::add(const QWidget *control)
{
    const QRect place = QRect(WindowOrigin(*control), control->size()) & mWindow->rect();
    if (!place.isEmpty() && std::ranges::find(mWhole, place) == mWhole.end())
        mWhole.push_back(place);
}

QBackingStore *ImmediateRedraw::storeOnScreen() const
{
    QBackingStore *store = mWindow->backingStore();
    const QWindow *native = mWindow->windowHandle();
    return store && native && native->isExposed() ? store : nullptr;
}

namespace {

// The smallest rectangle holding every device pixel in which `look` differs
// from `area` of `store`; both 32 bits a pixel, of one format. Empty when
// they are the same.
QRect differingPixels(const QImage &look, const QImage &store, const QRect &area)
{
    const auto wordAt = [](const uchar *row, int x) {
        quint32 word = 0;
        std::memcpy(&word, row + std::size_t(x) * sizeof word, sizeof word);
        return word;
    };
    int left = area.width();
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < area.height(); ++y) {
        const uchar *a = look.constScanLine(y);
        const uchar *b = store.constScanLine(area.top() + y) + std::size_t(area.left()) * 4;
        int first = 0;
        while (first < area.width() && wordAt(a, first) == wordAt(b, first))
            ++first;
        if (first == area.width())
            continue;
        int last = area.width() - 1;
        while (wordAt(a, last) == wordAt(b, last))
            --last;
        if (top < 0)
            top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

void ImmediateRedraw::paint()
{
    const QRegion inPlace = std::exchange(mToPaint, QRegion());
    const std::vector<QRect> whole = std::exchange(mWhole, {});
    QBackingStore *store = storeOnScreen();
    // A window not on screen has nothing to show now; its own repaint, once
    // it is exposed, shows the controls as they are then.
    if ((inPlace.isEmpty() && whole.empty()) || !store)
        return;

    // A control drawn whole is painted into a picture of its own first, its
    // device pixels laid from its corner, as the control alone paints itself
    // (at a fractional scale its corner can fall inside a device pixel of the
    // window: 322 logical pixels at 1.25 are 402.5). Where the backing store
    // is an image and the scale whole, only the logical pixels in which the
    // picture differs from what the store holds, and so the screen shows, go
    // on: usually a digit or two, so less to copy and less to send to the
    // display server.
    const QPaintDevice *device = store->paintDevice();
    const auto *storeImage = device->devType() == QInternal::Image ? static_cast<const QImage *>(device) : nullptr;
    const QImage::Format format = storeImage ? storeImage->format() : QImage::Format_ARGB32_Premultiplied;
    const qreal ratio = mWindow->devicePixelRatioF();
    const int wholeRatio = qRound(ratio);
    const bool compare = storeImage && storeImage->depth() == 32 && ratio == wholeRatio;
    // The same few controls come back pixel after pixel: each keeps its
    // picture, so none is made anew. (All are there before any is used: the
    // copies point into them.)
    for (const QRect &place : whole) {
        if (std::ranges::find(mLooks, place, &Look::place) == mLooks.end())
            mLooks.push_back({ place, {} });
    }
    std::vector<Copy> copies;
    QRegion area = inPlace;
    // Each control's device pixels laid from its own corner, on the grid of
    // the ratio (pixels/devicegrid.h).
    const DeviceGrid grid(ratio);
    for (const QRect &place : whole) {
        QImage &look = std::ranges::find(mLooks, place, &Look::place)->picture;
        const QSize size(grid.edge(place.width()), grid.edge(place.height()));
        if (look.size() != size || look.format() != format)
            look = QImage(size, format);
        look.setDevicePixelRatio(ratio);
        mWindow->render(&look, QPoint(0, 0), QRegion(place), AsOnScreen);
        if (!compare) {
            copies.push_back({ &look, look.rect(), place.topLeft() });
            area += place;
            continue;
        }
        const QRect changed = differingPixels(look, *storeImage, QRect(place.topLeft() * wholeRatio, size));
        if (changed.isEmpty())
            continue;
        // Whole logical pixels covering the change.
        const QRect logical(QPoint(changed.left() / wholeRatio, changed.top() / wholeRatio),
            QPoint(changed.right() / wholeRatio, changed.bottom() / wholeRatio));
        copies.push_back({ &look, QRect(logical.topLeft() * wholeRatio, logical.size() * wholeRatio),
            place.topLeft() + logical.topLeft() });
        area += logical.translated(place.topLeft());
    }
    if (area.isEmpty())
        return;

    // Painted as a repaint paints it (the window's background, then each
    // control in the area), so the backing store ends up with the pixels a
    // repaint leaves.
    store->beginPaint(area);
    QPaintDevice *target = store->paintDevice();
    if (!inPlace.isEmpty())
        mWindow->render(target, inPlace.boundingRect().topLeft(), inPlace, AsOnScreen);
    if (!copies.empty()) {
        QPainter painter(target);
        for (const Copy &copy : copies)
            painter.drawImage(copy.place, *copy.picture, copy.area);
    }
    store->endPaint();
    mToShow += area;
}

void ImmediateRedraw::show()
{
    paint();
    const QRegion area = std::exchange(mToShow, QRegion());
    QBackingStore *store = storeOnScreen();
    if (area.isEmpty() || !store)
        return;
    store->flush(area, mWindow->windowHandle());
}
