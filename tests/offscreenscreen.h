#pragma once

// The offscreen platform's screen, shared by the tests that read it: what
// the window shows is its backing store, read as it stands; and pointer moves
// sent to the window at logical positions, fractions kept, as a platform
// sends them for a pointer over one device pixel of a scaled screen.

#include "shownform.h"

#include <QBackingStore>
#include <QImage>
#include <QTest>
#include <QWindow>

namespace OffscreenScreen {

// The form's backing store as it stands, or `area` of it (logical pixels of
// the window), as RGB32 with the window's device pixel ratio; a null image
// where the store is not an image. A copy: the store is painted over in place.
inline QImage backingStore(const ShownForm &shown, const QRect &area = {})
{
    const QPaintDevice *device = shown.form->backingStore()->paintDevice();
    if (device->devType() != QInternal::Image)
        return {};
    const auto *store = static_cast<const QImage *>(device);
    const qreal ratio = store->devicePixelRatio();
    const QImage part = area.isNull() ? *store : store->copy(QRect(area.topLeft() * ratio, area.size() * ratio));
    QImage copy = part.convertToFormat(QImage::Format_RGB32);
    copy.setDevicePixelRatio(ratio);
    return copy;
}

// A move of the pointer, no button held, to `local` (logical pixels of the
// window, fractions kept).
inline void moveTo(QWindow *window, QPointF local)
{
    static ulong timestamp = 0;
    qt_handleMouseEvent(window, local, window->mapToGlobal(local), Qt::NoButton, Qt::NoButton, QEvent::MouseMove,
        Qt::NoModifier, ++timestamp);
}

} // namespace OffscreenScreen
