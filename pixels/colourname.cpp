// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT
#include "pixels/colourname.h"

#include "pixels/colourscience.h"
#include "pixels/colourtext.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

struct Named
{
    const char *name;
    QRgb rgb; // 0xRRGGBB
};

// CSS Color Module Level 4's named colours, in its own (alphabetical) order.
constexpr std::array<Named, 148> NamedColours { { { "aliceblue", 0xF0F8FF }, { "antiquewhite", 0xFAEBD7 },
    { "aqua", 0x00FFFF }, { "aquamarine", 0x7FFFD4 }, { "azure", 0xF0FFFF }, { "beige", 0xF5F5DC },
    { "bisque", 0xFFE4C4 }, { "black", 0x000000 }, { "blanchedalmond", 0xFFEBCD }, { "blue", 0x0000FF },
    { "blueviolet", 0x8A2BE2 }, { "brown", 0xA52A2A }, { "burlywood", 0xDEB887 }, { "cadetblue", 0x5F9EA0 },
    { "chartreuse", 0x7FFF00 }, { "chocolate", 0xD2691E }, { "coral", 0xFF7F50 }, { "cornflowerblue", 0x6495ED },
    { "cornsilk", 0xFFF8DC }, { "crimson", 0xDC143C }, { "cyan", 0x00FFFF }, { "darkblue", 0x00008B },
    { "darkcyan", 0x008B8B }, { "darkgoldenrod", 0xB8860B }, { "darkgray", 0xA9A9A9 }, { "darkgreen", 0x006400 },
    { "darkgrey", 0xA9A9A9 }, { "darkkhaki", 0xBDB76B }, { "darkmagenta", 0x8B008B }, { "darkolivegreen", 0x556B2F },
    { "darkorange", 0xFF8C00 }, { "darkorchid", 0x9932CC }, { "darkred", 0x8B0000 }, { "darksalmon", 0xE9967A },
    { "darkseagreen", 0x8FBC8F }, { "darkslateblue", 0x483D8B }, { "darkslategray", 0x2F4F4F },
    { "darkslategrey", 0x2F4F4F }, { "darkturquoise", 0x00CED1 }, { "darkviolet", 0x9400D3 }, { "deeppink", 0xFF1493 },
    { "deepskyblue", 0x00BFFF }, { "dimgray", 0x696969 }, { "dimgrey", 0x696969 }, { "dodgerblue", 0x1E90FF },
    { "firebrick", 0xB22222 }, { "floralwhite", 0xFFFAF0 }, { "forestgreen", 0x228B22 }, { "fuchsia", 0xFF00FF },
    { "gainsboro", 0xDCDCDC }, { "ghostwhite", 0xF8F8FF }, { "gold", 0xFFD700 }, { "goldenrod", 0xDAA520 },
    { "gray", 0x808080 }, { "green", 0x008000 }, { "greenyellow", 0xADFF2F }, { "grey", 0x808080 },
    { "honeydew", 0xF0FFF0 }, { "hotpink", 0xFF69B4 }, { "indianred", 0xCD5C5C }, { "indigo", 0x4B0082 },
    { "ivory", 0xFFFFF0 }, { "khaki", 0xF0E68C }, { "lavender", 0xE6E6FA }, { "lavenderblush", 0xFFF0F5 },
    { "lawngreen", 0x7CFC00 }, { "lemonchiffon", 0xFFFACD }, { "lightblue", 0xADD8E6 }, { "lightcoral", 0xF08080 },
    { "lightcyan", 0xE0FFFF }, { "lightgoldenrodyellow", 0xFAFAD2 }, { "lightgray", 0xD3D3D3 },
    { "lightgreen", 0x90EE90 }, { "lightgrey", 0xD3D3D3 }, { "lightpink", 0xFFB6C1 }, { "lightsalmon", 0xFFA07A },
    { "lightseagreen", 0x20B2AA }, { "lightskyblue", 0x87CEFA }, { "lightslategray", 0x778899 },
    { "lightslategrey", 0x778899 }, { "lightsteelblue", 0xB0C4DE }, { "lightyellow", 0xFFFFE0 }, { "lime", 0x00FF00 },
    { "limegreen", 0x32CD32 }, { "linen", 0xFAF0E6 }, { "magenta", 0xFF00FF }, { "maroon", 0x800000 },
    { "mediumaquamarine", 0x66CDAA }, { "mediumblue", 0x0000CD }, { "mediumorchid", 0xBA55D3 },
    { "mediumpurple", 0x9370DB }, { "mediumseagreen", 0x3CB371 }, { "mediumslateblue", 0x7B68EE },
    { "mediumspringgreen", 0x00FA9A }, { "mediumturquoise", 0x48D1CC }, { "mediumvioletred", 0xC71585 },
    { "midnightblue", 0x191970 }, { "mintcream", 0xF5FFFA }, { "mistyrose", 0xFFE4E1 }, { "moccasin", 0xFFE4B5 },
    { "navajowhite", 0xFFDEAD }, { "navy", 0x000080 }, { "oldlace", 0xFDF5E6 }, { "olive", 0x808000 },
    { "olivedrab", 0x6B8E23 }, { "orange", 0xFFA500 }, { "orangered", 0xFF4500 }, { "orchid", 0xDA70D6 },
    { "palegoldenrod", 0xEEE8AA }, { "palegreen", 0x98FB98 }, { "paleturquoise", 0xAFEEEE },
    { "palevioletred", 0xDB7093 }, { "papayawhip", 0xFFEFD5 }, { "peachpuff", 0xFFDAB9 }, { "peru", 0xCD853F },
    { "pink", 0xFFC0CB }, { "plum", 0xDDA0DD }, { "powderblue", 0xB0E0E6 }, { "purple", 0x800080 },
    { "rebeccapurple", 0x663399 }, { "red", 0xFF0000 }, { "rosybrown", 0xBC8F8F }, { "royalblue", 0x4169E1 },
    { "saddlebrown", 0x8B4513 }, { "salmon", 0xFA8072 }, { "sandybrown", 0xF4A460 }, { "seagreen", 0x2E8B57 },
    { "seashell", 0xFFF5EE }, { "sienna", 0xA0522D }, { "silver", 0xC0C0C0 }, { "skyblue", 0x87CEEB },
    { "slateblue", 0x6A5ACD }, { "slategray", 0x708090 }, { "slategrey", 0x708090 }, { "snow", 0xFFFAFA },
    { "springgreen", 0x00FF7F }, { "steelblue", 0x4682B4 }, { "tan", 0xD2B48C }, { "teal", 0x008080 },
    { "thistle", 0xD8BFD8 }, { "tomato", 0xFF6347 }, { "turquoise", 0x40E0D0 }, { "violet", 0xEE82EE },
    { "wheat", 0xF5DEB3 }, { "white", 0xFFFFFF }, { "whitesmoke", 0xF5F5F5 }, { "yellow", 0xFFFF00 },
    { "yellowgreen", 0x9ACD32 } } };

