// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "colourtools/capturewindow.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

// Shows a captured output in a frameless window, with a magnifier on top of it. The constructor
// wraps the captured pixels in an image that shares their memory, and paintEvent() scales the
// exposed part of that image to the window. devicePixelAt() turns a window point into a pixel of
// the copy; showSight() goes the other way to place the magnifier.
QString CaptureWindow::titleFor(const QString &outputName)
{
    return tr("Pick a colour: %1").arg(outputName);
}

CaptureWindow::CaptureWindow(CapturedOutput output, QScreen *screen)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , mOutput(std::move(output))
    , mScreen(screen)
{
    static_assert(sizeof(ColourWord) == 4);
    // The image borrows the pixels, so mOutput's buffer must neither move nor shrink while mImage
    // is in use. Rows are packed: 1920 pixels take 7680 bytes.
    mImage = QImage(static_cast<const uchar *>(static_cast<const void *>(mOutput.pixels.data())),
        mOutput.device.width(), mOutput.device.height(),
        qsizetype(mOutput.device.width()) * qsizetype(sizeof(ColourWord)), QImage::Format_RGBX8888);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setWindowTitle(titleFor(mOutput.name));
    setAccessibleName(windowTitle());
    if (screen) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
}

std::optional<QPoint> CaptureWindow::devicePixelAt(QPointF local) const
{
    // The lookup takes desktop logical coordinates: for an output at (1920, 0), local (10, 5)
    // becomes (1930, 5).
    return mOutput.devicePixelAt(QPointF(mOutput.logical.topLeft()) + local);
}

void CaptureWindow::showSight(const ScreenSight &sight, int cell)
{
    if (!mMagnifier)
        mMagnifier = new ScreenMagnifier(cell, this);
    mMagnifier->setCellSize(cell);
    // An empty size would make the divisions below divide by zero.
    if (mOutput.device.isEmpty() || mOutput.logical.isEmpty())
        return;
    // The shown pixels in the window's logical pixels, rounded outwards.
    const qreal across = qreal(mOutput.logical.width()) / mOutput.device.width();
    const qreal down = qreal(mOutput.logical.height()) / mOutput.device.height();
    const int half = sight.side / 2;
    // With side 9, hotspot x 100 and across 0.5, the square starts at 96, left is 48 and right is
    // ceil(52.5) = 53.
    const QPoint first = sight.hotspot - QPoint(half, half);
    const int left = int(std::floor(first.x() * across));
    const int top = int(std::floor(first.y() * down));
    const int right = int(std::ceil((first.x() + sight.side) * across));
    const int bottom = int(std::ceil((first.y() + sight.side) * down));
    // QRect includes its bottom right corner, hence the - 1.
    mMagnifier->showSightBeside(sight, QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

void CaptureWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (mImage.isNull()) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    // The copy over the whole window, pixel for pixel where the window's
    // scale is the output's; never smoothed, so a pixel is not blended
    // with its neighbours.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Only the part asked for: a move of the magnifier exposes a little.
    const QRectF target(event->rect());
    // A window of zero width must not divide by zero.
    const qreal across = qreal(mImage.width()) / std::max(1, width());
    const qreal down = qreal(mImage.height()) / std::max(1, height());
    const QRectF source(target.x() * across, target.y() * down, target.width() * across, target.height() * down);
    painter.drawImage(target, mImage, source);
}
