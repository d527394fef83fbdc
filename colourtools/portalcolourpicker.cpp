// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "colourtools/portalcolourpicker.h"

#include <utility>

// Passes the portal pick's signals on as a ColourPicker's, holding a picked colour in mTaken until
// the pick ends.
PortalColourPicker::PortalColourPicker(QObject *parent)
    : ColourPicker(parent)
{
    connect(&mPortal, &PortalColourPick::availabilityKnown, this, &ColourPicker::readinessChanged);
    connect(&mPortal, &PortalColourPick::picked, this, [this](int colour) { mTaken = colour; });
    // Reading mTaken also empties it, so a later pick ending without a colour cannot report this
    // one again.
    connect(&mPortal, &PortalColourPick::ended, this, [this] { Q_EMIT ended(std::exchange(mTaken, std::nullopt)); });
}

ColourPicker::Readiness PortalColourPicker::readiness() const
{
    switch (mPortal.availability()) {
    case PortalColourPick::Availability::Available: return Readiness::Ready;
    case PortalColourPick::Availability::None: return Readiness::Unavailable;
    // While the answer is pending, ScreenPicker remembers a requested start until
    // readinessChanged.
    case PortalColourPick::Availability::Unknown:
    case PortalColourPick::Availability::Asking: break;
    }
    return Readiness::Unknown;
}
