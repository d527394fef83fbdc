#pragma once

#include "handlers/controls.h"
#include "values/colourword.h"

#include <QString>

#include <functional>

class FlagLabel;
class QPlainTextEdit;
class SourcePicture;
class TargetPicture;

namespace Handlers {

// What the sweep reads, writes and redraws.
struct SweepControls
{
    const SourcePicture *picture = nullptr; // Image1, copied; its size is read
    TargetPicture *copy = nullptr; // Image2, the copy
    FlagLabel *caption = nullptr; // Label1, painted by the opening reading
    PointFields point;
    // Edit3, the opening reading's colour number: a write that changes its
    // text runs its change handler at once.
    QLineEdit *colourNumber = nullptr;
    // Edit4, otherwise the press X: each copied pixel's colour number.
    QLineEdit *pixelColour = nullptr;
    ChannelFields channels;
    QPlainTextEdit *log = nullptr; // Memo1, a line per pixel
};

// What the sweep waits after each pixel. The program waits 10 ms
// (PauseTenMilliseconds); tests and benchmarks hand in a shorter wait, and
// nothing else of the sweep changes with it.
using SweepPause = std::function<void()>;
void PauseTenMilliseconds();

// The log line of one pixel: "X : 3Y : 12 =CL = 16777215" for a white pixel
// at column 3, row 12 (no blank between the X value and "Y").
QString SweepLogLine(int x, int y, ColourWord c);

// The copy sweep. It first shows one pixel's reading, the sweep's first,
// (0, 0): the label's colour, its point in the X and Y fields and its colour
// number in the colour field (whose change handler runs). Then it copies the
// picture into the target one pixel at a time, down each column from the
// left, and after each pixel shows its colour, channels and point, logs it,
// pauses and redraws the target and the X, Y and channel fields at once.
//
// It runs to its end without returning to the event loop: input that arrives
// meanwhile waits and is handled after it, in order.
void CopySweep(const SweepControls &controls, const SweepPause &pause);

} // namespace Handlers
