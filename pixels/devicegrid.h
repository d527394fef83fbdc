// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>

// Which device pixels each logical pixel of a window covers, on a screen whose
// device pixel ratio may be fractional (1.25, 1.75 ...). Counting logical
// pixels from the window's left edge (or its top edge, for rows), logical
// pixel X covers the device pixels from edge(X) up to edge(X + 1), edge(X)
// being X × ratio rounded to the nearest device pixel, halves upward. Qt puts
// the edges of every widget there, so a picture drawn on this grid fills
// exactly the device pixels its widget owns, each picture pixel a run of
// floor(ratio) or ceil(ratio) of them.
//
// The pictures are drawn on this grid, the pointer is read on it and the
// arrow keys put the pointer back on it, so the pixel probed under the
// pointer is the one drawn there. Qt's own scaled drawing cannot serve as
// that one mapping: it samples each device pixel's centre in fixed point,
// counted from wherever the repainted area starts, so at ratios such as 1.1
// or 1.3 a partial repaint draws a neighbour where a whole repaint did not.
// And the pointer's logical position, floored, is the pixel holding the
// device pixel's top-left corner, not its centre: at 1.25 and 1.75 that is a
// neighbour for one device column and row in four or five.
//
// Each mapping comes with its inverse: logical to device (edge(), the run,
// pointerPixel()) and device to logical (logicalPixel(), logicalPixelAt()).
class DeviceGrid
{
public:
    // `ratio` is the ratio that painting uses, a widget's devicePixelRatio():
    // Qt takes it in steps of 1/65536, so at 1.1 it is 1.0999908...
    explicit DeviceGrid(qreal ratio)
        : mRatio(ratio)
    {
    }

    qreal ratio() const { return mRatio; }
    // The device position of logical edge X.
    int edge(int logical) const;
    // The device pixel that stands for logical pixel X where one must be
    // chosen (the pointer put onto it): the middle one of its run, the first
    // of the two middle ones where the run is even.
    int pointerPixel(int logical) const { return (edge(logical) + edge(logical + 1) - 1) / 2; }
    // The logical pixel that device pixel `device` belongs to.
    int logicalPixel(int device) const;
    // The logical pixel under the pointer at a logical position as Qt reports
    // it: the one that the device pixel holding the point belongs to.
    int logicalPixelAt(qreal position, qreal windowRatio) const
    {
        return logicalPixel(devicePixelAt(position, windowRatio));
    }
    // The device pixel holding the pointer at a logical position. Qt divides
    // the device position by the window's own ratio, devicePixelRatio(), which
    // is not taken in steps, so that is the ratio to multiply by again.
    static int devicePixelAt(qreal position, qreal windowRatio);

private:
    qreal mRatio;
};

// A picture shown one picture pixel to one logical pixel, its first pixel at
// logical pixel `origin` of the window, on the window's device grid: where
// device pixels, logical pixels and picture pixels meet, each way. Picture
// pixels are counted from the picture's first one, so left of or above the
// picture they are negative.
class PictureGrid
{
public:
    PictureGrid(qreal ratio, QPoint origin)
        : mGrid(ratio)
        , mOrigin(origin)
    {
    }

    const DeviceGrid &grid() const { return mGrid; }
    QPoint origin() const { return mOrigin; }

    // Picture pixel to logical pixel of the window, and back.
    QPoint logicalOf(QPoint picturePixel) const { return picturePixel + mOrigin; }
    QPoint pictureOf(QPoint logical) const { return logical - mOrigin; }
    // A device pixel of the window to the picture pixel drawn there, and a
    // picture pixel to the device pixels it covers.
    QPoint pictureAtDevice(QPoint device) const
    {
        return pictureOf({ mGrid.logicalPixel(device.x()), mGrid.logicalPixel(device.y()) });
    }
    QRect deviceRun(QPoint picturePixel) const
    {
        const QPoint logical = logicalOf(picturePixel);
        return { QPoint(mGrid.edge(logical.x()), mGrid.edge(logical.y())),
            QPoint(mGrid.edge(logical.x() + 1) - 1, mGrid.edge(logical.y() + 1) - 1) };
    }
    // The pointer: its logical position in the window as Qt reports it to
    // the picture pixel under it, and a picture pixel to the device pixel of
    // the window to put the pointer on for it.
    QPoint pictureAt(QPointF position, qreal windowRatio) const
    {
        return pictureOf(
            { mGrid.logicalPixelAt(position.x(), windowRatio), mGrid.logicalPixelAt(position.y(), windowRatio) });
    }
    QPoint pointerDevicePixel(QPoint picturePixel) const
    {
        const QPoint logical = logicalOf(picturePixel);
        return { mGrid.pointerPixel(logical.x()), mGrid.pointerPixel(logical.y()) };
    }

private:
    DeviceGrid mGrid;
    QPoint mOrigin;
};
