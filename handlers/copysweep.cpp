// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "handlers/copysweep.h"

#include "widgets/fields.h"
#include "widgets/flaglabel.h"
#include "widgets/immediateredraw.h"
#include "widgets/picturebox.h"

#include <QLineEdit>

#include <array>
#include <chrono>
#include <cstring>
#include <thread>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace Handlers {

namespace {

void append(char *&out, std::string_view piece)
{
    std::memcpy(out, piece.data(), piece.size());
    out += piece.size();
}

} // namespace

FineTimerSlack::FineTimerSlack()
{
#ifdef __linux__
    const int previous = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    if (previous > 0 && prctl(PR_SET_TIMERSLACK, 1, 0, 0, 0) == 0)
        mPrevious = previous;
#endif
}

FineTimerSlack::~FineTimerSlack()
{
#ifdef __linux__
    if (mPrevious > 0)
        prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(mPrevious), 0, 0, 0);
#endif
}

void SweepPace::pauseTenMilliseconds(const Ready &ready)
{
    // The end is fixed before the readying runs, so the readying takes
    // nothing from the wait and adds nothing to it (unless it outlasts it);
    // the rest of the 10 ms is slept, on that deadline.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(10);
    if (ready)
        ready();
    std::this_thread::sleep_until(end);
}

QString SweepLogLine(int x, int y, ColourWord c)
{
    // 4 + 11 + 4 + 11 + 7 + 11 characters at most.
    std::array<char, 48> line {};
    char *out = line.data();
    append(out, "X : ");
    append(out, IntegerText(x).view());
    append(out, "Y : ");
    append(out, IntegerText(y).view());
    append(out, " =CL = ");
    append(out, IntegerText(c).view());
    return QString::fromLatin1(line.data(), out - line.data());
}

void CopySweep(const SweepControls &controls, const SweepPace &pace)
{
    const SourceSurface &source = controls.picture->surface();

    // The opening reading. Any pixel would do; the sweep's first is read.
    const int x0 = 0;
    const int y0 = 0;
    const ColourWord c0 = source.ReadPixel(x0, y0);
    controls.caption->setColourValue(c0);
    WriteField(controls.point.x, IntegerText(x0));
    WriteField(controls.point.y, IntegerText(y0));
    WriteField(controls.colourNumber, IntegerText(c0));

    // The first redraw shows the six controls whole, as they are then; after
    // that only what changed since the previous one.
    ImmediateRedraw redraw(controls.picture->window());
    redraw.add(controls.copy, controls.copy->rect());
    for (const QLineEdit *field :
        { controls.point.x, controls.point.y, controls.channels.red, controls.channels.green, controls.channels.blue })
        redraw.add(field);
    const auto writeShown = [&redraw](QLineEdit *field, std::int32_t value) {
        if (WriteField(field, IntegerText(value)))
            redraw.add(field);
    };
    MemoAppender log(controls.log);
    // Each pause paints the redraw at its start, unseen, while what the
    // pixel's writes touched is still in the processor's caches; after the
    // pause the redraw only has to be put on screen.
    const SweepPace::Ready ready = [&redraw] { redraw.paint(); };

    const int W = controls.picture->width();
    const FineTimerSlack fineSlack;
    for (int x = 0; x < W; ++x) {
        const int H = controls.picture->height();
        for (int y = 0; y < H; ++y) {
            const ColourWord c = source.ReadPixel(x, y);
            controls.copy->WritePixel(x, y, c);
            redraw.add(controls.copy, QRect(x, y, 1, 1));
            WriteField(controls.pixelColour, IntegerText(c));
            writeShown(controls.channels.red, ChannelRed(c));
            writeShown(controls.channels.green, ChannelGreen(c));
            writeShown(controls.channels.blue, ChannelBlue(c));
            writeShown(controls.point.x, x);
            writeShown(controls.point.y, y);
            log.append(SweepLogLine(x, y, c));
            pace.mPause(ready);
            redraw.show();
            if (pace.mShown)
                pace.mShown();
        }
    }
}

} // namespace Handlers
