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
// registered next to this file regenerates both and compares them byte for
// byte with the committed copies.
//
// Usage: tintovar_picturegen OUTPUT_DIR [ICON_SIZE...]

#include <QByteArrayView>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Bitmap geometry (all sizes in bytes unless noted).

constexpr int kWidth = 448; // pixels
constexpr int kHeight = 226; // pixels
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

struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

constexpr Rgb kDialogGrey { 212, 208, 200 };
constexpr Rgb kShadow { 128, 128, 128 };
constexpr Rgb kDarkShadow { 64, 64, 64 };
constexpr Rgb kHighlight { 255, 255, 255 };
constexpr Rgb kBlack { 0, 0, 0 };
constexpr Rgb kTextColour { 16, 16, 16 };

class Canvas
{
public:
    Canvas()
        : pixels_(static_cast<std::size_t>(kWidth) * kHeight, kDialogGrey)
    {
    }

    void set(int x, int y, Rgb c)
    {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
            return;
        pixels_[index(x, y)] = c;
    }

    Rgb at(int x, int y) const { return pixels_[index(x, y)]; }

    // Inclusive rectangle.
    void fill(int x0, int y0, int x1, int y1, Rgb c)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                set(x, y, c);
    }

    // One-pixel bevel on the inclusive rectangle's outline: `topLeft` on the
    // top and left edges, `bottomRight` on the bottom and right edges.
    void bevel(int x0, int y0, int x1, int y1, Rgb topLeft, Rgb bottomRight)
    {
        for (int x = x0; x <= x1; ++x) {
            set(x, y0, topLeft);
            set(x, y1, bottomRight);
        }
        for (int y = y0; y <= y1; ++y) {
            set(x0, y, topLeft);
            set(x1, y, bottomRight);
        }
        set(x1, y0, bottomRight);
        set(x0, y1, bottomRight);
    }

private:
    static std::size_t index(int x, int y)
    {
        return static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
    }

    std::vector<Rgb> pixels_;
};

// ---------------------------------------------------------------------------
// Small numeric helpers.

std::uint32_t hash2(int x, int y, std::uint32_t seed)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u;
    h ^= static_cast<std::uint32_t>(y) * 0xd8163841u;
    h ^= seed * 0xcb1ab31fu + 0x9e3779b9u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// Uniform in [0, 1).
double hashUnit(int x, int y, std::uint32_t seed)
{
    return static_cast<double>(hash2(x, y, seed) >> 8) / 16777216.0;
}

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

