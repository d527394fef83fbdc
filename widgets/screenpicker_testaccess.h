// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// For tests only: the screen picker on a window system of the test's own
// making. The program's own code does not include this header.

#include "widgets/screenpicker.h"

#include <utility>

class ScreenPickerTestAccess
{
public:
    // Picks through `access`, and through `portal` where its mode is Portal.
    static void replace(ScreenPicker &picker, ScreenAccess access, PortalColourPick *portal)
    {
        picker.mAccess = std::move(access);
        picker.usePortal(portal);
    }
};
