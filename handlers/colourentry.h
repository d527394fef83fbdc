#pragma once

namespace Ui {
class TForm1;
}

namespace Handlers {

// The colour field read as a colour number: its whole text is converted
// (parseinteger.h) and the flag label takes that colour. A text that is not
// an integer raises ConversionError and leaves the label as it was.
void EnterColour(Ui::TForm1 &form);

} // namespace Handlers
