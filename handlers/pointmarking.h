#pragma once

#include <cstdint>

namespace Ui {
class TForm1;
}

namespace Handlers {

// Presses on the picture mark points: the 1st, 3rd, 5th... press shows its X
// in the X field, the 2nd, 4th, 6th... its Y in the Y field. `pressCount`
// is the window's count of presses in the current pair, 0 or 1 between
// calls. Every press is also remembered as the start of a drag.
void MarkPress(Ui::TForm1 &form, std::int32_t &pressCount, int X, int Y);

// A release reported to the picture ends the drag: the latest press and this
// release are shown in the four small fields. Before any press the press end
// reads (0, 0).
void MarkRelease(Ui::TForm1 &form, int X, int Y);

} // namespace Handlers
