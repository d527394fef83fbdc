#include "widgets/immediateredraw.h"

#include <QBackingStore>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

constexpr QWidget::RenderFlags AsOnScreen = QWidget::DrawWindowBackground | QWidget::DrawChildren;

} // namespace

ImmediateRedraw::ImmediateRedraw(QWidget *window)
    : mWindow(window)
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
    FieldLooks &looks = looksOf(field);
    auto look = looks.byText.find(field->text());
    if (look == looks.byText.end())
        look = looks.byText.emplace(field->text(), paintedLook(looks.place)).first;
    mCopies.push_back({ &look->second, look->second.rect(), looks.place.topLeft() });
    mFlushed += looks.place;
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
    mFields.push_back({ field, QRect(field->mapTo(mWindow, QPoint(0, 0)), field->size()) & mWindow->rect(), {} });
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

void ImmediateRedraw::redraw()
{
    const QRegion flushed = std::exchange(mFlushed, QRegion());
    const QRegion painted = std::exchange(mPainted, QRegion());
    const std::vector<Copy> copies = std::exchange(mCopies, {});

    QBackingStore *store = mWindow->backingStore();
    QWindow *native = mWindow->windowHandle();
    // A window not on screen has nothing to show now; its own repaint, once
    // it is exposed, shows the controls as they are then.
    if (flushed.isEmpty() || !store || !native || !native->isExposed())
        return;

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
    store->flush(flushed, native);
}