// The difference below which two differences count as the same: far below
// any difference between 8-bit colours, above the rounding of a few sums.
constexpr double Rounding = 1e-9;

class Namer
{
public:
    Namer();

    NearestColour nearest(QRgb rgb) const;

private:
    struct Reference
    {
        const char *name;
        QRgb rgb;
        cmsCIELab lab;
        double chroma; // sqrt(a² + b²)
    };

    std::vector<Reference> mReferences;
};

Namer::Namer()
{
    // One entry per value: the list is in alphabetical order, so a value's
    // first name is the one kept.
    for (const Named &named : NamedColours) {
        bool seen = false;
        for (const Reference &reference : mReferences)
            seen = seen || reference.rgb == named.rgb;
        if (seen)
            continue;
        // Against sRGB's own white, D65, as every colour named is
        // (pixels/colourscience.h says why).
        const CieLab c = ColourToLab(named.rgb, LabWhite::D65).value_or(CieLab {});
        const cmsCIELab l { c.L, c.a, c.b };
        mReferences.push_back({ named.name, named.rgb, l, std::sqrt(l.a * l.a + l.b * l.b) });
    }
}

NearestColour Namer::nearest(QRgb rgb) const
{
    if (const auto named = std::ranges::find_if(mReferences, [rgb](const Reference &r) { return r.rgb == rgb; });
        named != mReferences.end())
        return { QString::fromLatin1(named->name), true };
    const std::optional<CieLab> lab = ColourToLab(rgb, LabWhite::D65);
    // Without Little CMS's transform, only a named colour's own value has a
    // name.
    if (mReferences.empty() || !lab)
        return {};

    // CIEDE2000 takes Little CMS about a quarter of a microsecond, a few
    // microseconds on a busy machine: all 139 values would take too long. A
    // named colour is passed over when a lower bound of its difference
    // already exceeds the best difference found. With the difference written
    // as CIEDE2000 defines it,
    //   dE² = (dL/SL)² + (dC'/SC)² + (dH'/SH)² + RT·(dC'/SC)·(dH'/SH),
    // - SL depends on the two lightnesses alone, and is worked out here;
    // - RT turns the hue and chroma terms by at most 30 degrees of its
    //   rotation: |RT| < 2·sin 60°, so the last three terms add up to at least
    //   (1 − sin 60°) = 0.1339... times (dC'/SC)² + (dH'/SH)²;
    // - SH ≤ SC (the factor T stays below 3), and dC'² + dH'² is the square
    //   of the distance in (a', b'), where a' = a·(1 + G), 0 ≤ G ≤ 0.5: at
    //   least da² + db²; and SC = 1 + 0.045·mean C' ≤ 1 + 0.045·1.5·mean C.
    // So dE² ≥ (dL/SL)² + 0.1339·(da² + db²) / (1 + 0.0675·mean C)².
    const cmsCIELab l { lab->L, lab->a, lab->b };
    const double chroma = std::sqrt(l.a * l.a + l.b * l.b);
    std::array<double, NamedColours.size()> floors {};
    std::size_t first = 0;
    for (std::size_t i = 0; i < mReferences.size(); ++i) {
        const Reference &reference = mReferences[i];
        const double lightness = (l.L + reference.lab.L) / 2 - 50;
        const double sl = 1 + 0.015 * lightness * lightness / std::sqrt(20 + lightness * lightness);
        const double sc = 1 + 0.0675 * (chroma + reference.chroma) / 2;
        const double dl = (l.L - reference.lab.L) / sl;
        const double da = l.a - reference.lab.a;
        const double db = l.b - reference.lab.b;
        floors[i] = dl * dl + 0.1339 * (da * da + db * db) / (sc * sc);
        if (floors[i] < floors[first])
            first = i;
    }
    // The likeliest first, so that most of the rest fall below its difference.
    std::size_t best = first;
    double bestDifference = cmsCIE2000DeltaE(&l, &mReferences[first].lab, 1, 1, 1);
    for (std::size_t i = 0; i < mReferences.size(); ++i) {
        if (i == first || floors[i] > (bestDifference + Rounding) * (bestDifference + Rounding))
            continue;
        const double difference = cmsCIE2000DeltaE(&l, &mReferences[i].lab, 1, 1, 1);
        // Exactly as near: the first alphabetically.
        if (difference < bestDifference || (difference == bestDifference && i < best)) {
            best = i;
            bestDifference = difference;
        }
    }
    return { QString::fromLatin1(mReferences[best].name), false };
}

} // namespace

NearestColour NearestColourName(QRgb colour)
{
    static const Namer namer;
    return namer.nearest(colour & 0xFFFFFFu);
}

QString ColourName(QRgb colour)
{
    const NearestColour nearest = NearestColourName(colour);
    return nearest.exact || nearest.name.isEmpty() ? nearest.name : QStringLiteral("near ") + nearest.name;
}

QString ColourHexAndName(QRgb colour)
{
    return ColourText(colour, ColourTextForm::Hex) + QStringLiteral(", ") + ColourName(colour);
}
