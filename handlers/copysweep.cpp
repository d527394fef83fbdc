// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

#include "handlers/copysweep.h"

#include "widgets/fields.h"
#include "widgets/flaglabel.h"
#include "widgets/immediateredraw.h"
#include "widgets/picturebox.h"

#include <algorithm>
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

void PauseTenMilliseconds(const SweepReady &ready)
{
    // Sleeping the whole 10 ms ends late by however long the system takes to
    // wake the thread (about 0.1 ms here), 101,248 times a sweep. So sleep
    // until shortly before the end and wait out the rest awake: the pause
    // ends at 10 ms, never before it, for a fraction of a core.
    //
    // Woken, the thread first paints what follows the pause. Work right
    // after a 10 ms wait, asleep or awake, runs several times slower than the
    // same work done back to back: on a shared machine its code and data
    // leave the caches meanwhile. Painted here, unseen, the redraw only has
    // to be put on screen.
    //
    // Putting it on screen wakes the display server, asleep since the last
    // redraw, and waking it is most of what the redraw costs (0.1 ms and
    // more, against 10 µs for a server that is awake). So the last thing the
    // pause does is rouse the server with a request that does nothing, timed
    // to end just before the pause does; the server is then still awake when
    // the real redraw comes.
    //
    // The thread wakes late now and then, by a few hundred microseconds; half
    // a millisecond before the end leaves room for that. Painting and rousing
    // get room of their own on top: as much as each has lately needed at most
    // (a high-water mark that sinks by 1/32 a pause, so one costly painting
    // leaves room for the next few). Painting then seldom runs past the end;
    // should it, the pause is longer, never shorter.
    //
    // The rouse is started by what it has taken of late (a running mean), to
    // end 30 µs before the pause: a server roused much earlier has gone back
    // to sleep by the time the redraw comes. A rouse that could only end well
    // after the pause is left out: the redraw then wakes the server itself, as
    // it would have.
    using Clock = std::chrono::steady_clock;
    using std::chrono::microseconds;
    static Clock::duration paintHigh {};
    static Clock::duration rouseHigh {};
    static Clock::duration rouseTypical {};
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(10);
    const Clock::duration room
        = microseconds(500) + std::min<Clock::duration>(paintHigh + rouseHigh, microseconds(2000));
    std::this_thread::sleep_until(end - room);
    if (ready.paint) {
        const Clock::time_point start = Clock::now();
        ready.paint();
        paintHigh = std::max(Clock::now() - start, paintHigh - paintHigh / 32);
    }
    if (ready.rouse) {
        const Clock::time_point due = end - rouseTypical - microseconds(30);
        while (Clock::now() < due) { }
        const Clock::time_point start = Clock::now();
        if (start < end - rouseTypical / 2) {
            ready.rouse();
            const Clock::duration took = Clock::now() - start;
            rouseHigh = std::max(took, rouseHigh - rouseHigh / 32);
            rouseTypical += (took - rouseTypical) / 8;
        }
    }
    while (Clock::now() < end) { }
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
    // that only what changed since the previous one needs painting.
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

    const int W = controls.picture->width();
    // What each pause readies, unseen: the redraw, painted where it is not on
    // screen yet, and the texts of the next pixel's colour, channels and row,
    // laid out aside, and an unchanged pixel put on screen again, which runs
    // the redraw's own way to the screen. After the pause the redraw and the
    // next pixel's writes then find their code and data in the processor's
    // caches, which a 10 ms wait otherwise empties. Last, the display server
    // is roused, so that it is awake for the redraw (see PauseTenMilliseconds).
    int nextX = 0;
    int nextY = 0;
    const SweepReady ready { [&] {
                                redraw.paint();
                                redraw.reshowUnchanged();
                                if (nextX >= W)
                                    return;
                                const ColourWord next = source.ReadPixel(nextX, nextY);
                                WarmFieldText(controls.pixelColour, IntegerText(next));
                                WarmFieldText(controls.channels.red, IntegerText(ChannelRed(next)));
                                WarmFieldText(controls.channels.green, IntegerText(ChannelGreen(next)));
                                WarmFieldText(controls.channels.blue, IntegerText(ChannelBlue(next)));
                                WarmFieldText(controls.point.y, IntegerText(nextY));
                            },
        [&redraw] { redraw.rouseDisplay(); } };

    const FineTimerSlack fineSlack;
    for (int x = 0; x < W; ++x) {
        const int H = controls.picture->height();
        for (int y = 0; y < H; ++y) {
            nextX = y + 1 < H ? x : x + 1;
            nextY = y + 1 < H ? y + 1 : 0;
            const ColourWord c = source.ReadPixel(x, y);
            controls.copy->WritePixel(x, y, c);
            // The picture is copied straight to the screen where it is shown as it is.
            if (controls.copy->showsOneToOne())
                redraw.add(controls.copy, &controls.copy->surface().image(), QRect(x, y, 1, 1));
            else
                redraw.add(controls.copy, QRect(x, y, 1, 1));
            WriteField(controls.pixelColour, IntegerText(c));
            writeShown(controls.channels.red, ChannelRed(c));
            writeShown(controls.channels.green, ChannelGreen(c));
            writeShown(controls.channels.blue, ChannelBlue(c));
            writeShown(controls.point.x, x);
            writeShown(controls.point.y, y);
            log.append(SweepLogLine(x, y, c));
            pace.pause(ready);
            redraw.show();
            if (pace.shown)
                pace.shown();
        }
    }
}

} // namespace Handlers
