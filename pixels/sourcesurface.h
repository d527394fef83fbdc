// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include "values/colourword.h"

#include <QByteArrayView>
#include <QImage>

// The picture the pointer inspects. It is decoded once from its stored bitmap
// bytes and never changes; reads give exactly the stored colours, whatever the
// screen's depth.
class SourceSurface
{
public:
    SourceSurface() = default;

    // Decodes a bitmap file; an unreadable one leaves the surface empty
    // (0 × 0), and every read then yields NoPixel.
    explicit SourceSurface(QByteArrayView bitmapFile);

    int width() const { return mImage.width(); }
    int height() const { return mImage.height(); }
    bool isNull() const { return mImage.isNull(); }

    // The colour word of pixel (x, y), (0, 0) being the top-left pixel;
    // NoPixel for a point outside the picture.
    ColourWord ReadPixel(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= mImage.width() || y >= mImage.height())
            return NoPixel;
        const QRgb argb = mImage.pixel(x, y);
        return MakeColourWord(qRed(argb), qGreen(argb), qBlue(argb));
    }

    // The picture in a form that paints quickly.
    const QImage &image() const { return mImage; }

private:
    QImage mImage; // always Format_RGB32 when not null
};
