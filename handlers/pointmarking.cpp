#include "pointmarking.h"

#include "fields.h"
#include "ui_tform1.h"

namespace {

// The two ends of the latest drag, kept for the life of the program (never
// reset, shared by whatever window reports presses): program-wide by design,
// so they stay globals.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
std::int32_t PressX = 0;
std::int32_t PressY = 0;
std::int32_t ReleaseX = 0;
std::int32_t ReleaseY = 0;
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

} // namespace

namespace Handlers {

void MarkPress(Ui::TForm1 &form, std::int32_t &pressCount, int X, int Y)
{
    pressCount += 1;
    if (pressCount == 1)
        WriteField(form.Edit1, IntegerText(X));
    if (pressCount == 2) {
        WriteField(form.Edit2, IntegerText(Y));
        pressCount = 0;
    }
    PressX = X;
    PressY = Y;
}

void MarkRelease(Ui::TForm1 &form, int X, int Y)
{
    ReleaseX = X;
    ReleaseY = Y;
    WriteField(form.Edit4, IntegerText(PressX));
    WriteField(form.Edit5, IntegerText(PressY));
    WriteField(form.Edit6, IntegerText(ReleaseX));
    WriteField(form.Edit7, IntegerText(ReleaseY));
}

} // namespace Handlers
