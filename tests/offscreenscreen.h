// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// The offscreen platform's screen, shared by the tests that read it: what
// the window shows is its backing store, read as it stands; what a repaint
// would paint instead, and where the two differ (the check of a redraw the
// program does itself while it holds the event loop); and pointer moves sent
// to the window at logical positions, fractions kept, as a platform sends them
// for a pointer over one device pixel of a scaled screen.

#include "shownform.h"

#include <QBackingStore>
#include <QImage>
#include <QTest>
#include <QWindow>

#include <functional>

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

// What a repaint of `area` (logical pixels of the window; the whole window
// when null) paints now, as RGB32 with the window's device pixel ratio. It is
// painted apart from the screen, which keeps what it shows. An area whose
// corner falls inside a device pixel (322 at 1.25 is 402.5) lays the device
// grid from that corner, not as the window does: compare such areas in a
// repaint of the whole window.
inline QImage repainted(const ShownForm &shown, const QRect &area = {})
{
    QImage painted
        = shown.form->grab(area.isNull() ? shown.form->rect() : area).toImage().convertToFormat(QImage::Format_RGB32);
    painted.setDevicePixelRatio(shown.form->devicePixelRatio());
    return painted;
}

// Where what the screen shows after the program's own redraw (`onScreen`)
// differs from what a repaint paints (`repaint`), both read by the functions
// above: empty where they agree, else the first device pixel that differs and
// how many do. Only `deviceArea` (device pixels of both images; all of them
// when null) is compared, and no device pixel whose repainted colour
// `ignored` accepts (a pixel written but not yet due on the screen).
inline QString redrawFault(const QImage &onScreen, const QImage &repaint, const QRect &deviceArea = {},
    const std::function<bool(QRgb)> &ignored = {})
{
    if (onScreen.size() != repaint.size())
        return QStringLiteral("the screen shows %1 × %2 device pixels, a repaint paints %3 × %4")
            .arg(onScreen.width())
            .arg(onScreen.height())
            .arg(repaint.width())
            .arg(repaint.height());
    const QRect area = deviceArea.isNull() ? repaint.rect() : deviceArea & repaint.rect();
    QString first;
    int differing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb should = repaint.pixel(x, y) & 0xFFFFFF;
            const QRgb shows = onScreen.pixel(x, y) & 0xFFFFFF;
            if (shows == should || (ignored && ignored(should)))
                continue;
            if (differing++ == 0)
                first = QStringLiteral("device (%1, %2) shows %3, a repaint paints %4")
                            .arg(x)
                            .arg(y)
                            .arg(shows, 6, 16, QChar(u'0'))
                            .arg(should, 6, 16, QChar(u'0'));
        }
    }
    return differing == 0 ? QString() : QStringLiteral("%1 (%2 device pixels differ)").arg(first).arg(differing);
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
