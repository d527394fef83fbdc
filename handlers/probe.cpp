#include "probe.h"

#include "fields.h"
#include "ui_tform1.h"

namespace Handlers {

void ProbePixel(Ui::TForm1 &form, int X, int Y)
{
    const ColourWord c = form.Image1->surface().ReadPixel(X, Y);
    WriteField(form.Edit8, IntegerText(ChannelRed(c)));
    WriteField(form.Edit9, IntegerText(ChannelGreen(c)));
    WriteField(form.Edit10, IntegerText(ChannelBlue(c)));
    form.Label1->setColourValue(c);
    WriteField(form.Edit1, IntegerText(X));
    WriteField(form.Edit2, IntegerText(Y));
    // A new text here raises the colour field's change inside this write.
    WriteField(form.Edit3, IntegerText(c));
    form.Image2->WritePixel(X, Y, c);
}

} // namespace Handlers
