// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "handlers/colourentry.h"

#include "values/parseinteger.h"
#include "widgets/flaglabel.h"

#include <QLineEdit>
#include <QStringView>

namespace Handlers {

void EnterColour(const ColourEntryControls &controls)
{
    const QString text = controls.colourNumber->text();
    // The text is handed over as it is held, one UTF-16 code unit per QChar.
    const QStringView units(text);
    const std::int32_t value = ParseInteger(std::u16string_view(units.utf16(), static_cast<std::size_t>(units.size())));
    controls.caption->setColourValue(value);
}

} // namespace Handlers
