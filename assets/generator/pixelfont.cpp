// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "assets/generator/pixelfont.h"

#include <array>
#include <cstddef>

namespace PictureGen {

namespace {

// Draws text from glyph patterns spelled out as strings, five rows of three characters, top row
// first. drawText() looks up each character, sets a canvas pixel for each '#' and leaves the rest
// untouched, so the background shows through. textWidth() counts with the same 4-pixel step
// without looking at the glyphs, so the two must change together.
std::array<std::string_view, 5> glyph(char c)
{
    switch (c) {
    case 'A': return { ".#.", "#.#", "###", "#.#", "#.#" };
    case 'B': return { "##.", "#.#", "##.", "#.#", "##." };
    case 'C': return { ".##", "#..", "#..", "#..", ".##" };
    case 'D': return { "##.", "#.#", "#.#", "#.#", "##." };
    case 'E': return { "###", "#..", "##.", "#..", "###" };
    case 'F': return { "###", "#..", "##.", "#..", "#.." };
    case 'G': return { ".##", "#..", "#.#", "#.#", ".##" };
    case 'H': return { "#.#", "#.#", "###", "#.#", "#.#" };
    case 'I': return { "###", ".#.", ".#.", ".#.", "###" };
    case 'K': return { "#.#", "#.#", "##.", "#.#", "#.#" };
    case 'L': return { "#..", "#..", "#..", "#..", "###" };
    case 'M': return { "#.#", "###", "###", "#.#", "#.#" };
    case 'N': return { "##.", "#.#", "#.#", "#.#", "#.#" };
    case 'O': return { ".#.", "#.#", "#.#", "#.#", ".#." };
    case 'P': return { "##.", "#.#", "##.", "#..", "#.." };
    case 'R': return { "##.", "#.#", "##.", "#.#", "#.#" };
    case 'S': return { ".##", "#..", ".#.", "..#", "##." };
    case 'T': return { "###", ".#.", ".#.", ".#.", ".#." };
    case 'U': return { "#.#", "#.#", "#.#", "#.#", "###" };
    case 'V': return { "#.#", "#.#", "#.#", "#.#", ".#." };
    case 'Y': return { "#.#", "#.#", ".#.", ".#.", ".#." };
    case '0': return { "###", "#.#", "#.#", "#.#", "###" };
    case '1': return { ".#.", "##.", ".#.", ".#.", "###" };
    case '2': return { "##.", "..#", ".#.", "#..", "###" };
    case '3': return { "##.", "..#", ".#.", "..#", "##." };
    case '4': return { "#.#", "#.#", "###", "..#", "..#" };
    case '5': return { "###", "#..", "##.", "..#", "##." };
    case '6': return { ".##", "#..", "###", "#.#", "###" };
    case '7': return { "###", "..#", ".#.", ".#.", ".#." };
    case '8': return { "###", "#.#", "###", "#.#", "###" };
    case '9': return { "###", "#.#", "###", "..#", "##." };
    case '>': return { "#..", ".#.", "..#", ".#.", "#.." };
    case ':': return { "...", ".#.", "...", ".#.", "..." };
    case '|': return { ".#.", ".#.", ".#.", ".#.", ".#." };
    // Lower-case letters and the capitals J, Q, W, X and Z end up here: they draw nothing but
    // still take up a cell.
    default: return { "...", "...", "...", "...", "..." };
    }
}

} // namespace

int textWidth(std::string_view text)
{
    // The last character has no spacing after it: "RED" is 3 * 4 - 1 = 11 pixels wide. Empty text
    // is handled apart, as the formula would give -1.
    return text.empty() ? 0 : static_cast<int>(text.size()) * 4 - 1;
}

void drawText(Canvas &canvas, int left, int top, std::string_view text, Rgb colour)
{
    int x = left;
    for (char c : text) {
        const auto rows = glyph(c);
        // The indexing is unchecked, so each pattern in glyph() must have its full three
        // characters in every row.
        for (int gy = 0; gy < 5; ++gy)
            for (int gx = 0; gx < 3; ++gx)
                if (rows[static_cast<std::size_t>(gy)][static_cast<std::size_t>(gx)] == '#')
                    canvas.set(x + gx, top + gy, colour);
        // With left at 10, the second character starts at 14 and "RED" covers columns 10 to 20.
        x += 4;
    }
}

} // namespace PictureGen
