// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT
#pragma once

#include <QRgb>
#include <QString>

// A colour said by name, for people who cannot tell colours apart and for
// screen readers: the nearest of the 148 named colours of CSS (Color Module
// Level 4), by the CIEDE2000 colour difference in CIELAB with a D65 white,
// worked out by Little CMS.
//
// - A colour that is exactly a named colour is named by it: "darkorange".
// - Any other colour is named after the nearest: "near darkorange".
// - Where names share one value (aqua and cyan, fuchsia and magenta, and the
//   seven grey/gray pairs), the first in alphabetical order is the one given:
//   aqua, fuchsia and the spellings with "gray". Two named colours exactly as
//   near as each other go the same way.
//
// The named colours' CIELAB values are worked out once, on first use; a name
// then takes a few microseconds (the bench's BM_ColourName), so it is worked
// out where it is shown, not on every pointer move.

// The name of `colour`'s red, green and blue (its alpha is ignored).
QString ColourName(QRgb colour);

// The nearest named colour's name alone ("chocolate", never "near
// chocolate"), the text a stylesheet or an image editor accepts, and whether
// `colour` is exactly that colour.
struct NearestColour
{
    QString name;
    bool exact = false;
};
NearestColour NearestColourName(QRgb colour);

// "#FF8C00, darkorange": the colour's hexadecimal form and its name.
QString ColourHexAndName(QRgb colour);
