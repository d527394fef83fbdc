// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include "values/colourword.h"

#include <QImage>
#include <QPalette>
#include <QRect>

#include <functional>

// The picture that the probe and the copy sweep write into. None exists until
// the first write: that write makes a white picture of the size the owner has
// at that moment, which is then kept for the rest of the run.
class TargetSurface
{
public:
    // Called after every write with the area that needs redrawing: the whole
    // picture when it was just made or when the point lay outside it, else the
    // written pixel.
    using ChangedHandler = std::function<void(const QRect &)>;

    TargetSurface() = default;

    void setChangedHandler(ChangedHandler handler) { mChanged = std::move(handler); }

    bool exists() const { return !mImage.isNull(); }
    const QImage &image() const { return mImage; }

    // Sets pixel (x, y) to the colour that the colour rule gives for c (so
    // NoPixel writes black), making the picture first if there is none yet.
    // A point outside the picture changes no pixel, but the write still
    // counts as a change.
    void WritePixel(int x, int y, ColourWord c, QSize sizeIfNew, const QPalette &palette);

private:
    QImage mImage; // Format_RGB32: the screen's own layout on a true-colour display
    ChangedHandler mChanged;
};
