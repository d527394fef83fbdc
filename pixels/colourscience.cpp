// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT
#include "pixels/colourscience.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// sRGB to XYZ by Little CMS, made once, with the two whites CIELAB is
// measured against.
//
// Little CMS hands its colours over in the ICC's connection space, whose
// white is D50: sRGB's XYZ adapted to D50 (Bradford). Its Lab profiles take
// that too, whatever white point they are made with (the observer counts as
// fully adapted), so a Lab profile with another white gives the same D50
// figures. The XYZ is therefore adapted on to the white asked for, by
// Bradford as Little CMS's own step from sRGB's D65 was (the two steps make
// one), and turned into CIELAB against that white:
//
// - CSS's D50 is x 0.3457, y 0.3585 (X 0.96430, Z 0.82510). The ICC's D50 is
//   rounded to four decimals (X 0.9642, Z 0.8249), a difference that moves a
//   or b by about a hundredth (red's a: 80.81 against 80.80).
// - The colour numbers, like CSS's named colours, are sRGB, whose white is
//   D65 (x 0.3127, y 0.3290): CIELAB measured against that white compares
//   the colours as they are shown, without first moving them to another
//   light.
//
// Without its cache a transform may be used from several threads at once.
// The input is in doubles, for the lab() text of channels finer than 8 bits;
// 8-bit channels over 255 give the XYZ that Little CMS (2.14) gives for the
// same channels as 8-bit input, to the last bit, for every 8-bit colour.
class SrgbToXyz
{
public:
    SrgbToXyz()
    {
        const cmsCIExyY cssD50 { 0.3457, 0.3585, 1.0 };
        const cmsCIExyY d65 { 0.3127, 0.3290, 1.0 };
        cmsxyY2XYZ(&mCssD50, &cssD50);
        cmsxyY2XYZ(&mD65, &d65);
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHPROFILE xyz = cmsCreateXYZProfile();
        if (srgb && xyz)
            mTransform = cmsCreateTransform(
                srgb, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
        if (srgb)
            cmsCloseProfile(srgb);
        if (xyz)
            cmsCloseProfile(xyz);
    }
    ~SrgbToXyz()
    {
        if (mTransform)
            cmsDeleteTransform(mTransform);
    }
    SrgbToXyz(const SrgbToXyz &) = delete;
    SrgbToXyz &operator=(const SrgbToXyz &) = delete;

    std::optional<CieLab> lab(double red, double green, double blue, LabWhite white) const
    {
        if (!mTransform)
            return std::nullopt;
        const cmsCIEXYZ *whiteXyz = white == LabWhite::CssD50 ? &mCssD50 : &mD65;
        const std::array<double, 3> channels { red, green, blue };
        cmsCIEXYZ icc {};
        cmsCIEXYZ adapted {};
        cmsCIELab l { 0, 0, 0 };
        cmsDoTransform(mTransform, channels.data(), &icc, 1);
        cmsAdaptToIlluminant(&adapted, cmsD50_XYZ(), whiteXyz, &icc);
        cmsXYZ2Lab(whiteXyz, &l, &adapted);
        return CieLab { l.L, l.a, l.b };
    }

private:
    cmsCIEXYZ mCssD50 {};
    cmsCIEXYZ mD65 {};
    cmsHTRANSFORM mTransform = nullptr;
};

const SrgbToXyz &srgbToXyz()
{
    static const SrgbToXyz transform;
    return transform;
}

} // namespace

double SrgbToLinear(double encoded)
{
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

double LinearToSrgb(double linear)
{
    return linear > 0.0031308 ? 1.055 * std::pow(linear, 1 / 2.4) - 0.055 : 12.92 * linear;
}

double ChannelToLinear(int channel)
{
    return SrgbToLinear(channel / 255.0);
}

int LinearToChannel(double linear)
{
    return static_cast<int>(std::clamp(std::lround(LinearToSrgb(linear) * 255), 0L, 255L));
}

std::optional<CieLab> SrgbToLab(double red, double green, double blue, LabWhite white)
{
    return srgbToXyz().lab(red, green, blue, white);
}

std::optional<CieLab> ColourToLab(QRgb colour, LabWhite white)
{
    return SrgbToLab(qRed(colour) / 255.0, qGreen(colour) / 255.0, qBlue(colour) / 255.0, white);
}
