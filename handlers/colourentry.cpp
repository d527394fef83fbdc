#include "colourentry.h"

#include "parseinteger.h"
#include "ui_tform1.h"

namespace Handlers {

void EnterColour(Ui::TForm1 &form)
{
    const QString text = form.Edit3->text();
    // QChar is one UTF-16 code unit: the text is handed over as it is held.
    const std::int32_t value
        = ParseInteger(std::u16string_view(reinterpret_cast<const char16_t *>(text.constData()), text.size()));
    form.Label1->setColourValue(value);
}

} // namespace Handlers
