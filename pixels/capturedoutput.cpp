// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "pixels/capturedoutput.h"

#include <cmath>

bool ShmFormatRead(std::uint32_t format)
{
    return format == ShmFormat::Argb8888 || format == ShmFormat::Xrgb8888 || format == ShmFormat::Abgr8888
        || format == ShmFormat::Xbgr8888;
}

std::optional<std::vector<ColourWord>> ColourWordsFromShm(
    std::uint32_t format, std::span<const std::uint8_t> bytes, int width, int height, int stride, bool yInverted)
{
    if (!ShmFormatRead(format) || width <= 0 || height <= 0 || stride < width * 4)
        return std::nullopt;
    // The last row needs only its own pixels, not a whole stride.
    const auto needed
        = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height - 1) + static_cast<std::size_t>(width) * 4;
    if (bytes.size() < needed)
        return std::nullopt;
    // Bytes in memory of each word's red and blue; green is byte 1 in all four.
    const bool redFirst = format == ShmFormat::Abgr8888 || format == ShmFormat::Xbgr8888;
    const int red = redFirst ? 0 : 2;
    const int blue = redFirst ? 2 : 0;
    std::vector<ColourWord> words;
    words.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        const int stored = yInverted ? height - 1 - row : row;
        const std::uint8_t *p = bytes.data() + static_cast<std::size_t>(stored) * static_cast<std::size_t>(stride);
        for (int column = 0; column < width; ++column, p += 4)
            words.push_back(MakeColourWord(p[red], p[1], p[blue]));
    }
    return words;
}

std::optional<QPoint> CapturedOutput::devicePixelAt(QPointF at) const
{
    if (logical.isEmpty() || device.isEmpty())
        return std::nullopt;
    const qreal x = (at.x() - logical.x()) * device.width() / logical.width();
    const qreal y = (at.y() - logical.y()) * device.height() / logical.height();
    const QPoint found(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
    if (found.x() < 0 || found.y() < 0 || found.x() >= device.width() || found.y() >= device.height())
        return std::nullopt;
    return found;
}

ColourWord CapturedOutput::pixel(QPoint at) const
{
    if (at.x() < 0 || at.y() < 0 || at.x() >= device.width() || at.y() >= device.height())
        return NoPixel;
    const auto index = static_cast<std::size_t>(at.y()) * static_cast<std::size_t>(device.width())
        + static_cast<std::size_t>(at.x());
    return index < pixels.size() ? pixels[index] : NoPixel;
}
