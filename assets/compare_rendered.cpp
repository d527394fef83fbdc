// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// Compares an image that QPainter drew (a regenerated icon) with its committed
// copy, within a tolerance.
//
// Antialiased drawing is not bit-identical from one machine to the next: the
// raster engine picks its SIMD paths by CPU, and the coverage of an edge pixel
// comes out of floating-point arithmetic (libm included), so a pixel on an
// edge may land one step either side. The hand-laid bitmap is compared byte by
// byte elsewhere; here every channel of every pixel, alpha included, must lie
// within TOLERANCE of the committed one. The channels are compared
// premultiplied, as the pixel looks once composited: the colour of a nearly
// transparent edge pixel, taken apart from its alpha, could otherwise swing by
// dozens of steps on a coverage difference of one.
//
// Usage: tintovar_comparerendered TOLERANCE GENERATED COMMITTED
// Exits 0 when they match, 1 with the differences on stderr when not, 2 on a
// usage or read error.

#include <QColor>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QImage load(const char *path)
{
    QImage image(QString::fromLocal8Bit(path));
    if (image.isNull())
        std::fprintf(stderr, "tintovar_comparerendered: cannot read %s\n", path);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

int channelDifference(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
        std::abs(qAlpha(a) - qAlpha(b)) });
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: tintovar_comparerendered TOLERANCE GENERATED COMMITTED\n");
        return 2;
    }
    char *end = nullptr;
    const long tolerance = std::strtol(argv[1], &end, 10);
    if (end == argv[1] || *end != '\0' || tolerance < 0 || tolerance > 255) {
        std::fprintf(stderr, "tintovar_comparerendered: tolerance %s is not in 0..255\n", argv[1]);
        return 2;
    }
    const QImage generated = load(argv[2]);
    const QImage committed = load(argv[3]);
    if (generated.isNull() || committed.isNull())
        return 2;
    if (generated.size() != committed.size()) {
        std::fprintf(stderr, "%s is %dx%d, the committed %s %dx%d\n", argv[2], generated.width(), generated.height(),
            argv[3], committed.width(), committed.height());
        return 1;
    }

    long beyond = 0;
    long differing = 0;
    int worst = 0;
    for (int y = 0; y < generated.height(); ++y) {
        for (int x = 0; x < generated.width(); ++x) {
            const int difference = channelDifference(generated.pixel(x, y), committed.pixel(x, y));
            differing += difference > 0 ? 1 : 0;
            worst = std::max(worst, difference);
            if (difference > tolerance && ++beyond <= 5)
                std::fprintf(stderr, "%s: pixel (%d, %d) is #%08x, the committed one #%08x\n", argv[2], x, y,
                    generated.pixel(x, y), committed.pixel(x, y));
        }
    }
    std::printf("%s: %ld of %lld pixels differ, by at most %d (tolerance %ld)\n", argv[2], differing,
        static_cast<long long>(generated.width()) * generated.height(), worst, tolerance);
    return beyond > 0 ? 1 : 0;
}
