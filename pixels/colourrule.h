// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include <QPalette>
#include <QRgb>

#include <cstdint>

// How a colour value becomes something to paint with, shared by the target
// picture's pixel writes and the "Flag Color" label.
//
// - 0 .. 16777215: the red, green and blue of the three low bytes.
// - negative: an entry of the user's colour scheme, numbered by the low byte
//   (the classic desktop system-colour numbers, 0 = scroll bar ... 30 = menu bar),
//   looked up in the running palette; a number with no counterpart gives black.
//   So -1 (low byte 255) is black.
// - above 16777215: only reachable by typing such a number. The top byte there
//   selects palette modes that a true-colour screen ignores, so the three low
//   bytes are used, as for an ordinary colour.
QRgb ColourRule(std::int32_t value, const QPalette &palette);

// The system-colour number the desktop uses for plain window text, and the
// negative colour value that names it (the label's colour at start-up).
inline constexpr int SystemColourWindowText = 8;
inline constexpr std::int32_t ColourValueWindowText = static_cast<std::int32_t>(0xFF000000u | SystemColourWindowText);
inline constexpr int SystemColourButtonFace = 15;
