// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "assets/generator/bitmapfile.h"

#include <QByteArrayView>

#include <fstream>

namespace PictureGen {

namespace {

void putLE(std::vector<std::uint8_t> &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xffu));
}

} // namespace

std::vector<std::uint8_t> encodeBitmap(const Canvas &canvas)
{
    std::vector<std::uint8_t> out;
    out.reserve(kFileBytes);
    // BITMAPFILEHEADER
    out.push_back('B');
    out.push_back('M');
    putLE(out, kFileBytes, 4);
    putLE(out, 0, 2); // reserved
    putLE(out, 0, 2); // reserved
    putLE(out, kPixelOffset, 4);
    // BITMAPINFOHEADER
    putLE(out, kInfoHeaderBytes, 4);
    putLE(out, kWidth, 4);
    putLE(out, kHeight, 4); // positive: bottom row first
    putLE(out, 1, 2); // planes
    putLE(out, 24, 2); // bits per pixel
    putLE(out, 0, 4); // no compression
    putLE(out, kImageBytes, 4);
    putLE(out, 0, 4); // horizontal resolution, pixels per metre
    putLE(out, 0, 4); // vertical resolution, pixels per metre
    putLE(out, 0, 4); // colours used
    putLE(out, 0, 4); // colours important
    for (int y = kHeight - 1; y >= 0; --y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = canvas.at(x, y);
            out.push_back(static_cast<std::uint8_t>(c.b));
            out.push_back(static_cast<std::uint8_t>(c.g));
            out.push_back(static_cast<std::uint8_t>(c.r));
        }
    }
    return out;
}

bool writeFile(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The stream takes chars; the view hands the same bytes out as such.
    const QByteArrayView data(bytes);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

} // namespace PictureGen
