// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// The picture as a 24-bit bottom-up Windows bitmap file. Its bytes are laid
// out here by hand, not by QImage, so the header and row order are exactly
// what the program's own bitmap handling is tested against.

#include "assets/generator/canvas.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace PictureGen {

// Bitmap geometry (all sizes in bytes unless noted).
constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr int kPixelOffset = kFileHeaderBytes + kInfoHeaderBytes;
constexpr int kRowBytes = kWidth * 3; // blue, green, red per pixel
constexpr int kImageBytes = kRowBytes * kHeight;
constexpr int kFileBytes = kPixelOffset + kImageBytes;

// Rows of a 24-bit bitmap are padded to 4 bytes; 448 * 3 needs no padding,
// which keeps the offset formula 54 + (225 - y) * 1344 + 3 * x exact.
static_assert(kRowBytes % 4 == 0);
static_assert(kRowBytes == 1344);
static_assert(kImageBytes == 303744);
static_assert(kFileBytes == 303798);

std::vector<std::uint8_t> encodeBitmap(const Canvas &canvas);

bool writeFile(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes);

} // namespace PictureGen
