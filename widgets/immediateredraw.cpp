#include "widgets/immediateredraw.h"

#include <QBackingStore>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

constexpr QWidget::RenderFlags AsOnScreen = QWidget::DrawWindowBackground | QWidget::DrawChildren;

} // namespace

ImmediateRedraw::ImmediateRedraw(QWidget *window)
    : mWindow(window)
{
}

void ImmediateRedraw::add(const QWidget *control, const QRect &area)
{
    mToPaint += area.translated(control->mapTo(mWindow, QPoint(0, 0))) & mWindow->rect();
}

void ImmediateRedraw::add(const QWidget *control)
{
    const QRect place = QRect(control->mapTo(mWindow, QPoint(0, 0)), control->size()) & mWindow->rect();
    if (!place.isEmpty() && std::ranges::find(mWhole, place) == mWhole.end())
        mWhole.push_back(place);
}

QBackingStore *ImmediateRedraw::storeOnScreen() const
{
    QBackingStore *store = mWindow->backingStore();
    const QWindow *native = mWindow->windowHandle();
    return store && native && native->isExposed() ? store : nullptr;
}

void ImmediateRedraw::paint()
{
    const QRegion inPlace = std::exchange(mToPaint, QRegion());
    const std::vector<QRect> whole = std::exchange(mWhole, {});
    QRegion area = inPlace;
    for (const QRect &place : whole)
        area += place;
    QBackingStore *store = storeOnScreen();
    // A window not on screen has nothing to show now; its own repaint, once
    // it is exposed, shows the controls as they are then.
    if (area.isEmpty() || !store)
        return;

    // Painted as a repaint paints it (the window's background, then each
    // control in the area), so the backing store ends up with the pixels a
    // repaint leaves.
    store->beginPaint(area);
    QPaintDevice *device = store->paintDevice();
    if (!inPlace.isEmpty())
        mWindow->render(device, inPlace.boundingRect().topLeft(), inPlace, AsOnScreen);
    if (!whole.empty()) {
        // A control drawn whole is painted into a picture of its own first, its
        // device pixels laid from its corner, as the control alone paints
        // itself; at a fractional scale its corner can fall inside a device
        // pixel of the window (322 logical pixels at 1.25 are 402.5). The
        // picture is laid out like the backing store and reused for each.
        QImage::Format format = QImage::Format_ARGB32_Premultiplied;
        if (device->devType() == QInternal::Image)
            format = static_cast<const QImage *>(device)->format();
        const qreal ratio = mWindow->devicePixelRatioF();
        QPainter painter(device);
        for (const QRect &place : whole) {
            const QSize size = place.size() * ratio;
            if (mLook.format() != format || mLook.width() < size.width() || mLook.height() < size.height()) {
                mLook = QImage(size.expandedTo(mLook.size()), format);
            }
            mLook.setDevicePixelRatio(ratio);
            mWindow->render(&mLook, QPoint(0, 0), QRegion(place), AsOnScreen);
            painter.drawImage(place.topLeft(), mLook, QRect(QPoint(0, 0), size));
        }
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
