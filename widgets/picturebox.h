// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include "pixels/sourcesurface.h"
#include "pixels/targetsurface.h"

#include <QWidget>

class QPainter;

// Which device pixels each logical pixel of a window covers, on a screen whose
// device pixel ratio may be fractional (1.25, 1.75 ...). Counting logical
// pixels from the window's left edge (or its top edge, for rows), logical
// pixel X covers the device pixels from edge(X) up to edge(X + 1), edge(X)
// being X × ratio rounded to the nearest device pixel, halves upward. Qt puts
// the edges of every widget there, so a picture drawn on this grid fills
// exactly the device pixels its widget owns, each picture pixel a run of
// floor(ratio) or ceil(ratio) of them.
//
// The pictures are drawn on this grid and the pointer is read on it, so the
// pixel probed under the pointer is the one drawn there. Qt's own scaled
// drawing cannot serve as that one mapping: it samples each device pixel's
// centre in fixed point, counted from wherever the repainted area starts, so
// at ratios such as 1.1 or 1.3 a partial repaint draws a neighbour where a
// whole repaint did not. And the pointer's logical position, floored, is the
// pixel holding the device pixel's top-left corner, not its centre: at 1.25
// and 1.75 that is a neighbour for one device column and row in four or five.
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

// Draws `area` (logical pixels of `widget`, inside `picture`) of a picture that
// `widget` shows one picture pixel to one logical pixel from its top-left
// corner, on the window's device grid: every device pixel gets the picture
// pixel that its logical pixel is.
void DrawOnDeviceGrid(QPainter &painter, const QWidget &widget, const QImage &picture, const QRect &area);

// Image1: shows the built-in picture one picture pixel to one logical pixel,
// on the window's device grid, and sizes itself to the picture, so a point
// relative to the widget is a pixel position in the picture. It takes no part in mouse handling: the form
// routes pointer events to its handlers (see pointercapture.h).
class SourcePicture : public QWidget
{
    Q_OBJECT
public:
    explicit SourcePicture(QWidget *parent = nullptr);

    // Takes the picture from its stored bitmap bytes and fits the widget to it.
    void setPicture(QByteArrayView bitmapFile);

    const SourceSurface &surface() const { return mSurface; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SourceSurface mSurface;
};

// Image2: owns the target picture, which is made white at the widget's own size
// on the first write and drawn stretched over the widget: one picture pixel to
// one logical pixel, on the window's device grid, while the sizes agree. Until then it draws
// nothing, so the window's background shows through.
class TargetPicture : public QWidget
{
    Q_OBJECT
public:
    explicit TargetPicture(QWidget *parent = nullptr);

    void WritePixel(int x, int y, ColourWord c);

    const TargetSurface &surface() const { return mSurface; }
    // Whether the picture is drawn one picture pixel to one logical pixel
    // (it was made at the widget's present size). A part of it can then be
    // copied straight to the screen: Qt puts the edges of a copied logical
    // rectangle where the device grid has them.
    bool showsOneToOne() const { return mSurface.exists() && mSurface.image().size() == size(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TargetSurface mSurface;
};
