// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// The photograph pasted over the dialog's lower left: a lake at sunset, with
// sky, clouds, the sun, hills, conifers and their reflection, vignetted and
// grained like film.

#include "assets/generator/canvas.h"

namespace PictureGen {

void drawPhotograph(Canvas &canvas);

} // namespace PictureGen
