// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// What the tests share about the window: where its controls stand, in the
// logical pixels of its client area, and how colours are compared.
//
// Colours are compared as 0xRRGGBB, alpha aside, whatever picture they come
// from (a QImage of the window, a grab of the screen, a surface): rgbOf()
// gives a colour word's, rgbAt() a picture's pixel's.

#include "storedpicture.h"

#include "values/colourword.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

// The client area, as the layout makes it.
inline constexpr QSize WindowSize(733, 617);
// Image1, the built-in picture, shown one to one.
inline constexpr QPoint PictureOrigin(10, 0);
inline constexpr QSize PictureSize(448, 226);
// Image2, the copy below it, larger by a column and 69 rows.
inline constexpr QPoint TargetOrigin(240, 322);
inline constexpr QSize TargetSize(449, 295);
inline constexpr QRect TargetPlace(TargetOrigin, TargetSize);
// Label1 ("Flag Color"), Edit3 (the colour number) and Button1 ("Copy-Image").
inline constexpr QRect FlagLabelPlace(474, 84, 98, 24);
inline constexpr QRect ColourFieldPlace(613, 105, 120, 32);
inline constexpr QRect CopyButtonPlace(466, 0, 75, 25);

inline constexpr QRgb White = 0xFFFFFF;
inline constexpr QRgb Black = 0x000000;
inline constexpr QRgb Green = 0x00FF00;

// A colour word's red, green and blue, taken by the word's layout (red in the
// low byte, blue in the third), not by the program's channel functions.
constexpr QRgb rgbOf(ColourWord c)
{
    const auto word = static_cast<QRgb>(c);
    return (word & 0xFF) << 16 | (word & 0xFF00) | (word >> 16 & 0xFF);
}

// The colour a widget draws for a colour word (QColor ignores the alpha).
inline QColor colourOf(ColourWord c)
{
    return QColor(rgbOf(c));
}

// Pixel `p` of a picture.
inline QRgb rgbAt(const QImage &picture, QPoint p)
{
    return picture.pixel(p) & 0xFFFFFF;
}

// The colour word a picture's pixel shows.
inline ColourWord colourWordAt(const QImage &picture, QPoint p)
{
    const QRgb rgb = picture.pixel(p);
    return static_cast<ColourWord>(qBlue(rgb) << 16 | qGreen(rgb) << 8 | qRed(rgb));
}

// The built-in picture's pixel as a colour word, read from the committed
// bitmap's bytes (storedpicture.h), not through the program's surfaces; off
// the picture, where there is no pixel, all 32 bits set (-1).
inline ColourWord sourcePixel(int x, int y)
{
    if (x < 0 || y < 0 || x >= StoredPicture::Width || y >= StoredPicture::Height)
        return -1;
    return StoredPicture::wordIn(StoredPicture::fileBytes(), x, y);
}

// The same pixel as 0xRRGGBB; white off the picture.
inline QRgb sourceRgb(QPoint p)
{
    return rgbOf(sourcePixel(p.x(), p.y()));
}
