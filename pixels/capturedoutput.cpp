// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "pixels/capturedoutput.h"

#include <cmath>
#include <utility>

// Turns the raw bytes of a copied output into colour words and looks single pixels up in them.
// ColourWordsFromShm() decodes the buffer, Upright() rearranges words in that same row order, and
// a CapturedOutput filled with upright pixels answers devicePixelAt(), whose result is an index
// that pixel() takes. They share no state, and input that does not fit gives nullopt, or NoPixel
// from pixel().
bool ShmFormatRead(std::uint32_t format)
{
    return format == ShmFormat::Argb8888 || format == ShmFormat::Xrgb8888 || format == ShmFormat::Abgr8888
        || format == ShmFormat::Xbgr8888;
}

std::optional<std::vector<ColourWord>> ColourWordsFromShm(
    std::uint32_t format, std::span<const std::uint8_t> bytes, int width, int height, int stride, bool yInverted)
{
    // Signs are settled here, before the casts to std::size_t below, where a negative value would
    // become a huge one.
    if (!ShmFormatRead(format) || width <= 0 || height <= 0 || stride < width * 4)
        return std::nullopt;
    // The last row needs only its own pixels, not a whole stride.
    const auto needed
        = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height - 1) + static_cast<std::size_t>(width) * 4;
    // For example, 3 × 2 pixels at a stride of 16 need 16 · 1 + 12 = 28 bytes, not 32.
    if (bytes.size() < needed)
        return std::nullopt;
    // Bytes in memory of each word's red and blue; green is byte 1 in all four.
    const bool redFirst = format == ShmFormat::Abgr8888 || format == ShmFormat::Xbgr8888;
    const int red = redFirst ? 0 : 2;
    const int blue = redFirst ? 2 : 0;
    // Two outputs' worth of pixels are read at each pick's start: written in
    // place, without a growing vector's checks.
    std::vector<ColourWord> words(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    ColourWord *out = words.data();
    for (int row = 0; row < height; ++row) {
        const int stored = yInverted ? height - 1 - row : row;
        const std::uint8_t *p = bytes.data() + static_cast<std::size_t>(stored) * static_cast<std::size_t>(stride);
        for (int column = 0; column < width; ++column, p += 4)
            *out++ = MakeColourWord(p[red], p[1], p[blue]);
    }
    return words;
}

std::optional<UprightPixels> Upright(std::vector<ColourWord> words, QSize buffer, int transform)
{
    const int width = buffer.width();
    const int height = buffer.height();
    if (transform < 0 || transform > 7 || width <= 0 || height <= 0
        || words.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return std::nullopt;
    // Most outputs are not turned: their copy is upright as it is.
    if (transform == 0)
        return UprightPixels { buffer, std::move(words) };
    // The odd transforms, 1, 3, 5 and 7, are the quarter turns.
    const bool quarter = transform % 2 == 1;
    UprightPixels upright;
    upright.size = quarter ? QSize(height, width) : buffer;
    upright.pixels.reserve(words.size());
    for (int y = 0; y < upright.size.height(); ++y)
        for (int x = 0; x < upright.size.width(); ++x) {
            // The buffer's pixel shown at (x, y).
            QPoint from;
            // With a 3 × 2 buffer and transform 1 the upright size is 2 × 3: (0, 0) comes from (0,
            // 1) and (1, 2) from (2, 0).
            switch (transform) {
            case 0: from = QPoint(x, y); break;
            case 1: from = QPoint(y, height - 1 - x); break;
            case 2: from = QPoint(width - 1 - x, height - 1 - y); break;
            case 3: from = QPoint(width - 1 - y, x); break;
            case 4: from = QPoint(width - 1 - x, y); break;
            case 5: from = QPoint(y, x); break;
            case 6: from = QPoint(x, height - 1 - y); break;
            default: from = QPoint(width - 1 - y, height - 1 - x); break;
            }
            // The index steps by the buffer's width, not the upright one, since `words` still lies
            // as the buffer does.
            upright.pixels.push_back(words[static_cast<std::size_t>(from.y()) * static_cast<std::size_t>(width)
                + static_cast<std::size_t>(from.x())]);
        }
    return upright;
}

std::optional<QPoint> CapturedOutput::devicePixelAt(QPointF at) const
{
    // Also keeps the divisions below from dividing by zero.
    if (logical.isEmpty() || device.isEmpty())
        return std::nullopt;
    // At 1920 device over 1280 logical pixels, an offset of 100.5 gives 150.75, so column 150.
    const qreal x = (at.x() - logical.x()) * device.width() / logical.width();
    const qreal y = (at.y() - logical.y()) * device.height() / logical.height();
    // Floored, not truncated: -0.25 must become -1 and be refused, not column 0.
    const QPoint found(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
    if (found.x() < 0 || found.y() < 0 || found.x() >= device.width() || found.y() >= device.height())
        return std::nullopt;
    return found;
}

ColourWord CapturedOutput::pixel(QPoint at) const
{
    // Without the column check, an x past the right edge would read from the next row.
    if (at.x() < 0 || at.y() < 0 || at.x() >= device.width() || at.y() >= device.height())
        return NoPixel;
    const auto index = static_cast<std::size_t>(at.y()) * static_cast<std::size_t>(device.width())
        + static_cast<std::size_t>(at.x());
    // `pixels` may hold fewer words than `device` promises.
    return index < pixels.size() ? pixels[index] : NoPixel;
}
