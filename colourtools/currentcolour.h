// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

#include "values/colourword.h"

class QLineEdit;
class RecentColoursMenu;

// The one route by which the colour tools make a colour the current one (a
// colour picked from the screen, a recent colour chosen again), in this
// order: `recent` takes it, so that it heads the recent colours; then its
// colour number is written into `colourNumber` with WriteField, whose change
// runs the field's handler, which paints the caption in it as every change
// of the field does. An unchanged text raises nothing. Either may be absent.
void MakeColourCurrent(ColourWord colour, RecentColoursMenu *recent, QLineEdit *colourNumber);
