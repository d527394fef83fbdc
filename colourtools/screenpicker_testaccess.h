// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// For tests only: the desktop portal's client inside a screen picker that
// picks through the portal, to watch what it asks. The program's own code
// does not include this header.

#include "colourtools/portalcolourpicker.h"
#include "colourtools/screenpicker.h"

class ScreenPickerTestAccess
{
public:
    // None where `picker` does not pick through the portal.
    static PortalColourPick *portal(ScreenPicker &picker)
    {
        auto *portalPicker = qobject_cast<PortalColourPicker *>(picker.mPicker);
        return portalPicker ? &portalPicker->mPortal : nullptr;
    }
};
