#pragma once

namespace Ui {
class TForm1;
}

namespace Handlers {

// The pixel probe, run for every pointer move the picture is told of: shows
// where the pointer is and the colour under it, paints the flag label in that
// colour and copies the pixel to the same place in the target picture.
// Redraws are left to the event loop.
void ProbePixel(Ui::TForm1 &form, int X, int Y);

} // namespace Handlers
