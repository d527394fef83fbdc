// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "handlers/probe.h"

#include "widgets/fields.h"
#include "widgets/flaglabel.h"
#include "widgets/picturebox.h"

namespace Handlers {

void ProbePixel(const ProbeControls &controls, int X, int Y)
{
    const ColourWord c = controls.picture->surface().ReadPixel(X, Y);
    WriteField(controls.channels.red, IntegerText(ChannelRed(c)));
    WriteField(controls.channels.green, IntegerText(ChannelGreen(c)));
    WriteField(controls.channels.blue, IntegerText(ChannelBlue(c)));
    controls.caption->setColourValue(c);
    WriteField(controls.point.x, IntegerText(X));
    WriteField(controls.point.y, IntegerText(Y));
    // A new text here raises the colour field's change inside this write.
    WriteField(controls.colourNumber, IntegerText(c));
    controls.copy->WritePixel(X, Y, c);
}

} // namespace Handlers
