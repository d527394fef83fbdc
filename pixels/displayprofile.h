// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT
#pragma once

#include "values/colourword.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

// A monitor's ICC profile, read from the bytes an X server publishes for it,
// and the one conversion the program asks of it: the monitor's 8-bit device
// values to encoded sRGB, so that a colour picked from the screen is the
// colour the monitor shows, not the number it was sent.
//
// Reading never trusts the bytes: another program put them on the server,
// and they may be empty, huge, cut short or not a profile at all. Each way
// they can fail is a Refusal, and Little CMS's own complaints about them go
// to a context of the profile's own that keeps them quiet: nothing reaches
// the terminal and no global state of Little CMS changes.
//
// The conversion is Little CMS's, from the profile to its built-in sRGB:
// relative colorimetric (the monitor's white is sRGB's white, as the eye
// adapted to the screen sees it), with black-point compensation (a monitor
// whose black glows maps it to sRGB's black instead of clipping the
// shadows), in doubles throughout. Its results are clamped to 0 .. 1: a
// wide-gamut monitor shows colours sRGB cannot hold.
//
// Thread safety: the transform is made without Little CMS's cache
// (cmsFLAGS_NOCACHE), so toSrgb() of one profile may run on several threads
// at once; Read() may too, each call with a context of its own.

// An encoded sRGB colour, each channel 0 to 1.
struct SrgbColour
{
    double red = 0;
    double green = 0;
    double blue = 0;
};

struct DisplayProfileReading;

class DisplayProfile
{
public:
    // Why bytes were not taken as a monitor's profile.
    enum class Refusal {
        None, // taken: the reading holds a profile
        Empty, // no bytes at all
        TooLarge, // more than LargestProfile bytes, refused before parsing
        Unreadable, // not an ICC profile: its header cut short, its size field
                    // more than the bytes or less than a header, or Little
                    // CMS cannot open it
        NotRgb, // the colour space of its device values is not RGB (grey, CMYK, Lab …)
        NotDisplay, // its device class is neither a display nor a colour space
        NoTransform, // its tags do not make a transform to sRGB (some missing, say)
    };

    // The largest profile taken. A monitor's profile is a few kilobytes (a
    // matrix and three curves) to a few hundred (lookup tables); beyond this
    // the bytes are not worth parsing.
    static constexpr std::size_t LargestProfile = std::size_t { 64 } * 1024 * 1024;

    // The profile in `bytes`, or why not. The bytes are copied where Little
    // CMS needs them; the span may go once this returns.
    static DisplayProfileReading Read(std::span<const std::uint8_t> bytes);

    // A few words for a log saying why, such as "not RGB"; "" for None.
    static const char *RefusalReason(Refusal refusal);

    DisplayProfile(DisplayProfile &&) noexcept;
    DisplayProfile &operator=(DisplayProfile &&) noexcept;
    DisplayProfile(const DisplayProfile &) = delete;
    DisplayProfile &operator=(const DisplayProfile &) = delete;
    ~DisplayProfile();

    // The profile's description, in American English where it has one in
    // several languages; empty when it has none.
    QString description() const { return mDescription; }

    // Each of `device`'s colour words (8-bit red, green and blue) as encoded
    // sRGB, into the same place of `out`, as many as the shorter of the two
    // holds. One call for a whole square of pixels: Little CMS's cost per
    // call outweighs its cost per pixel. Not on a profile moved from.
    void toSrgb(std::span<const ColourWord> device, std::span<SrgbColour> out) const;

private:
    struct ContextDeleter
    {
        void operator()(void *context) const;
    };
    struct TransformDeleter
    {
        void operator()(void *transform) const;
    };

    DisplayProfile() = default;

    // Little CMS's cmsContext and cmsHTRANSFORM, kept as void pointers so that
    // its header stays out of this one. The context is declared first, so
    // destroyed last: the transform was made in it.
    std::unique_ptr<void, ContextDeleter> mContext;
    std::unique_ptr<void, TransformDeleter> mTransform;
    QString mDescription;
};

// What Read() made of the bytes: a profile and Refusal::None, or no profile
// and why.
struct DisplayProfileReading
{
    std::optional<DisplayProfile> profile;
    DisplayProfile::Refusal refusal = DisplayProfile::Refusal::None;
};
