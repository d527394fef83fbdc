// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "pixels/targetsurface.h"

#include "pixels/colourrule.h"

// The handler is called last, so it finds the picture already made and the pixel set.
void TargetSurface::WritePixel(int x, int y, ColourWord c, QSize sizeIfNew, const QPalette &palette)
{
    bool wholePicture = false;
    if (mImage.isNull()) {
        // An empty sizeIfNew leaves the image null, so the next write tries again.
        mImage = QImage(sizeIfNew, QImage::Format_RGB32);
        mImage.fill(Qt::white);
        wholePicture = true;
    }

    QRect changed;
    if (x >= 0 && y >= 0 && x < mImage.width() && y < mImage.height()) {
        mImage.setPixel(x, y, ColourRule(c, palette));
        changed = QRect(x, y, 1, 1);
    } else {
        wholePicture = true;
    }
    // After a first write at (3, 2), the new white around that pixel needs drawing too.
    if (wholePicture)
        changed = mImage.rect();

    if (mChanged)
        mChanged(changed);
}
