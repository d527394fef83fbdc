// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "pixels/sourcesurface.h"

SourceSurface::SourceSurface(QByteArrayView bitmapFile)
{
    QImage decoded = QImage::fromData(bitmapFile, "BMP");
    // 24-bit pixels widened to 32 bits: the colours stay exact and both the
    // reads above and the painter work on whole words.
    if (!decoded.isNull())
        mImage = std::move(decoded).convertToFormat(QImage::Format_RGB32);
}
