// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

// The application icon: a card of colour swatches with an eyedropper across
// it, painted with QPainter at any size and written as a scalable SVG.

#include <QImage>

#include <string>

namespace PictureGen {

// The icon is drawn on a 32-unit grid, as a list of shapes that both the PNG
// painter and the SVG writer go through, so that the two cannot differ.
constexpr int kIconGrid = 32;

// The icon `size` x `size` pixels large: the 32-unit drawing scaled, so the
// 32-pixel one is the window icon.
QImage paintIcon(int size);

// The same drawing as a scalable SVG, for the icon theme's "scalable" size.
std::string iconSvg();

} // namespace PictureGen
