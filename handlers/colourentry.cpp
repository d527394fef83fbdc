#include "colourentry.h"

#include "parseinteger.h"
#include "ui_tform1.h"

#include <QStringView>

namespace Handlers {

void EnterColour(Ui::TForm1 &form)
{
    const QString text = form.Edit3->text();
    // The text is handed over as it is held, one UTF-16 code unit per QChar.
    const QStringView units(text);
    const std::int32_t value = ParseInteger(std::u16string_view(units.utf16(), static_cast<std::size_t>(units.size())));
    form.Label1->setColourValue(value);
}

} // namespace Handlers
