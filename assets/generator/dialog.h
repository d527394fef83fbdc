// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// The colour-choosing dialog that fills the picture: a grid of basic colour
// swatches on the left, a colour spectrum to its right, a brightness strip
// at the far right, and the chosen colour's fields and buttons below.

#include "assets/generator/canvas.h"

namespace PictureGen {

// Basic colour swatches: 8 columns x 6 rows of 16 x 12 pixels on a 20 x 16
// pitch from (8, 14).  The interior (inside the 1-pixel frame) is the colour.
constexpr int kSwatchLeft = 8;
constexpr int kSwatchTop = 14;
constexpr int kSwatchPitchX = 20;
constexpr int kSwatchPitchY = 16;
constexpr int kSwatchW = 16;
constexpr int kSwatchH = 12;

void drawDialog(Canvas &canvas);

} // namespace PictureGen
