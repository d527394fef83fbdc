// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// One output of the desktop as a compositor copied it into the program's
// shared memory: its device pixels as colour words, and where it lies on the
// desktop in the compositor's logical pixels. The capture itself is the
// platform's (platform/screencopy.h); reading the compositor's bytes and
// finding the device pixel under a logical point are here, without any
// window system, so that the pick's code and its tests can sample it.

#include "values/colourword.h"

#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The layouts of a shared-memory buffer that the program reads, by their
// wl_shm.format codes (wayland.xml): the two 8-bit layouts every compositor
// must offer carry their own small codes, the rest are DRM fourccs. Each
// names the channels of one little-endian 32-bit word from its high byte
// down, so ARGB8888 is B, G, R, A in memory and XBGR8888 is R, G, B, X.
namespace ShmFormat {
inline constexpr std::uint32_t Argb8888 = 0;
inline constexpr std::uint32_t Xrgb8888 = 1;
inline constexpr std::uint32_t Abgr8888 = 0x34324241; // 'A', 'B', '2', '4'
inline constexpr std::uint32_t Xbgr8888 = 0x34324258; // 'X', 'B', '2', '4'
} // namespace ShmFormat

// Whether ColourWordsFromShm() reads `format`.
bool ShmFormatRead(std::uint32_t format);

// The colour words of a `width` × `height` buffer of `format` whose rows lie
// `stride` bytes apart, row by row from the top of the picture: where
// `yInverted` the compositor wrote the bottom row first. The alpha byte is
// dropped: an output's pixels are what it shows. Nothing for a format it does
// not read, or a size, stride or byte count that does not add up.
std::optional<std::vector<ColourWord>> ColourWordsFromShm(
    std::uint32_t format, std::span<const std::uint8_t> bytes, int width, int height, int stride, bool yInverted);

// A copy turned upright, as the desktop shows it.
struct UprightPixels
{
    QSize size;
    std::vector<ColourWord> pixels; // size.width() × size.height(), row by row
};

// The compositor copies an output as its buffer lies, before the output's
// transform (wl_output.transform: 1..3 the content turned 90°, 180° and 270°
// counter-clockwise, 4..7 the same after a flip about the vertical axis);
// these are the `buffer`-sized `words` as the desktop shows them, the
// quarter turns with width and height swapped. Nothing for another transform
// or a count of words that does not fill the buffer.
std::optional<UprightPixels> Upright(std::vector<ColourWord> words, QSize buffer, int transform);

struct CapturedOutput
{
    // The compositor's name for the output (sway: HEADLESS-1, DP-2 ...).
    QString name;
    // Its place and size on the desktop, in logical pixels.
    QRect logical;
    // Its pixels, upright as the desktop shows them: device.width() ×
    // device.height() colour words, row by row.
    QSize device;
    std::vector<ColourWord> pixels;
    // The whole scale the compositor tells its clients (wl_output.scale); at
    // a fractional scale such as 1.5 it is rounded up, which is why the
    // device pixel is found from the two sizes, not from this.
    int wholeScale = 1;
    // wl_output.transform, already undone in `pixels`: 0 normal, 1..3
    // turned by 90° steps, 4..7 flipped.
    int transform = 0;

    // The device pixel holding the desktop's logical point `at`, counted
    // from the output's top-left corner: the point's offset into the output
    // times device size over logical size, floored. Nothing off the output.
    std::optional<QPoint> devicePixelAt(QPointF at) const;
    // The colour of device pixel `at`; NoPixel off the output.
    ColourWord pixel(QPoint at) const;
};
