// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "widgets/immediateredraw.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

constexpr QWidget::RenderFlags AsOnScreen = QWidget::DrawWindowBackground | QWidget::DrawChildren;

// The smallest rectangle holding every pixel in which two pictures of the
// same size and format, of 32 bits a pixel, differ; empty when they are the
// same.
QRect differingPixels(const QImage &a, const QImage &b)
{
    // A pixel read as one 32-bit word (a load, once compiled).
    const auto pixel = [](const uchar *row, int x) {
        quint32 word = 0;
        std::memcpy(&word, row + std::size_t(x) * sizeof word, sizeof word);
        return word;
    };
    const int width = a.width();
    int left = width;
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *rowA = a.constScanLine(y);
        const uchar *rowB = b.constScanLine(y);
        int first = 0;
        while (first < width && pixel(rowA, first) == pixel(rowB, first))
            ++first;
        if (first == width)
            continue;
        int last = width - 1;
        while (pixel(rowA, last) == pixel(rowB, last))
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

ImmediateRedraw::ImmediateRedraw(QWidget *window)
    : mWindow(window)
    , mOnX11(QGuiApplication::platformName() == QLatin1String("xcb"))
{
}

void ImmediateRedraw::add(const QWidget *control, const QRect &area)
{
    const QRect place = area.translated(control->mapTo(mWindow, QPoint(0, 0))) & mWindow->rect();
    mPainted += place;
    mFlushed += place;
}

void ImmediateRedraw::add(const QLineEdit *field)
{
    // Which picture to draw, and how much of it, is worked out when painting:
    // a text shown for the first time has its picture painted then, in the
    // caller's wait rather than in its steps.
    looksOf(field);
    if (std::ranges::find(mFieldsToDraw, field) == mFieldsToDraw.end())
        mFieldsToDraw.push_back(field);
}

void ImmediateRedraw::drawField(FieldLooks &looks)
{
    const QLineEdit *field = looks.field;
    auto look = looks.byText.find(field->text());
    if (look == looks.byText.end())
        look = looks.byText.emplace(field->text(), paintedLook(looks.place)).first;
    const QImage &next = look->second;
    const QImage *drawn = std::exchange(looks.drawn, &next);
    // Where the backing store holds the field's last picture, only the pixels
    // that differ from it need drawing. The copy must start on a logical pixel
    // for the painter to put it where it belongs, which at a fractional scale
    // a device pixel often is not: there the whole picture is drawn.
    const qreal ratio = next.devicePixelRatio();
    const int whole = qRound(ratio);
    if (!drawn || ratio != whole || next.depth() != 32 || drawn->size() != next.size()
        || drawn->format() != next.format()) {
        mCopies.push_back({ &next, next.rect(), looks.place.topLeft() });
        mFlushed += looks.place;
        return;
    }
    // The same few texts follow each other again and again (a row number and
    // the next): each change is worked out once.
    auto change = looks.changes.find({ drawn, &next });
    if (change == looks.changes.end())
        change = looks.changes.insert({ drawn, &next }, differingPixels(*drawn, next));
    const QRect changed = *change;
    if (changed.isEmpty())
        return;
    // In logical pixels, and back: whole logical pixels covering the change.
    const QRect logical(QPoint(changed.left() / whole, changed.top() / whole),
        QPoint(changed.right() / whole, changed.bottom() / whole));
    const QRect area(logical.topLeft() * whole, logical.size() * whole);
    mCopies.push_back({ &next, area, looks.place.topLeft() + logical.topLeft() });
    mFlushed += logical.translated(looks.place.topLeft());
}

void ImmediateRedraw::add(const QWidget *control, const QImage *picture, const QRect &area)
{
    const QPoint place = control->mapTo(mWindow, area.topLeft());
    mCopies.push_back({ picture, area, place });
    mFlushed += QRect(place, area.size());
}

ImmediateRedraw::FieldLooks &ImmediateRedraw::looksOf(const QLineEdit *field)
{
    if (const auto known = std::ranges::find(mFields, field, &FieldLooks::field); known != mFields.end())
        return *known;
    mFields.push_back(
        { field, QRect(field->mapTo(mWindow, QPoint(0, 0)), field->size()) & mWindow->rect(), {}, nullptr, {} });
    return mFields.back();
}

QImage ImmediateRedraw::paintedLook(const QRect &place) const
{
    // Painted by the window as a repaint paints it (background, then the
    // field), into an image laid out like the backing store's, so that
    // copying it there gives the very pixels a repaint would have left.
    QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    if (QBackingStore *store = mWindow->backingStore()) {
        if (const QPaintDevice *device = store->paintDevice(); device && device->devType() == QInternal::Image)
            format = static_cast<const QImage *>(device)->format();
    }
    const qreal ratio = mWindow->devicePixelRatioF();
    QImage look(place.size() * ratio, format);
    look.setDevicePixelRatio(ratio);
    mWindow->render(&look, QPoint(0, 0), QRegion(place), AsOnScreen);
    return look;
}

QBackingStore *ImmediateRedraw::storeOnScreen() const
{
    QBackingStore *store = mWindow->backingStore();
    const QWindow *native = mWindow->windowHandle();
    return store && native && native->isExposed() ? store : nullptr;
}

void ImmediateRedraw::paint()
{
    QBackingStore *store = storeOnScreen();
    const bool onScreen = store != nullptr;
    // Each field as it is now, whatever texts it held since it was added.
    for (const QLineEdit *field : std::exchange(mFieldsToDraw, {})) {
        if (onScreen)
            drawField(looksOf(field));
    }
    const QRegion flushed = std::exchange(mFlushed, QRegion());
    const QRegion painted = std::exchange(mPainted, QRegion());
    const std::vector<Copy> copies = std::exchange(mCopies, {});
    if (flushed.isEmpty())
        return;

    // A window not on screen has nothing to show now; its own repaint, once
    // it is exposed, shows the controls as they are then. What it holds of
    // the fields is then unknown: they are drawn whole next time.
    if (!onScreen) {
        for (FieldLooks &looks : mFields)
            looks.drawn = nullptr;
        return;
    }

    store->beginPaint(flushed);
    QPaintDevice *device = store->paintDevice();
    if (!copies.empty()) {
        QPainter painter(device);
        for (const Copy &copy : copies)
            painter.drawImage(copy.place, *copy.picture, copy.area);
    }
    if (!painted.isEmpty())
        mWindow->render(device, painted.boundingRect().topLeft(), painted, AsOnScreen);
    store->endPaint();
    mShown += flushed;
    if (mOnX11)
        mUnchanged = unchangedPixel();
}

void ImmediateRedraw::show()
{
    paint();
    const QRegion shown = std::exchange(mShown, QRegion());
    QBackingStore *store = storeOnScreen();
    if (shown.isEmpty() || !store)
        return;
    store->flush(shown, mWindow->windowHandle());
}

QRect ImmediateRedraw::unchangedPixel() const
{
    // Outside what waits to be painted or shown, the backing store holds what
    // the screen shows. A logical pixel's margin keeps the area clear of them
    // at fractional scales too, where neighbouring logical pixels can share a
    // device pixel.
    QRegion pending = mShown | mPainted | mFlushed;
    for (const FieldLooks &looks : mFields) {
        if (std::ranges::find(mFieldsToDraw, looks.field) != mFieldsToDraw.end())
            pending += looks.place;
    }
    const QRegion grown = std::accumulate(pending.begin(), pending.end(), QRegion(),
        [](QRegion sum, const QRect &rect) { return sum += rect.adjusted(-1, -1, 1, 1); });
    const QRegion clear = QRegion(mWindow->rect()) - grown;
    return clear.isEmpty() ? QRect() : QRect(clear.begin()->topLeft(), QSize(1, 1));
}

void ImmediateRedraw::reshowUnchanged()
{
    QBackingStore *store = storeOnScreen();
    if (!mOnX11 || !store)
        return;
    // Worked out when painting, so that this is little more than the flush;
    // anything added since then calls for working it out again.
    const bool addedSince = !mPainted.isEmpty() || !mFlushed.isEmpty() || !mFieldsToDraw.empty();
    const QRect pixel = addedSince ? unchangedPixel() : mUnchanged;
    if (!pixel.isEmpty())
        store->flush(QRegion(pixel), mWindow->windowHandle());
}

void ImmediateRedraw::rouseDisplay() const
{
    if (!mOnX11)
        return;
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_no_operation(x11->connection());
        xcb_flush(x11->connection());
    }
}
