// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT
#include "pixels/displayprofile.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Little CMS calls this for every complaint made in a profile's context
// (a bad signature, a tag past the end, a transform it cannot make). The
// refusal already says what went wrong. Each profile has a context of its
// own so that the complaints reach neither a handler some other library
// installed for the whole process, which may print them, nor one this
// program might install later; and this handler, rather than the library's
// default, so that no build of Little CMS prints them either.
void IgnoreComplaint(cmsContext, cmsUInt32Number, const char *)
{
}

struct ProfileCloser
{
    void operator()(void *profile) const { cmsCloseProfile(profile); }
};
using OpenedProfile = std::unique_ptr<void, ProfileCloser>;

// An ICC profile begins with a header of 128 bytes whose first four hold the
// profile's whole size, big-endian.
constexpr std::size_t HeaderSize = 128;

std::size_t DeclaredSize(std::span<const std::uint8_t> bytes)
{
    return (std::size_t { bytes[0] } << 24) | (std::size_t { bytes[1] } << 16) | (std::size_t { bytes[2] } << 8)
        | std::size_t { bytes[3] };
}

QString Description(cmsHPROFILE profile)
{
    // Bytes, counting the terminating zero; 0 when there is no description.
    const cmsUInt32Number size = cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", nullptr, 0);
    if (size < sizeof(wchar_t))
        return {};
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
    cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", text.data(),
        static_cast<cmsUInt32Number>(text.size() * sizeof(wchar_t)));
    return QString::fromWCharArray(text.data());
}

// 0 to 1; Little CMS's floating-point transforms are unbounded, so a colour
// outside sRGB's gamut comes out below 0 or above 1, and a broken lookup
// table may give a NaN, which lands on 0.
double Clamped(double channel)
{
    return channel > 0 ? (channel < 1 ? channel : 1) : 0;
}

} // namespace

void DisplayProfile::ContextDeleter::operator()(void *context) const
{
    cmsDeleteContext(static_cast<cmsContext>(context));
}

void DisplayProfile::TransformDeleter::operator()(void *transform) const
{
    cmsDeleteTransform(transform);
}

DisplayProfile::DisplayProfile(DisplayProfile &&) noexcept = default;
DisplayProfile &DisplayProfile::operator=(DisplayProfile &&) noexcept = default;
DisplayProfile::~DisplayProfile() = default;

DisplayProfileReading DisplayProfile::Read(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return { std::nullopt, Refusal::Empty };
    // Before anything reads them: a property of hundreds of megabytes is no
    // monitor's profile, and parsing it would stall the pick.
    if (bytes.size() > LargestProfile)
        return { std::nullopt, Refusal::TooLarge };
    if (bytes.size() < HeaderSize)
        return { std::nullopt, Refusal::Unreadable };
    // Little CMS trusts a size field above the bytes it was given by reading
    // only as far as the bytes go; a profile that says it is longer than the
    // property was cut short, and its last tags would be read from whatever
    // the cut left. Bytes after the declared end are padding and stay unread.
    const std::size_t declared = DeclaredSize(bytes);
    if (declared < HeaderSize || declared > bytes.size())
        return { std::nullopt, Refusal::Unreadable };

    DisplayProfile made;
    // Out of memory, were it to fail: no transform can be made either.
    made.mContext.reset(cmsCreateContext(nullptr, nullptr));
    if (!made.mContext)
        return { std::nullopt, Refusal::NoTransform };
    auto *const context = static_cast<cmsContext>(made.mContext.get());
    cmsSetLogErrorHandlerTHR(context, IgnoreComplaint);

    const OpenedProfile device(cmsOpenProfileFromMemTHR(context, bytes.data(), static_cast<cmsUInt32Number>(declared)));
    if (!device)
        return { std::nullopt, Refusal::Unreadable };
    if (cmsGetColorSpace(device.get()) != cmsSigRgbData)
        return { std::nullopt, Refusal::NotRgb };
    // Colour managers make a monitor's own profile of the display class
    // ('mntr'), as Little CMS's cmsCreateRGBProfile does. A colour-space
    // profile ('spac') of an RGB space (Adobe RGB, Display P3) is taken too:
    // it is what a user assigns to a monitor set to that space's mode, and it
    // says the same thing a display profile does, which colour each device
    // value is. Input, output, abstract, link and named-colour profiles
    // describe something other than a screen's pixels.
    const cmsProfileClassSignature deviceClass = cmsGetDeviceClass(device.get());
    if (deviceClass != cmsSigDisplayClass && deviceClass != cmsSigColorSpaceClass)
        return { std::nullopt, Refusal::NotDisplay };

    const OpenedProfile srgb(cmsCreate_sRGBProfileTHR(context));
    if (!srgb)
        return { std::nullopt, Refusal::NoTransform };
    made.mTransform.reset(cmsCreateTransformTHR(context, device.get(), TYPE_RGB_DBL, srgb.get(), TYPE_RGB_DBL,
        INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE));
    if (!made.mTransform)
        return { std::nullopt, Refusal::NoTransform };
    made.mDescription = Description(device.get());
    return { std::move(made), Refusal::None };
}

const char *DisplayProfile::RefusalReason(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None: return "";
    case Refusal::Empty: return "empty";
    case Refusal::TooLarge: return "larger than 64 MiB";
    case Refusal::Unreadable: return "not an ICC profile";
    case Refusal::NotRgb: return "not RGB";
    case Refusal::NotDisplay: return "not a display profile";
    case Refusal::NoTransform: return "no transform to sRGB";
    }
    return "";
}

void DisplayProfile::toSrgb(std::span<const ColourWord> device, std::span<SrgbColour> out) const
{
    // Converted in runs through a buffer on the stack: a square of pixels
    // needs no allocation, and one call of Little CMS per run is what costs.
    constexpr std::size_t Run = 256;
    std::array<double, 3 * Run> in {};
    std::array<double, 3 * Run> converted {};
    const std::size_t count = std::min(device.size(), out.size());
    for (std::size_t start = 0; start < count; start += Run) {
        const std::size_t length = std::min(Run, count - start);
        for (std::size_t i = 0; i < length; ++i) {
            const ColourWord word = device[start + i];
            in[3 * i] = ChannelRed(word) / 255.0;
            in[3 * i + 1] = ChannelGreen(word) / 255.0;
            in[3 * i + 2] = ChannelBlue(word) / 255.0;
        }
        cmsDoTransform(mTransform.get(), in.data(), converted.data(), static_cast<cmsUInt32Number>(length));
        for (std::size_t i = 0; i < length; ++i)
            out[start + i] = SrgbColour { Clamped(converted[3 * i]), Clamped(converted[3 * i + 1]),
                Clamped(converted[3 * i + 2]) };
    }
}
