// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "widgets/picturebox.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <vector>

PictureGrid PictureGridOf(const QWidget &widget, qreal ratio)
{
    return { ratio, WindowOrigin(widget) };
}

QPoint WindowOrigin(const QWidget &widget)
{
    // The window's coordinates are those of the top-level widget it shows.
    return widget.mapTo(widget.window(), QPoint(0, 0));
}

PictureGrid PictureGridOf(const QWidget &widget)
{
    return PictureGridOf(widget, widget.devicePixelRatio());
}

void DrawOnDeviceGrid(QPainter &painter, const QWidget &widget, const QImage &picture, const QRect &area)
{
    const QTransform toDevice = painter.deviceTransform();
    const qreal ratio = painter.device()->devicePixelRatio();
    if (ratio == 1.0 || toDevice.type() > QTransform::TxScale) {
        painter.drawImage(area, picture, area);
        return;
    }
    const PictureGrid grid = PictureGridOf(widget, ratio);
    // Where the widget's top-left corner lands on the device being painted
    // (the window's backing store, or a grab of the widget alone), against
    // where it stands in the window.
    const QPoint deviceCorner(qRound(toDevice.dx()), qRound(toDevice.dy()));
    const QPoint shift = deviceCorner - grid.deviceRun({ 0, 0 }).topLeft(); // window device pixels to painted ones

    // One more logical pixel all round: Qt's clip may take a device pixel of
    // a neighbour, and the picture is right for it too.
    const QRect drawn = area.adjusted(-1, -1, 1, 1) & picture.rect();
    if (drawn.isEmpty())
        return;
    const QRect device(grid.deviceRun(drawn.topLeft()).topLeft(), grid.deviceRun(drawn.bottomRight()).bottomRight());
    if (device.isEmpty())
        return;

    std::vector<int> columns(static_cast<std::size_t>(device.width()));
    for (int i = 0; i < device.width(); ++i)
        columns[static_cast<std::size_t>(i)]
            = std::clamp(grid.pictureAtDevice({ device.left() + i, 0 }).x(), drawn.left(), drawn.right());
    // Built row by row from the picture's bytes, a strip of rows at a time so
    // that a whole picture at a high scale needs no picture of its size; rows
    // of device pixels that show the same picture row are copies of the one
    // before. Each strip is drawn at the device's own resolution, so Qt only
    // copies it.
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    constexpr int StripRows = 64;
    constexpr std::size_t PixelBytes = 4;
    QImage strip(device.width(), std::min(StripRows, device.height()), QImage::Format_RGB32);
    strip.setDevicePixelRatio(ratio);
    const QTransform toLogical = toDevice.inverted();
    for (int top = 0; top < device.height(); top += StripRows) {
        const int rows = std::min(StripRows, device.height() - top);
        int previousRow = -1;
        for (int j = 0; j < rows; ++j) {
            const int row
                = std::clamp(grid.pictureAtDevice({ 0, device.top() + top + j }).y(), drawn.top(), drawn.bottom());
            uchar *to = strip.scanLine(j);
            if (row == previousRow) {
                std::memcpy(to, strip.constScanLine(j - 1), static_cast<std::size_t>(strip.bytesPerLine()));
                continue;
            }
            const uchar *from = source.constScanLine(row);
            for (std::size_t i = 0; i < columns.size(); ++i)
                std::memcpy(to + i * PixelBytes, from + static_cast<std::size_t>(columns[i]) * PixelBytes, PixelBytes);
            previousRow = row;
        }
        const QPointF target = toLogical.map(QPointF(device.topLeft() + QPoint(0, top) + shift));
        painter.drawImage(target, strip, QRect(0, 0, strip.width(), rows));
    }
}

SourcePicture::SourcePicture(QWidget *parent)
    : QWidget(parent)
{
}

void SourcePicture::setPicture(QByteArrayView bitmapFile)
{
    mSurface = SourceSurface(bitmapFile);
    resize(mSurface.width(), mSurface.height());
    // The picture covers the whole widget: no background to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent, !mSurface.isNull());
    update();
}

void SourcePicture::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // No smoothing at any ratio: at 2 every picture pixel is an exact 2 × 2
    // block of device pixels, at 1.25 a block of 1 or 2 by 1 or 2.
    const QRect area = event->rect() & mSurface.image().rect();
    if (!area.isEmpty())
        DrawOnDeviceGrid(painter, *this, mSurface.image(), area);
}

TargetPicture::TargetPicture(QWidget *parent)
    : QWidget(parent)
{
    mSurface.setChangedHandler([this](const QRect &area) { update(area); });
}

void TargetPicture::WritePixel(int x, int y, ColourWord c)
{
    const bool wasMade = mSurface.exists();
    mSurface.WritePixel(x, y, c, size(), palette());
    if (!wasMade) {
        // From now on the picture covers the whole widget.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
}

void TargetPicture::paintEvent(QPaintEvent *event)
{
    if (!mSurface.exists())
        return;
    QPainter painter(this);
    const QImage &image = mSurface.image();
    if (showsOneToOne()) {
        // One picture pixel to one logical pixel: draw just the damaged area.
        const QRect area = event->rect() & image.rect();
        if (!area.isEmpty())
            DrawOnDeviceGrid(painter, *this, image, area);
    } else {
        painter.drawImage(rect(), image);
    }
}
