// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "colourtools/currentcolour.h"

#include "colourtools/recentcoloursmenu.h"
#include "values/integertext.h"
#include "widgets/fields.h"

// Hands a colour to the recent list, then writes it as integer text into the number field,
// skipping whichever is null.
void MakeColourCurrent(ColourWord colour, RecentColoursMenu *recent, QLineEdit *colourNumber)
{
    if (recent)
        recent->take(colour);
    if (colourNumber)
        WriteField(colourNumber, IntegerText(colour));
}
