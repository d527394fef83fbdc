// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// Produces the two binary assets compiled into Tintovar:
//
//   picture.bmp   the built-in 448 x 226 picture (a colour-choosing dialog with
//                 a photograph pasted over its lower left), a 24-bit bottom-up
//                 Windows bitmap.  Its bytes are laid out here by hand, not by
//                 QImage, so the header and row order are exactly what the
//                 program's own bitmap handling is tested against.
//   tintovar.png  the 32 x 32 application icon, painted with QPainter.
//   icons/tintovar-N.png
//                 the same icon N x N pixels large, for the desktop's icon
//                 theme: the 32-unit drawing scaled, so the 32-pixel one is
//                 the window icon again.
//   icons/tintovar.svg
//                 the same drawing as a scalable SVG.
//
// Every pixel is a pure function of its coordinates (the only "randomness" is
// an integer hash of x and y), so two runs give identical files.  The CTest
// registered in assets/CMakeLists.txt regenerates them and compares them with
// the committed copies.
//
// What each part draws is in a file of its own beside this one: the dialog
// (dialog.h, with its pixel font, pixelfont.h), the photograph's landscape
// (landscape.h), the bitmap file (bitmapfile.h) and the icon with its SVG
// (icon.h), all on the canvas of canvas.h with the arithmetic of shading.h.
//
// Usage: tintovar_picturegen OUTPUT_DIR [ICON_SIZE...]

#include "assets/generator/bitmapfile.h"
#include "assets/generator/canvas.h"
#include "assets/generator/dialog.h"
#include "assets/generator/icon.h"
#include "assets/generator/landscape.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace PictureGen;

namespace {

bool expectPixel(const Canvas &canvas, int x, int y, Rgb want, const char *why)
{
    const Rgb got = canvas.at(x, y);
    if (got == want)
        return true;
    std::fprintf(stderr, "tintovar_picturegen: pixel (%d, %d) is (%d, %d, %d), expected (%d, %d, %d) (%s)\n", x, y,
        got.r, got.g, got.b, want.r, want.g, want.b, why);
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: tintovar_picturegen OUTPUT_DIR [ICON_SIZE...]\n");
        return 2;
    }
    std::vector<int> iconSizes;
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "tintovar_picturegen: icon size %s is not in 16..1024\n", argv[i]);
            return 2;
        }
        iconSizes.push_back(size);
    }
    const std::filesystem::path outDir(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "tintovar_picturegen: cannot create %s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }

    Canvas canvas;
    drawDialog(canvas);
    drawPhotograph(canvas);

    // The program's tests probe these two pixels, so a change to the drawing
    // that moves them must fail here rather than in a test far away.
    bool ok = true;
    for (int y = kSwatchTop + kSwatchPitchY * 5 + 1; y < kSwatchTop + kSwatchPitchY * 5 + kSwatchH - 1; ++y)
        for (int x = kSwatchLeft + kSwatchPitchX * 2 + 1; x < kSwatchLeft + kSwatchPitchX * 2 + kSwatchW - 1; ++x)
            ok = expectPixel(canvas, x, y, Rgb { 0, 255, 0 }, "pure green swatch interior") && ok;
    ok = expectPixel(canvas, 62, 101, Rgb { 0, 255, 0 }, "pure green swatch") && ok;
    ok = expectPixel(canvas, 195, 170, Rgb { 255, 255, 255 }, "sun disc") && ok;
    if (!ok)
        return 1;

    const std::vector<std::uint8_t> bitmap = encodeBitmap(canvas);
    if (bitmap.size() != static_cast<std::size_t>(kFileBytes)) {
        std::fprintf(stderr, "tintovar_picturegen: bitmap is %zu bytes, expected %d\n", bitmap.size(), kFileBytes);
        return 1;
    }
    const std::filesystem::path bmpPath = outDir / "picture.bmp";
    if (!writeFile(bmpPath, bitmap)) {
        std::fprintf(stderr, "tintovar_picturegen: cannot write %s\n", bmpPath.string().c_str());
        return 1;
    }

    const std::filesystem::path pngPath = outDir / "tintovar.png";
    if (!paintIcon(kIconGrid).save(QString::fromStdString(pngPath.string()), "PNG")) {
        std::fprintf(stderr, "tintovar_picturegen: cannot write %s\n", pngPath.string().c_str());
        return 1;
    }

    std::filesystem::create_directories(outDir / "icons", ec);
    const std::string svg = iconSvg();
    const std::filesystem::path svgPath = outDir / "icons" / "tintovar.svg";
    if (!writeFile(svgPath, std::vector<std::uint8_t>(svg.begin(), svg.end()))) {
        std::fprintf(stderr, "tintovar_picturegen: cannot write %s\n", svgPath.string().c_str());
        return 1;
    }
    for (const int size : iconSizes) {
        const std::filesystem::path iconPath = outDir / "icons" / ("tintovar-" + std::to_string(size) + ".png");
        if (!paintIcon(size).save(QString::fromStdString(iconPath.string()), "PNG")) {
            std::fprintf(stderr, "tintovar_picturegen: cannot write %s\n", iconPath.string().c_str());
            return 1;
        }
    }
    return 0;
}
