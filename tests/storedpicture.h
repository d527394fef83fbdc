// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// The built-in picture's pixels read straight from the committed bitmap file,
// assets/picture.bmp, by the bitmap layout alone: the tests' own reading, so
// that no expected colour comes from the program's surfaces.
//
// The file is a 448 × 226 24-bit bitmap with its pixels at byte 54, rows of
// 1,344 bytes stored bottom row first, each pixel as blue, green, red.

#include <QByteArray>
#include <QFile>
#include <QRgb>
#include <QtGlobal>

#include <cstdint>

namespace StoredPicture {

inline constexpr int Width = 448;
inline constexpr int Height = 226;
inline constexpr int RowBytes = Width * 3;
inline constexpr int PixelOffset = 54;
inline constexpr int FileSize = PixelOffset + Height * RowBytes;

// The committed file's bytes (its path is given to every test at build time);
// empty if it cannot be read, which the first pixel read then reports.
inline const QByteArray &fileBytes()
{
    static const QByteArray bytes = [] {
        QFile file(QStringLiteral(TINTOVAR_PICTURE_BMP));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return bytes;
}

// Pixel (x, y) of `bytes` as 0xRRGGBB; (x, y) must lie inside the picture.
inline QRgb rgbIn(const QByteArray &bytes, int x, int y)
{
    Q_ASSERT(x >= 0 && x < Width && y >= 0 && y < Height);
    Q_ASSERT(bytes.size() == FileSize);
    const qsizetype at = PixelOffset + qsizetype(Height - 1 - y) * RowBytes + 3 * x;
    const auto byte = [&](qsizetype i) { return static_cast<QRgb>(static_cast<quint8>(bytes.at(i))); };
    return byte(at + 2) << 16 | byte(at + 1) << 8 | byte(at);
}

// The same pixel as the program's colour word: red in the low byte, green in
// the second, blue in the third.
inline std::int32_t wordIn(const QByteArray &bytes, int x, int y)
{
    const QRgb rgb = rgbIn(bytes, x, y);
    return static_cast<std::int32_t>((rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF));
}

} // namespace StoredPicture
