// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#pragma once

class FlagLabel;
class QLineEdit;

namespace Handlers {

// What colour entry reads and paints.
struct ColourEntryControls
{
    const QLineEdit *colourNumber = nullptr; // Edit3, whose text changed
    FlagLabel *caption = nullptr; // Label1
};

// The colour field read as a colour number: its whole text is converted
// (values/parseinteger.h) and the flag label takes that colour. A text that is not
// an integer raises ConversionError and leaves the label as it was.
void EnterColour(const ColourEntryControls &controls);

} // namespace Handlers