double smoothstep(double edge0, double edge1, double v)
{
    const double t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

double gaussian(double x, double centre, double width)
{
    const double d = (x - centre) / width;
    return std::exp(-d * d);
}

// Bilinear value noise on the integer lattice, smooth-stepped, in [0, 1).
double valueNoise(double x, double y, std::uint32_t seed)
{
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    double tx = x - fx;
    double ty = y - fy;
    tx = tx * tx * (3.0 - 2.0 * tx);
    ty = ty * ty * (3.0 - 2.0 * ty);
    const double a = hashUnit(ix, iy, seed);
    const double b = hashUnit(ix + 1, iy, seed);
    const double c = hashUnit(ix, iy + 1, seed);
    const double d = hashUnit(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Four octaves of value noise, normalised back into [0, 1).
double fractalNoise(double x, double y, std::uint32_t seed)
{
    double sum = 0.0;
    double amplitude = 0.5;
    double total = 0.0;
    for (int octave = 0; octave < 4; ++octave) {
        sum += amplitude * valueNoise(x, y, seed + static_cast<std::uint32_t>(octave) * 101u);
        total += amplitude;
        x *= 2.0;
        y *= 2.0;
        amplitude *= 0.5;
    }
    return sum / total;
}

// Floating colour for blending inside the photograph; channels 0..255.
struct Colour
{
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

Colour mix(Colour a, Colour b, double t)
{
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t };
}

Colour scale(Colour c, double k)
{
    return { c.r * k, c.g * k, c.b * k };
}

// Screen-style brightening towards `light` by `amount` (0..1).
Colour brighten(Colour c, Colour light, double amount)
{
    return { c.r + (255.0 - c.r) * amount * light.r / 255.0, c.g + (255.0 - c.g) * amount * light.g / 255.0,
        c.b + (255.0 - c.b) * amount * light.b / 255.0 };
}

int toByte(double v)
{
    return static_cast<int>(std::clamp(std::lround(v), 0L, 255L));
}

Rgb toRgb(Colour c)
{
    return { toByte(c.r), toByte(c.g), toByte(c.b) };
}

// Hue in degrees, saturation and lightness in 0..1.
Rgb hslToRgb(double hueDegrees, double saturation, double lightness)
{
    const double chroma = (1.0 - std::fabs(2.0 * lightness - 1.0)) * saturation;
    const double sector = std::fmod(hueDegrees, 360.0) / 60.0;
    const double second = chroma * (1.0 - std::fabs(std::fmod(sector, 2.0) - 1.0));
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    switch (static_cast<int>(sector)) {
    case 0:
        r = chroma;
        g = second;
        break;
    case 1:
        r = second;
        g = chroma;
        break;
    case 2:
        g = chroma;
        b = second;
        break;
    case 3:
        g = second;
        b = chroma;
        break;
    case 4:
        r = second;
        b = chroma;
        break;
    default:
        r = chroma;
        b = second;
        break;
    }
    const double m = lightness - chroma / 2.0;
    return { toByte((r + m) * 255.0), toByte((g + m) * 255.0), toByte((b + m) * 255.0) };
}

// ---------------------------------------------------------------------------
// A 3 x 5 pixel capital font, enough for the dialog's labels and numbers.

std::array<std::string_view, 5> glyph(char c)
{
    switch (c) {
    case 'A': return { ".#.", "#.#", "###", "#.#", "#.#" };
    case 'B': return { "##.", "#.#", "##.", "#.#", "##." };
    case 'C': return { ".##", "#..", "#..", "#..", ".##" };
    case 'D': return { "##.", "#.#", "#.#", "#.#", "##." };
    case 'E': return { "###", "#..", "##.", "#..", "###" };
    case 'F': return { "###", "#..", "##.", "#..", "#.." };
    case 'G': return { ".##", "#..", "#.#", "#.#", ".##" };
    case 'H': return { "#.#", "#.#", "###", "#.#", "#.#" };
    case 'I': return { "###", ".#.", ".#.", ".#.", "###" };
    case 'K': return { "#.#", "#.#", "##.", "#.#", "#.#" };
    case 'L': return { "#..", "#..", "#..", "#..", "###" };
    case 'M': return { "#.#", "###", "###", "#.#", "#.#" };
    case 'N': return { "##.", "#.#", "#.#", "#.#", "#.#" };
    case 'O': return { ".#.", "#.#", "#.#", "#.#", ".#." };
    case 'P': return { "##.", "#.#", "##.", "#..", "#.." };
    case 'R': return { "##.", "#.#", "##.", "#.#", "#.#" };
    case 'S': return { ".##", "#..", ".#.", "..#", "##." };
    case 'T': return { "###", ".#.", ".#.", ".#.", ".#." };
    case 'U': return { "#.#", "#.#", "#.#", "#.#", "###" };
    case 'V': return { "#.#", "#.#", "#.#", "#.#", ".#." };
    case 'Y': return { "#.#", "#.#", ".#.", ".#.", ".#." };
    case '0': return { "###", "#.#", "#.#", "#.#", "###" };
    case '1': return { ".#.", "##.", ".#.", ".#.", "###" };
    case '2': return { "##.", "..#", ".#.", "#..", "###" };
    case '3': return { "##.", "..#", ".#.", "..#", "##." };
    case '4': return { "#.#", "#.#", "###", "..#", "..#" };
    case '5': return { "###", "#..", "##.", "..#", "##." };
    case '6': return { ".##", "#..", "###", "#.#", "###" };
    case '7': return { "###", "..#", ".#.", ".#.", ".#." };
    case '8': return { "###", "#.#", "###", "#.#", "###" };
    case '9': return { "###", "#.#", "###", "..#", "##." };
    case '>': return { "#..", ".#.", "..#", ".#.", "#.." };
    case ':': return { "...", ".#.", "...", ".#.", "..." };
    case '|': return { ".#.", ".#.", ".#.", ".#.", ".#." };
    default: return { "...", "...", "...", "...", "..." };
    }
}

// Each character cell is 4 pixels wide (3 of glyph, 1 of spacing).
int textWidth(std::string_view text)
{
    return text.empty() ? 0 : static_cast<int>(text.size()) * 4 - 1;
}

void drawText(Canvas &canvas, int left, int top, std::string_view text, Rgb colour)
{
    int x = left;
    for (char c : text) {
        const auto rows = glyph(c);
        for (int gy = 0; gy < 5; ++gy)
            for (int gx = 0; gx < 3; ++gx)
                if (rows[static_cast<std::size_t>(gy)][static_cast<std::size_t>(gx)] == '#')
                    canvas.set(x + gx, top + gy, colour);
        x += 4;
    }
}

// ---------------------------------------------------------------------------
// The dialog.

// Basic colour swatches: 8 columns x 6 rows of 16 x 12 pixels on a 20 x 16
// pitch from (8, 14).  The interior (inside the 1-pixel frame) is the colour.
constexpr int kSwatchLeft = 8;
constexpr int kSwatchTop = 14;
constexpr int kSwatchPitchX = 20;
constexpr int kSwatchPitchY = 16;
constexpr int kSwatchW = 16;
constexpr int kSwatchH = 12;

constexpr std::array<std::array<Rgb, 8>, 6> kBasicColours { {
    // pastels
    { { { 255, 153, 153 }, { 255, 204, 153 }, { 255, 255, 170 }, { 187, 255, 170 }, { 170, 255, 238 },
        { 170, 204, 255 }, { 204, 187, 255 }, { 255, 187, 238 } } },
    // vivid
    { { { 255, 0, 0 }, { 255, 128, 0 }, { 255, 255, 0 }, { 128, 255, 0 }, { 0, 255, 255 }, { 0, 128, 255 },
        { 128, 0, 255 }, { 255, 0, 255 } } },
    // mid tones
    { { { 204, 51, 51 }, { 230, 115, 25 }, { 230, 200, 40 }, { 60, 179, 75 }, { 32, 178, 170 }, { 40, 90, 220 },
        { 120, 60, 200 }, { 200, 40, 140 } } },
    // deep
    { { { 128, 0, 0 }, { 153, 76, 0 }, { 128, 128, 0 }, { 0, 128, 0 }, { 0, 128, 128 }, { 0, 0, 128 }, { 75, 0, 130 },
        { 128, 0, 64 } } },
    // earth and dusk
    { { { 96, 48, 32 }, { 160, 120, 80 }, { 200, 180, 140 }, { 85, 107, 47 }, { 47, 79, 79 }, { 70, 90, 120 },
        { 100, 80, 110 }, { 64, 32, 48 } } },
    // greys with the pure primaries the program's probe tests rely on
    { { { 0, 0, 0 }, { 64, 64, 64 }, { 0, 255, 0 }, { 0, 0, 255 }, { 128, 128, 128 }, { 192, 192, 192 },
        { 224, 224, 224 }, { 255, 255, 255 } } },
} };

// Spectrum: frame on x 184..415, y 8..199; hue across, saturation falling
// downwards, lightness 0.5.
constexpr int kSpectrumLeft = 184;
constexpr int kSpectrumTop = 8;
constexpr int kSpectrumRight = 415;
constexpr int kSpectrumBottom = 199;

// Brightness strip: frame on x 424..440, same vertical extent as the spectrum.
constexpr int kStripLeft = 424;
constexpr int kStripRight = 440;

// The colour the dialog shows as chosen.
constexpr double kChosenHue = 200.0; // degrees
constexpr double kChosenSaturation = 0.75; // 0..1
constexpr double kChosenLightness = 0.5; // 0..1

void drawButton(Canvas &canvas, int x0, int y0, int x1, int y1, std::string_view label)
{
    canvas.fill(x0, y0, x1, y1, kDialogGrey);
    canvas.bevel(x0, y0, x1, y1, kHighlight, kDarkShadow);
    canvas.bevel(x0 + 1, y0 + 1, x1 - 1, y1 - 1, kDialogGrey, kShadow);
    const int textLeft = x0 + (x1 - x0 + 1 - textWidth(label)) / 2;
    const int textTop = y0 + (y1 - y0 + 1 - 5) / 2;
    drawText(canvas, textLeft, textTop, label, kTextColour);
}

void drawField(Canvas &canvas, int labelLeft, int top, std::string_view label, int value)
{
    drawText(canvas, labelLeft, top + 2, label, kTextColour);
    const int x0 = labelLeft + textWidth(label) + 2;
    const int x1 = x0 + 17;
    const int y1 = top + 8;
    canvas.fill(x0, top, x1, y1, kHighlight);
    canvas.bevel(x0, top, x1, y1, kShadow, kHighlight);
    const std::string digits = std::to_string(value);
    drawText(canvas, x1 - 1 - textWidth(digits), top + 2, digits, kTextColour);
}

void drawDialog(Canvas &canvas)
{
    // Raised window edge.
    canvas.bevel(0, 0, kWidth - 1, kHeight - 1, kHighlight, kDarkShadow);
    canvas.bevel(1, 1, kWidth - 2, kHeight - 2, kDialogGrey, kShadow);

    drawText(canvas, kSwatchLeft, 5, "BASIC COLOURS:", kTextColour);
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 8; ++column) {
            const int x0 = kSwatchLeft + kSwatchPitchX * column;
            const int y0 = kSwatchTop + kSwatchPitchY * row;
            const int x1 = x0 + kSwatchW - 1;
            const int y1 = y0 + kSwatchH - 1;
            canvas.fill(x0 + 1, y0 + 1, x1 - 1, y1 - 1,
                kBasicColours[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
            canvas.bevel(x0, y0, x1, y1, kDarkShadow, kHighlight);
        }
    }
    drawButton(canvas, kSwatchLeft, 108, kSwatchLeft + 155, 120, "DEFINE CUSTOM COLOURS >>");

    // Spectrum.
    const int specW = kSpectrumRight - kSpectrumLeft - 1; // interior width, 230
    const int specH = kSpectrumBottom - kSpectrumTop - 1; // interior height, 190
    for (int y = 0; y < specH; ++y) {
        const double saturation = 1.0 - static_cast<double>(y) / (specH - 1);
        for (int x = 0; x < specW; ++x) {
            const double hue = 360.0 * x / specW;
            canvas.set(kSpectrumLeft + 1 + x, kSpectrumTop + 1 + y, hslToRgb(hue, saturation, 0.5));
        }
    }
    canvas.bevel(kSpectrumLeft, kSpectrumTop, kSpectrumRight, kSpectrumBottom, kShadow, kHighlight);

    // Cross-hair on the chosen hue and saturation: four 2-pixel-thick arms
    // of 5 pixels, leaving a 2-pixel hole so the colour underneath shows.
    const int crossX = kSpectrumLeft + 1 + static_cast<int>(std::lround(kChosenHue * specW / 360.0));
    const int crossY = kSpectrumTop + 1 + static_cast<int>(std::lround((1.0 - kChosenSaturation) * (specH - 1)));
    for (int d = 3; d <= 7; ++d) {
        for (int t = 0; t <= 1; ++t) {
            canvas.set(crossX - d, crossY + t, kBlack);
            canvas.set(crossX + 1 + d, crossY + t, kBlack);
            canvas.set(crossX + t, crossY - d, kBlack);
            canvas.set(crossX + t, crossY + 1 + d, kBlack);
        }
    }

    // Brightness strip for the chosen hue and saturation: white at the top,
    // black at the bottom.
    for (int y = 0; y < specH; ++y) {
        const double lightness = 1.0 - static_cast<double>(y) / (specH - 1);
        const Rgb c = hslToRgb(kChosenHue, kChosenSaturation, lightness);
        for (int x = kStripLeft + 1; x < kStripRight; ++x)
            canvas.set(x, kSpectrumTop + 1 + y, c);
    }
    canvas.bevel(kStripLeft, kSpectrumTop, kStripRight, kSpectrumBottom, kShadow, kHighlight);

    // Arrow to the right of the strip marking the chosen lightness.
    const int arrowY = kSpectrumTop + 1 + static_cast<int>(std::lround((1.0 - kChosenLightness) * (specH - 1)));
    for (int i = 0; i < 5; ++i)
        for (int y = arrowY - i; y <= arrowY + i; ++y)
            canvas.set(kStripRight + 2 + i, y, kBlack);

    // Preview of the chosen colour and the numeric fields beneath the spectrum.
    const Rgb chosen = hslToRgb(kChosenHue, kChosenSaturation, kChosenLightness);
    canvas.fill(241, 204, 286, 220, chosen);
    canvas.bevel(240, 203, 287, 221, kShadow, kHighlight);

    drawField(canvas, 293, 203, "HUE", static_cast<int>(kChosenHue));
    drawField(canvas, 329, 203, "SAT", static_cast<int>(std::lround(kChosenSaturation * 100.0)));
    drawField(canvas, 365, 203, "LUM", static_cast<int>(std::lround(kChosenLightness * 100.0)));
    drawField(canvas, 293, 213, "RED", chosen.r);
    drawField(canvas, 329, 213, "GRN", chosen.g);
    drawField(canvas, 365, 213, "BLU", chosen.b);

    drawButton(canvas, 404, 202, 444, 212, "OK");
    drawButton(canvas, 404, 213, 444, 223, "CANCEL");
}

// ---------------------------------------------------------------------------
// The photograph: a lake at sunset.  Coordinates are those of the whole
// picture; the frame is x 4..232, y 124..221 and the scene fills the inside.

constexpr int kPhotoLeft = 4;
constexpr int kPhotoTop = 124;
constexpr int kPhotoRight = 232;
constexpr int kPhotoBottom = 221;

constexpr double kWaterLine = 180.0; // first row of lake, in picture y
constexpr double kSunX = 195.0;
constexpr double kSunY = 167.0;
constexpr double kSunRadius = 8.0; // pixels; the disc is pure white

constexpr Colour kSunLight { 255.0, 226.0, 170.0 };

double farHillTop(double x)
{
    return 174.0 - 7.0 * gaussian(x, 40.0, 30.0) - 9.0 * gaussian(x, 110.0, 35.0) - 4.0 * gaussian(x, 230.0, 25.0)
        + 1.5 * std::sin(x * 0.3) + 0.8 * std::sin(x * 0.71 + 2.0);
}

double nearHillTop(double x)
{
    return 180.5 - 16.0 * gaussian(x, 30.0, 45.0) - 10.0 * gaussian(x, 95.0, 22.0) - 6.0 * gaussian(x, 145.0, 18.0)
        + 0.7 * std::sin(x * 1.3);
}

// Top edge of the grassy bank in the lower left foreground.
double bankTop(double x)
{
    const double d = x - 5.0;
    return 183.0 + 0.006 * d * d + 0.8 * std::sin(x * 0.4);
}

struct Tree
{
    double x; // trunk centre
    double base; // lowest row of the trunk
    double height; // pixels
    double halfWidth;
};

// Small conifers on the far shore; these are mirrored in the lake.
constexpr std::array<Tree, 6> kDistantTrees { {
    { 98.0, 0.0, 10.0, 2.5 },
    { 104.0, 0.0, 13.0, 3.0 },
    { 111.0, 0.0, 9.0, 2.2 },
    { 149.0, 0.0, 7.0, 2.0 },
    { 155.0, 0.0, 9.0, 2.4 },
    { 160.0, 0.0, 6.0, 1.8 },
} };

// Conifers on the bank, far to near.
constexpr std::array<Tree, 6> kBankTrees { {
    { 25.0, 193.0, 44.0, 8.0 },
    { 12.0, 196.0, 52.0, 9.0 },
    { 50.0, 201.0, 40.0, 7.0 },
    { 37.0, 199.0, 58.0, 10.0 },
    { 63.0, 207.0, 34.0, 6.0 },
    { 75.0, 215.0, 26.0, 5.0 },
} };

// Returns 0 outside the tree, 1 on foliage, 2 on the trunk.
int treeCover(const Tree &tree, double base, double x, double y)
{
    const double trunk = std::max(2.0, tree.height * 0.08);
    const double top = base - tree.height;
    if (y < top || y > base)
        return 0;
    if (y > base - trunk)
        return std::fabs(x - tree.x) <= 0.75 ? 2 : 0;
    const double along = (y - top) / (tree.height - trunk);
    // Tiers of branches: the outline widens within each 5-pixel band, then
    // steps back in, which reads as a spruce at this size.
    const double tier = std::fmod(y - top, 5.0) / 5.0;
    const int jitterRow = static_cast<int>(std::floor(y));
    const double jitter = 0.9 * (hashUnit(static_cast<int>(tree.x * 16.0), jitterRow, 77u) - 0.5);
    const double halfWidth = tree.halfWidth * along * (0.65 + 0.35 * tier) + jitter;
    return std::fabs(x - tree.x) <= halfWidth ? 1 : 0;
}

Colour foliage(double x, double y, double treeX, double haze)
{
    const double mottle = fractalNoise(x * 0.45, y * 0.45, 31u);
    Colour c = mix(Colour { 18.0, 44.0, 26.0 }, Colour { 44.0, 82.0, 42.0 }, mottle);
    if (x > treeX) // the sun is to the right
        c = brighten(c, kSunLight, 0.10 + 0.12 * mottle);
    return mix(c, Colour { 130.0, 122.0, 140.0 }, haze);
}

struct Sample
{
    Colour colour;
    bool sunDisc = false;
};

// Everything above the water line: sky, sun, hills and far trees.  Also used
// for the reflection, so it accepts fractional coordinates.
Sample farScene(double x, double y)
{
    const double t = clamp01((y - 125.0) / (kWaterLine - 125.0));
    const Colour top { 52.0, 98.0, 172.0 };
    const Colour middle { 138.0, 166.0, 206.0 };
    const Colour horizon { 252.0, 204.0, 156.0 };
    Colour sky = t < 0.6 ? mix(top, middle, t / 0.6) : mix(middle, horizon, (t - 0.6) / 0.4);

    // Streaks of cloud, stretched horizontally, only in the upper sky.
    const double cloudNoise = fractalNoise(x / 40.0, y / 6.0, 11u);
    const double band = smoothstep(126.0, 132.0, y) * (1.0 - smoothstep(150.0, 160.0, y));
    const double cloud = smoothstep(0.50, 0.72, cloudNoise) * band;
    const double underside = smoothstep(0.55, 0.8, fractalNoise(x / 40.0, (y - 1.5) / 6.0, 11u));
    const Colour cloudColour = mix(Colour { 250.0, 232.0, 222.0 }, Colour { 150.0, 130.0, 150.0 }, 0.6 * underside);
    sky = mix(sky, cloudColour, 0.85 * cloud);

    const double dx = x - kSunX;
    const double dy = y - kSunY;
    const double sunDistance = std::sqrt(dx * dx + dy * dy);
    const double glow
        = 0.85 * std::exp(-std::max(0.0, sunDistance - kSunRadius) / 6.0) + 0.35 * std::exp(-sunDistance / 40.0);

    const double farTop = farHillTop(x);
    const double nearTop = nearHillTop(x);

    for (const Tree &tree : kDistantTrees) {
        const int cover = treeCover(tree, nearHillTop(tree.x) + 1.0, x, y);
        if (cover == 1)
            return { foliage(x, y, tree.x, 0.25) };
        if (cover == 2)
            return { Colour { 50.0, 38.0, 30.0 } };
    }

    if (y >= nearTop) {
        const double mottle = fractalNoise(x * 0.35, y * 0.5, 23u);
        Colour hill = mix(Colour { 30.0, 54.0, 36.0 }, Colour { 62.0, 92.0, 56.0 }, mottle);
        hill = mix(hill, Colour { 120.0, 118.0, 130.0 }, 0.22);
        return { brighten(hill, kSunLight, 0.25 * glow) };
    }
    if (y >= farTop) {
        const double depth = clamp01((y - farTop) / 10.0);
        const double mottle = fractalNoise(x * 0.2, y * 0.4, 17u);
        Colour hill = mix(Colour { 118.0, 112.0, 150.0 }, Colour { 92.0, 92.0, 128.0 }, depth);
        hill = mix(hill, Colour { 150.0, 140.0, 160.0 }, 0.25 * mottle);
        return { brighten(hill, kSunLight, 0.45 * glow) };
    }
    if (sunDistance <= kSunRadius)
        return { Colour { 255.0, 255.0, 255.0 }, true };
    return { brighten(sky, kSunLight, glow) };
}

Colour lake(double x, double y)
{
    const double depth = clamp01((y - kWaterLine) / (kPhotoBottom - kWaterLine));
    // Ripples shift the mirrored image sideways, more so nearer the viewer.
    const double ripple = std::sin(y * 1.7 + x * 0.05) + 0.6 * std::sin(y * 2.9 - x * 0.11);
    const double mirroredX = x + ripple * (0.4 + 2.2 * depth);
    const double mirroredY = 2.0 * kWaterLine - 1.0 - y;
    Colour c = scale(farScene(mirroredX, mirroredY).colour, 0.80);
    c = mix(c, Colour { 28.0, 58.0, 78.0 }, 0.12 + 0.38 * depth);

    // Dark and light ripple lines.
    const double streak = valueNoise(x / 12.0, y * 0.9, 41u);
    c = scale(c, 0.90 + 0.2 * streak);

    // Glitter path beneath the sun, widening towards the viewer.
    const double pathHalfWidth = 3.0 + 16.0 * depth;
    const double across = std::fabs(x - kSunX) / pathHalfWidth;
    if (across < 1.6) {
        const double sparkle = hashUnit(static_cast<int>(std::floor(x / 2.0)), static_cast<int>(y), 53u);
        const double strength = std::exp(-across * across * 2.0) * (sparkle > 0.45 ? 1.0 : 0.35);
        c = brighten(c, kSunLight, 0.8 * strength * (1.0 - 0.4 * depth));
    }
    return c;
}

Colour bank(double x, double y, double top)
{
    const double below = y - top;
    const double mottle = fractalNoise(x * 0.3, y * 0.6, 61u);
    Colour c = mix(Colour { 52.0, 84.0, 34.0 }, Colour { 96.0, 128.0, 52.0 }, mottle);
    c = scale(c, 1.0 - 0.35 * clamp01(below / 30.0)); // darker nearer the viewer
    if (below < 1.5)
        c = mix(c, Colour { 176.0, 156.0, 112.0 }, 0.7); // strip of sand at the water's edge
    return c;
}

void drawPhotograph(Canvas &canvas)
{
    const double centreX = (kPhotoLeft + kPhotoRight) / 2.0;
    const double centreY = (kPhotoTop + kPhotoBottom) / 2.0;
    const double halfW = (kPhotoRight - kPhotoLeft) / 2.0;
    const double halfH = (kPhotoBottom - kPhotoTop) / 2.0;

    for (int y = kPhotoTop + 1; y < kPhotoBottom; ++y) {
        for (int x = kPhotoLeft + 1; x < kPhotoRight; ++x) {
            const double px = x;
            const double py = y;
            Sample sample;
            if (py < kWaterLine)
                sample = farScene(px, py);
            else
                sample.colour = lake(px, py);

            const double top = bankTop(px);
            if (py >= top)
                sample = { bank(px, py, top) };
            for (const Tree &tree : kBankTrees) {
                const int cover = treeCover(tree, tree.base, px, py);
                if (cover == 1)
                    sample = { foliage(px, py, tree.x, 0.0) };
                else if (cover == 2)
                    sample = { Colour { 64.0, 44.0, 28.0 } };
            }

            if (sample.sunDisc) {
                canvas.set(x, y, Rgb { 255, 255, 255 });
                continue;
            }

            // Lens vignetting, then film grain: a luminance grain shared by the
            // three channels plus a little independent chroma noise.
            const double nx = (px - centreX) / halfW;
            const double ny = (py - centreY) / halfH;
            Colour c = scale(sample.colour, 1.0 - 0.16 * (nx * nx + ny * ny) / 2.0);
            const double grain = 14.0 * (hashUnit(x, y, 1u) - 0.5);
            c.r += grain + 5.0 * (hashUnit(x, y, 2u) - 0.5);
            c.g += grain + 5.0 * (hashUnit(x, y, 3u) - 0.5);
            c.b += grain + 5.0 * (hashUnit(x, y, 4u) - 0.5);
            canvas.set(x, y, toRgb(c));
        }
    }

    // Frame, and a one-pixel drop shadow so the photo sits on the dialog.
    const Rgb frame { 36, 34, 32 };
    canvas.bevel(kPhotoLeft, kPhotoTop, kPhotoRight, kPhotoBottom, frame, frame);
    const Rgb dropShadow { 140, 136, 130 };
    for (int y = kPhotoTop + 2; y <= kPhotoBottom + 1; ++y)
        canvas.set(kPhotoRight + 1, y, dropShadow);
    for (int x = kPhotoLeft + 2; x <= kPhotoRight + 1; ++x)
        canvas.set(x, kPhotoBottom + 1, dropShadow);
}

// ---------------------------------------------------------------------------
// Output.

void putLE(std::vector<std::uint8_t> &out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xffu));
}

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

// The icon is drawn on a 32-unit grid, as a list of shapes that both the PNG
// painter and the SVG writer go through, so that the two cannot differ.
constexpr int kIconGrid = 32;

struct IconShape
{
    enum class Kind { RoundedRect, Rect, Polygon };
    Kind kind;
    QRectF rect; // RoundedRect, Rect
    double radius = 0.0; // RoundedRect
    QPolygonF polygon; // Polygon
    QColor outline; // invalid: none; always 1 unit wide
    QColor fill;
    bool onDropper = false; // in the eyedropper's frame: kDropperAt, kDropperAngle
};

// The eyedropper lies across the card, tip down-left, bulb up-right: its
// shapes are given along its length and turned into place.
constexpr QPointF kDropperAt(12.0, 20.0);
constexpr double kDropperAngle = -45.0; // degrees, clockwise on screen

std::vector<IconShape> iconShapes()
{
    using Kind = IconShape::Kind;
    std::vector<IconShape> shapes;
    // A card of nine colour swatches.
    shapes.push_back(
        { Kind::RoundedRect, QRectF(1.5, 6.5, 23.0, 23.0), 3.0, {}, QColor(70, 66, 60), QColor(240, 236, 228) });
    const std::array<QColor, 9> swatches {
        QColor(230, 40, 40),
        QColor(250, 190, 30),
        QColor(60, 180, 70),
        QColor(40, 120, 230),
        QColor(150, 70, 200),
        QColor(30, 190, 190),
        QColor(250, 130, 40),
        QColor(40, 40, 40),
        QColor(255, 255, 255),
    };
    for (int i = 0; i < 9; ++i) {
        // Three swatches to a row, 7 units apart.
        const int column = i % 3;
        const int row = i / 3;
        shapes.push_back({ Kind::Rect, QRectF(4.5 + 7.0 * column, 9.5 + 7.0 * row, 5.0, 5.0), 0.0, {},
            QColor(0, 0, 0, 110), swatches[static_cast<std::size_t>(i)] });
    }

    const QColor outline(40, 40, 48);
    // glass tip
    shapes.push_back({ Kind::Polygon, {}, 0.0,
        QPolygonF { { QPointF(0.0, -0.6), QPointF(6.0, -1.8), QPointF(6.0, 1.8), QPointF(0.0, 0.6) } }, outline,
        QColor(200, 225, 240), true });
    // barrel, half full of the picked colour
    shapes.push_back({ Kind::Rect, QRectF(6.0, -2.2, 9.0, 4.4), 0.0, {}, outline, QColor(215, 235, 245), true });
    shapes.push_back({ Kind::Rect, QRectF(6.5, -1.7, 5.0, 3.4), 0.0, {}, QColor(), QColor(40, 120, 230), true });
    // collar and rubber bulb
    shapes.push_back({ Kind::Rect, QRectF(15.0, -3.0, 2.0, 6.0), 0.0, {}, outline, QColor(90, 90, 100), true });
    shapes.push_back({ Kind::RoundedRect, QRectF(17.0, -3.4, 8.0, 6.8), 3.2, {}, outline, QColor(210, 45, 50), true });
    return shapes;
}

QImage paintIcon(int size)
{
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The window icon is drawn unscaled, so that its bytes stay as they were.
    if (size != kIconGrid)
        p.scale(static_cast<double>(size) / kIconGrid, static_cast<double>(size) / kIconGrid);

    bool onDropper = false;
    for (const IconShape &shape : iconShapes()) {
        if (shape.onDropper && !onDropper) {
            p.translate(kDropperAt);
            p.rotate(kDropperAngle);
            onDropper = true;
        }
        if (shape.outline.isValid())
            p.setPen(QPen(shape.outline, 1.0));
        else
            p.setPen(Qt::NoPen);
        p.setBrush(shape.fill);
        switch (shape.kind) {
        case IconShape::Kind::RoundedRect: {
            QPainterPath path;
            path.addRoundedRect(shape.rect, shape.radius, shape.radius);
            p.drawPath(path);
            break;
        }
        case IconShape::Kind::Rect: p.drawRect(shape.rect); break;
        case IconShape::Kind::Polygon: p.drawPolygon(shape.polygon); break;
        }
    }
    p.end();

    return icon.convertToFormat(QImage::Format_ARGB32);
}

// The same shapes as a scalable SVG, for the icon theme's "scalable" size.
std::string iconSvg()
{
    const auto number = [](double v) { return QString::number(v, 'g', 6).toStdString(); };
    const auto paint = [&](const IconShape &shape) {
        std::string attributes = " fill=\"" + shape.fill.name().toStdString() + "\"";
        if (shape.outline.isValid()) {
            attributes += " stroke=\"" + shape.outline.name().toStdString() + R"(" stroke-width="1")";
            if (shape.outline.alpha() != 255)
                attributes += " stroke-opacity=\"" + number(shape.outline.alphaF()) + "\"";
        }
        return attributes;
    };

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">\n";
    bool onDropper = false;
    for (const IconShape &shape : iconShapes()) {
        if (shape.onDropper && !onDropper) {
            svg += "  <g transform=\"translate(" + number(kDropperAt.x()) + " " + number(kDropperAt.y()) + ") rotate("
                + number(kDropperAngle) + ")\">\n";
            onDropper = true;
        }
        svg += onDropper ? "    " : "  ";
        switch (shape.kind) {
        case IconShape::Kind::RoundedRect:
        case IconShape::Kind::Rect:
            svg += "<rect x=\"" + number(shape.rect.x()) + "\" y=\"" + number(shape.rect.y()) + "\" width=\""
                + number(shape.rect.width()) + "\" height=\"" + number(shape.rect.height()) + "\"";
            if (shape.kind == IconShape::Kind::RoundedRect)
                svg += " rx=\"" + number(shape.radius) + "\"";
            break;
        case IconShape::Kind::Polygon: {
            svg += "<polygon points=\"";
            for (qsizetype i = 0; i < shape.polygon.size(); ++i)
                svg += (i ? " " : "") + number(shape.polygon[i].x()) + "," + number(shape.polygon[i].y());
            svg += "\"";
            break;
        }
        }
        svg += paint(shape) + "/>\n";
    }
    if (onDropper)
        svg += "  </g>\n";
    svg += "</svg>\n";
    return svg;
}

bool writeFile(const std::filesystem::path &path, const std::vector<std::uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The stream takes chars; the view hands the same bytes out as such.
    const QByteArrayView data(bytes);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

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
