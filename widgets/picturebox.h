// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include "pixels/devicegrid.h"
#include "pixels/sourcesurface.h"
#include "pixels/targetsurface.h"

#include <QWidget>

class QPainter;

// The device grid (pixels/devicegrid.h) that `widget` is drawn on in its
// window, with the widget's top-left corner as the first picture pixel: the
// one place a widget's picture meets the grid, for its drawing, for reading
// the pointer over it and for putting the pointer onto one of its pixels.
// `ratio`, where given, is that of the device being painted.
PictureGrid PictureGridOf(const QWidget &widget);
// Where `widget`'s top-left corner stands in its window (the top-level
// widget), in logical pixels: the one place that is read.
QPoint WindowOrigin(const QWidget &widget);
PictureGrid PictureGridOf(const QWidget &widget, qreal ratio);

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
    // The picture pixels it shows, from (0, 0): the one reading of the
    // picture's extent, for the pointer over it and the magnifier.
    QRect shownPixels() const { return rect() & mSurface.image().rect(); }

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
    // (it was made at the widget's present size): a repaint then draws only
    // the damaged area, on the device grid.
    bool showsOneToOne() const { return mSurface.exists() && mSurface.image().size() == size(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TargetSurface mSurface;
};
