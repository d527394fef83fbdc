// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// Writes fuzz_displayprofile's seeds into the folder given, made with Little
// CMS: sRGB, a wide-gamut display (Adobe RGB (1998)'s primaries, D65, a
// 1.8 gamma) with a description, a grey display and Lab, and the sRGB one
// cut after its header, so that the fuzzer starts inside the tags that a
// taken profile is read from and on each way of refusing one.

#include <lcms2.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<char> saved(cmsHPROFILE profile)
{
    std::vector<char> bytes;
    cmsUInt32Number size = 0;
    if (profile && cmsSaveProfileToMem(profile, nullptr, &size)) {
        bytes.resize(size);
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
            bytes.clear();
    }
    if (profile)
        cmsCloseProfile(profile);
    return bytes;
}

cmsHPROFILE wideGamut()
{
    const cmsCIExyY white { 0.3127, 0.3290, 1 };
    const cmsCIExyYTRIPLE primaries { { 0.64, 0.33, 1 }, { 0.21, 0.71, 1 }, { 0.15, 0.06, 1 } };
    const double gamma[1] = { 1.8 };
    cmsToneCurve *curve = cmsBuildParametricToneCurve(nullptr, 1, gamma);
    cmsToneCurve *curves[3] = { curve, curve, curve };
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    cmsMLU *description = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(description, "en", "US", "Wide gamut, gamma 1.8");
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, description);
    cmsMLUfree(description);
    return profile;
}

cmsHPROFILE grey()
{
    cmsToneCurve *curve = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
    cmsFreeToneCurve(curve);
    return profile;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_profile_seeds <folder>\n");
        return 2;
    }
    std::vector<char> srgb = saved(cmsCreate_sRGBProfile());
    const std::vector<char> header(srgb.begin(), srgb.begin() + std::min<std::size_t>(srgb.size(), 128));
    const struct
    {
        const char *name;
        std::vector<char> bytes;
    } seeds[] = {
        { "srgb", srgb },
        { "wide-gamut", saved(wideGamut()) },
        { "grey", saved(grey()) },
        { "lab", saved(cmsCreateLab4Profile(nullptr)) },
        { "header-only", header },
    };
    for (const auto &seed : seeds) {
        const std::string path = std::string(argv[1]) + '/' + seed.name;
        std::ofstream file(path, std::ios::binary);
        file.write(seed.bytes.data(), static_cast<std::streamsize>(seed.bytes.size()));
        if (seed.bytes.empty() || !file) {
            std::fprintf(stderr, "fuzz_profile_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
