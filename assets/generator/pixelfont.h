// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// A 3 x 5 pixel capital font, enough for the dialog's labels and numbers.

#include "assets/generator/canvas.h"

#include <string_view>

namespace PictureGen {

// Each character cell is 4 pixels wide (3 of glyph, 1 of spacing).
int textWidth(std::string_view text);
void drawText(Canvas &canvas, int left, int top, std::string_view text, Rgb colour);

} // namespace PictureGen
