// The program's speed and memory, measured on the real form, shown.
//
// One run prints one table (Google Benchmark's), every row measured in that
// run, on the platform named in the context lines (offscreen or xcb). The
// figures are in the counters:
//
//   BM_ProbeMove            one pointer move handled: the probe's nine steps
//                           and the nested colour entry, no repaint
//   BM_ProbeMoveAndRepaint  the same followed by the event loop's repaint
//   BM_LogAppend            one log line appended to a memo already holding
//                           0, 100,000 or 200,000 lines
//   BM_SweepWork            a full copy sweep with the pause at zero: the work
//                           of a pixel (all but the pause) over the whole
//                           sweep, its first and last 10 %, their ratio
//   BM_FirstSweep           the sweep as the user waits for it: a freshly
//                           started program's first click on "Copy-Image",
//                           from the click to the 3,000th pixel's redraw on
//                           screen (with --whole-sweep: all 101,248), beside a
//                           bare loop of the program's own pause for as many
//                           pixels, in fresh processes of their own, timed
//                           before and after it; their ratio, the split of a
//                           pixel's time (means and medians) and where the
//                           slowest 1 % of pixels lose their time
//   BM_SweepPace            a second full sweep, in the process that ran the
//                           zero-pause one, whose first 3,000 pixels take the
//                           real pause: the same, with every cache warm
//   BM_Memory               peak and current resident size before and after
//                           the two sweeps, and the growth per log line
//   BM_FirstFrame           a new process, from its start to its window's
//                           first frame
//   BM_CacheAfterPause      the machine, not the program: how long 256 KiB
//                           of memory takes to read right after reading it,
//                           and after 10 ms asleep or 10 ms awake doing
//                           nothing else, which is what a pixel's work meets
//
// Run it through ./scripts/bench.

#include "app/startup.h"
#include "app/tform1.h"
#include "pixels/colourname.h"
#include "widgets/fields.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int PixelCount = 448 * 226;

// The form every row measures, made on first use and gone before the application.
std::unique_ptr<TForm1> theForm;

TForm1 *shownForm()
{
    if (!theForm) {
        theForm = std::make_unique<TForm1>();
        theForm->show();
        if (!QTest::qWaitForWindowExposed(theForm.get()))
            qFatal("the window was not exposed");
    }
    return theForm.get();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

std::vector<double> slice(const std::vector<double> &values, std::size_t from, std::size_t to)
{
    return { values.begin() + static_cast<std::ptrdiff_t>(from), values.begin() + static_cast<std::ptrdiff_t>(to) };
}

// Resident sizes from the kernel's account of this process, in MiB.
double statusMiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// The points a move goes to. A pointer drawn across the picture moves a pixel
// or so at a time (a trail along each row in turn); jumps far across it
// change every field on every move, the most a move can cost.
std::vector<QPoint> probePoints(bool jumps)
{
    std::vector<QPoint> points;
    for (int i = 0; i < 448 * 226; ++i)
        points.push_back(jumps ? QPoint((i * 37) % 448, (i * 11 + i / 448) % 226) : QPoint(i % 448, (i / 448) % 226));
    return points;
}

// Pointer moves handled on the shown form, one per iteration, with or
// without the repaint the event loop does next.
void probeMoves(benchmark::State &state, bool repaint)
{
    TForm1 *form = shownForm();
    const auto points = probePoints(state.range(0) != 0);
    std::size_t i = 0;
    for (auto _ : state) {
        const QPoint p = points[i++ % points.size()];
        form->Image1MouseMove(p.x(), p.y());
        if (repaint) {
            // Paint what the move changed and put it on screen.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        } else if (i % 256 == 0) {
            // Untimed: the loop's other work is not allowed to pile up.
            state.PauseTiming();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
    QCoreApplication::processEvents();
}

void BM_ProbeMove(benchmark::State &state)
{
    probeMoves(state, false);
}

void BM_ProbeMoveAndRepaint(benchmark::State &state)
{
    probeMoves(state, true);
}

// Appending one log line to a memo laid out like the window's, holding
// state.range(0) lines already: does a line cost more as the log grows?
void BM_LogAppend(benchmark::State &state)
{
    QPlainTextEdit memo;
    memo.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo.resize(219, 217);
    memo.show();
    {
        MemoAppender fill(&memo);
        for (int i = 0; i < state.range(0); ++i)
            fill.append(Handlers::SweepLogLine(i / 226, i % 226, 16777215));
    }
    QCoreApplication::processEvents();
    MemoAppender log(&memo);
    int i = 0;
    for (auto _ : state) {
        log.append(Handlers::SweepLogLine(i / 226, i % 226, 65280));
        ++i;
    }
}

// The timing of one sweep, pixel by pixel.
struct SweepTimes
{
    std::vector<double> before; // µs: a pixel's work up to its pause
    std::vector<double> pause; // µs: the pause as it lasted, readying included
    std::vector<double> ready; // µs: readying the redraw, inside the pause
    std::vector<double> after; // µs: from the pause's end to the redraw on screen
    double totalSeconds = 0;
    // Wall time from the sweep's start to the redraw of its `realPauses`th
    // pixel, and the display server's CPU time over the same stretch.
    double stretchSeconds = 0;
    double serverCpuSeconds = -1;

    // A pixel's whole work, pixels [from, to): up to the pause, the readying
    // (inside the pause) and the redraw after it.
    std::vector<double> work(std::size_t from, std::size_t to) const
    {
        std::vector<double> sums;
        for (std::size_t i = from; i < to; ++i)
            sums.push_back(before[i] + pause[i] + after[i]);
        return sums;
    }
};

// CPU time the display server has used so far, user and system, from the
// kernel's account of it; -1 where it cannot be read (offscreen, or a server
// not started by tests/with-xvfb, which names its process).
double serverCpuSeconds()
{
    const QByteArray pid = qgetenv("WITH_XVFB_PID");
    if (pid.isEmpty())
        return -1;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // After the command's name, in parentheses: fields 3 onwards; utime and
    // stime are fields 14 and 15, in clock ticks.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double micro(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// One pixel's time, in µs: its work up to the pause; from the pause's start
// to the painting's start (the sleep, woken 0.5 ms before the end and the
// readying's room); the painting; the whole pause; from the pause's end to the
// redraw on screen; the rouse, and how long before the pause's end it ended
// (both 0 when the pause did not rouse); the readying's end, from the pause's
// start.
struct PixelTimes
{
    double before = 0, woken = 0, ready = 0, pause = 0, after = 0, rouse = 0, rouseLead = 0, readied = 0;
    double total() const { return before + pause + after; }
};

// A pause of the program's own, timed, handed `work` to ready; or, not
// `real`, the readying alone, at once.
PixelTimes timedPause(Clock::time_point pixelStart, const Handlers::SweepReady &work, bool real = true)
{
    PixelTimes t;
    const Clock::time_point begin = Clock::now();
    Clock::time_point readyStart = begin;
    Clock::time_point readyEnd = begin;
    Clock::time_point rouseStart = begin;
    Clock::time_point rouseEnd = begin;
    const Handlers::SweepReady timedWork { [&] {
                                              readyStart = Clock::now();
                                              if (work.paint)
                                                  work.paint();
                                              readyEnd = Clock::now();
                                          },
        [&] {
            rouseStart = Clock::now();
            if (work.rouse)
                work.rouse();
            rouseEnd = Clock::now();
        } };
    if (real)
        Handlers::PauseTenMilliseconds(timedWork);
    else
        timedWork();
    const Clock::time_point end = Clock::now();
    t.before = micro(begin - pixelStart);
    t.woken = micro(readyStart - begin);
    t.ready = micro(readyEnd - readyStart);
    t.pause = micro(end - begin);
    t.readied = micro(std::max(readyEnd, rouseEnd) - begin);
    if (rouseEnd > rouseStart) {
        t.rouse = micro(rouseEnd - rouseStart);
        t.rouseLead = micro(end - rouseEnd);
    }
    return t;
}

// Runs a full sweep on the form; the first `realPauses` pixels take the
// program's own 10 ms pause, readying and all, the rest none (their
// readying runs at once).
SweepTimes sweep(TForm1 *form, int realPauses)
{
    SweepTimes times;
    for (auto *v : { &times.before, &times.pause, &times.ready, &times.after })
        v->reserve(PixelCount);
    const double serverAtStart = serverCpuSeconds();
    const Clock::time_point start = Clock::now();
    Clock::time_point pixelStart = start;
    Clock::time_point pauseEnd = start;
    form->setSweepPace({ [&](const Handlers::SweepReady &ready) {
                            const bool real = static_cast<int>(times.before.size()) < realPauses;
                            const PixelTimes t = timedPause(pixelStart, ready, real);
                            pauseEnd = Clock::now();
                            times.before.push_back(t.before);
                            times.pause.push_back(t.pause);
                            times.ready.push_back(t.ready);
                        },
        [&] {
            pixelStart = Clock::now();
            times.after.push_back(micro(pixelStart - pauseEnd));
            if (static_cast<int>(times.after.size()) == realPauses) {
                times.stretchSeconds = std::chrono::duration<double>(pixelStart - start).count();
                const double serverNow = serverCpuSeconds();
                if (serverAtStart >= 0 && serverNow >= 0)
                    times.serverCpuSeconds = serverNow - serverAtStart;
            }
        } });
    form->Button1Click();
    times.totalSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    form->setSweepPace({});
    QCoreApplication::processEvents();
    return times;
}

double mean(const std::vector<double> &values)
{
    return values.empty() ? 0.0
                          : std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

struct Memory
{
    double peakBefore = 0, peakAfterOne = 0, peakAfterTwo = 0;
    double rssBefore = 0, rssAfterOne = 0, rssAfterTwo = 0;
} memory;

SweepTimes zeroPauseSweep;

void BM_SweepWork(benchmark::State &state)
{
    TForm1 *form = shownForm();
    for (auto _ : state) {
        memory.peakBefore = statusMiB("VmHWM");
        memory.rssBefore = statusMiB("VmRSS");
        zeroPauseSweep = sweep(form, 0);
        memory.peakAfterOne = statusMiB("VmHWM");
        memory.rssAfterOne = statusMiB("VmRSS");
        state.SetIterationTime(zeroPauseSweep.totalSeconds);
    }
    const std::vector<double> work = zeroPauseSweep.work(0, zeroPauseSweep.before.size());
    const std::size_t tenth = work.size() / 10;
    const double first = median(slice(work, 0, tenth));
    const double last = median(slice(work, work.size() - tenth, work.size()));
    state.counters["pixels"] = static_cast<double>(work.size());
    state.counters["work_us_median"] = median(work);
    state.counters["first10pc_us"] = first;
    state.counters["last10pc_us"] = last;
    state.counters["last_to_first"] = last / first;
    // The same split as the paced sweep's, for the work done warm.
    state.counters["before_us_median"] = median(zeroPauseSweep.before);
    state.counters["ready_us_median"] = median(zeroPauseSweep.ready);
    state.counters["after_us_median"] = median(zeroPauseSweep.after);
}

// The sweep as the user waits for it: the first state.range(0) pixels of a
// real sweep, with the program's own pause, timed from the sweep's start to
// the last of them on screen, against their floor of 10 ms each. Then the
// split of a pixel's time, and the display server's CPU time per pixel.
void BM_SweepPace(benchmark::State &state)
{
    TForm1 *form = shownForm();
    const int stretch = static_cast<int>(state.range(0));
    SweepTimes times;
    for (auto _ : state) {
        times = sweep(form, stretch);
        memory.peakAfterTwo = statusMiB("VmHWM");
        memory.rssAfterTwo = statusMiB("VmRSS");
        state.SetIterationTime(times.stretchSeconds);
    }
    const auto paced = [stretch](const std::vector<double> &v) {
        return slice(v, 0, std::min(static_cast<std::size_t>(stretch), v.size()));
    };
    state.counters["pixels"] = stretch;
    state.counters["to_floor"] = times.stretchSeconds / (stretch * 0.010);
    state.counters["us_per_pixel"] = times.stretchSeconds * 1e6 / stretch;
    state.counters["before_us_median"] = median(paced(times.before));
    state.counters["before_us_mean"] = mean(paced(times.before));
    state.counters["pause_us_median"] = median(paced(times.pause));
    state.counters["pause_us_mean"] = mean(paced(times.pause));
    state.counters["ready_us_median"] = median(paced(times.ready));
    state.counters["after_us_median"] = median(paced(times.after));
    state.counters["after_us_mean"] = mean(paced(times.after));
    if (times.serverCpuSeconds >= 0)
        state.counters["server_cpu_us_per_pixel"] = times.serverCpuSeconds * 1e6 / stretch;
    if (stretch < PixelCount) {
        // The rest of this second sweep ran at zero pause with the log
        // already over 101,248 lines long: does appending slow as it grows?
        state.counters["second_sweep_rest_work_us_median"]
            = median(times.work(static_cast<std::size_t>(stretch), times.before.size()));
    }
}

// The sweep as the user meets it, measured from outside the process that
// runs it. The children print one line per pixel; the parent sums them up.

struct ChildRun
{
    double seconds = -1; // the stretch, wall time
    double serverCpuSeconds = -1;
    std::vector<PixelTimes> pixels;
};

// Runs this program again as `mode pixels`, in a process of its own, and reads
// what it prints: "seconds S", "server C", then a pixel a line.
ChildRun runChild(const char *mode, int pixels)
{
    ChildRun run;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(mode), QString::number(pixels) });
    // Twice the floor, and a minute to start and settle.
    if (!child.waitForFinished(pixels * 20 + 60000) || child.exitCode() != 0)
        return run;
    run.pixels.reserve(static_cast<std::size_t>(pixels));
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 2 && f[0] == "seconds")
            run.seconds = f[1].toDouble();
        else if (f.size() == 2 && f[0] == "server")
            run.serverCpuSeconds = f[1].toDouble();
        else if (f.size() == 8)
            run.pixels.push_back({ f[0].toDouble(), f[1].toDouble(), f[2].toDouble(), f[3].toDouble(),
                f[4].toDouble(), f[5].toDouble(), f[6].toDouble(), f[7].toDouble() });
    }
    if (run.pixels.size() != static_cast<std::size_t>(pixels))
        run.seconds = -1;
    return run;
}

void printPixels(const std::vector<PixelTimes> &pixels)
{
    for (const PixelTimes &p : pixels)
        std::printf("%.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f\n", p.before, p.woken, p.ready, p.pause, p.after, p.rouse,
            p.rouseLead, p.readied);
}

// The child of BM_FirstSweep's limit: `pixels` pauses of the program's own,
// back to back, with nothing to ready and nothing in between, under the same
// timer slack as the sweep.
int barePauses(int pixels)
{
    std::vector<PixelTimes> times;
    times.reserve(static_cast<std::size_t>(pixels));
    const Handlers::FineTimerSlack fineSlack;
    const Clock::time_point start = Clock::now();
    Clock::time_point pixelStart = start;
    for (int i = 0; i < pixels; ++i) {
        times.push_back(timedPause(pixelStart, {}));
        pixelStart = Clock::now();
    }
    std::printf("seconds %.6f\n", std::chrono::duration<double>(Clock::now() - start).count());
    printPixels(times);
    return 0;
}

// The child of BM_FirstSweep: the program as a user starts it, its window
// shown and left alone for a moment, then its first click on "Copy-Image".
// Timed from the click to the redraw of the `pixels`th pixel; then it reports
// and ends at once, the rest of the sweep left undone.
int firstSweep(int argc, char **argv, int pixels)
{
    PrepareApplication();
    QApplication app(argc, argv);
    TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    // As a user's first click comes: after the window has settled.
    QTest::qWait(500);
    auto *button = form.findChild<QPushButton *>(QStringLiteral("Button1"));
    if (!button)
        return 1;

    std::vector<PixelTimes> times;
    times.reserve(static_cast<std::size_t>(pixels));
    const double serverAtStart = serverCpuSeconds();
    const Clock::time_point start = Clock::now();
    Clock::time_point pixelStart = start;
    Clock::time_point pauseEnd = start;
    form.setSweepPace({ [&](const Handlers::SweepReady &ready) {
                           times.push_back(timedPause(pixelStart, ready));
                           pauseEnd = Clock::now();
                       },
        [&] {
            pixelStart = Clock::now();
            times.back().after = micro(pixelStart - pauseEnd);
            if (static_cast<int>(times.size()) < pixels)
                return;
            const double seconds = std::chrono::duration<double>(pixelStart - start).count();
            const double serverNow = serverCpuSeconds();
            std::printf("seconds %.6f\n", seconds);
            std::printf("server %.6f\n", serverAtStart >= 0 && serverNow >= 0 ? serverNow - serverAtStart : -1.0);
            printPixels(times);
            std::fflush(stdout);
            // The rest of the sweep is not measured.
            std::_Exit(0);
        } });
    QTest::mouseClick(button, Qt::LeftButton);
    return 1; // the sweep ended before the stretch did
}

// Mean and median of one part of every pixel's time.
void addSplit(benchmark::State &state, const std::string &name, const std::vector<PixelTimes> &pixels,
    double PixelTimes::*part, double offset = 0)
{
    std::vector<double> values;
    values.reserve(pixels.size());
    for (const PixelTimes &p : pixels)
        values.push_back(p.*part - offset);
    state.counters[name + "_us_mean"] = mean(values);
    state.counters[name + "_us_median"] = median(values);
}

void BM_FirstSweep(benchmark::State &state)
{
    const int pixels = static_cast<int>(state.range(0));
    const bool whole = pixels == PixelCount;
    ChildRun sweepRun;
    ChildRun bareBefore;
    ChildRun bareAfter;
    for (auto _ : state) {
        bareBefore = runChild("--bare-pauses", pixels);
        sweepRun = runChild("--first-sweep", pixels);
        // A whole sweep's bare loop is 17 minutes: once is enough.
        if (!whole)
            bareAfter = runChild("--bare-pauses", pixels);
        if (sweepRun.seconds < 0 || bareBefore.seconds < 0 || (!whole && bareAfter.seconds < 0)) {
            state.SkipWithError("a child run failed");
            return;
        }
        state.SetIterationTime(sweepRun.seconds);
    }
    const double bare = whole ? bareBefore.seconds : (bareBefore.seconds + bareAfter.seconds) / 2;
    const double floor = pixels * 0.010;
    state.counters["pixels"] = pixels;
    state.counters["sweep_s"] = sweepRun.seconds;
    state.counters["bare_s"] = bare;
    state.counters["sweep_to_bare"] = sweepRun.seconds / bare;
    state.counters["sweep_to_floor"] = sweepRun.seconds / floor;
    state.counters["bare_before_to_floor"] = bareBefore.seconds / floor;
    if (!whole)
        state.counters["bare_after_to_floor"] = bareAfter.seconds / floor;

    // The split of a pixel's time, means beside medians, and the pause's
    // overrun of its 10 ms, the bare loop's too.
    const std::vector<PixelTimes> &p = sweepRun.pixels;
    addSplit(state, "before", p, &PixelTimes::before);
    addSplit(state, "ready", p, &PixelTimes::ready);
    addSplit(state, "pause_overrun", p, &PixelTimes::pause, 10000);
    addSplit(state, "after", p, &PixelTimes::after);
    std::vector<PixelTimes> roused;
    std::ranges::copy_if(p, std::back_inserter(roused), [](const PixelTimes &t) { return t.rouse > 0; });
    state.counters["roused_pc"] = p.empty() ? 0.0 : 100.0 * static_cast<double>(roused.size()) / static_cast<double>(p.size());
    addSplit(state, "rouse", roused, &PixelTimes::rouse);
    addSplit(state, "rouse_lead", roused, &PixelTimes::rouseLead);
    addSplit(state, "bare_pause_overrun", bareBefore.pixels, &PixelTimes::pause, 10000);
    if (sweepRun.serverCpuSeconds >= 0)
        state.counters["server_cpu_us_per_pixel"] = sweepRun.serverCpuSeconds * 1e6 / pixels;

    // The slowest 1 % of pixels: where their time goes beyond the 10 ms. The
    // wake-up is how late the sleep handed over (due 0.5 ms before the end);
    // readying past the end is what of it ran after the pause was due to end.
    std::vector<PixelTimes> slowest = p;
    const auto cut = slowest.begin() + static_cast<std::ptrdiff_t>(std::max<std::size_t>(1, slowest.size() / 100));
    std::nth_element(slowest.begin(), cut, slowest.end(),
        [](const PixelTimes &a, const PixelTimes &b) { return a.total() > b.total(); });
    slowest.erase(cut, slowest.end());
    std::vector<double> excess, wakeLate, readyPast, before, after;
    for (const PixelTimes &t : slowest) {
        excess.push_back(t.total() - 10000);
        wakeLate.push_back(std::max(0.0, t.woken - 9500));
        readyPast.push_back(std::max(0.0, t.readied - 10000));
        before.push_back(t.before);
        after.push_back(t.after);
    }
    state.counters["slow1pc_excess_us_mean"] = mean(excess);
    state.counters["slow1pc_wake_late_us_mean"] = mean(wakeLate);
    state.counters["slow1pc_ready_past_end_us_mean"] = mean(readyPast);
    state.counters["slow1pc_before_us_mean"] = mean(before);
    state.counters["slow1pc_after_us_mean"] = mean(after);
}

void BM_Memory(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(1e-9);
    state.counters["peak_MiB_before"] = memory.peakBefore;
    state.counters["peak_MiB_one_sweep"] = memory.peakAfterOne;
    state.counters["peak_MiB_two_sweeps"] = memory.peakAfterTwo;
    state.counters["rss_MiB_two_sweeps"] = memory.rssAfterTwo;
    state.counters["KiB_per_line"] = (memory.rssAfterTwo - memory.rssAfterOne) * 1024.0 / PixelCount;
    state.counters["memo_lines"] = shownForm()->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->blockCount() - 1;
}

void BM_FirstFrame(benchmark::State &state)
{
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer clock;
        QProcess child;
        clock.start();
        child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--first-frame") });
        if (!child.waitForReadyRead(30000)) {
            state.SkipWithError("the window showed no frame");
            break;
        }
        const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        child.waitForFinished(30000);
        ms.push_back(elapsed);
        state.SetIterationTime(elapsed / 1e3);
    }
    state.counters["first_frame_ms_median"] = median(ms);
}

// A pixel's work runs after 10 ms spent elsewhere, in code and data its last
// run left in the processor's caches. How much of them is still there is up
// to the machine: on a virtual machine whose cores are shared, other guests
// may have emptied them, whether this thread slept or stayed awake. This
// reads 256 KiB, a line at a time in an order the processor cannot guess,
// right after reading it, after a 10 ms sleep and after 10 ms spent spinning.
void BM_CacheAfterPause(benchmark::State &state)
{
    struct alignas(64) Line
    {
        const Line *next;
    };
    std::vector<Line> lines(256 * 1024 / sizeof(Line));
    std::vector<std::size_t> order(lines.size());
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    std::shuffle(order.begin() + 1, order.end(), std::mt19937(1));
    for (std::size_t i = 0; i < order.size(); ++i)
        lines[order[i]].next = &lines[order[(i + 1) % order.size()]];
    const auto readAll = [&lines] {
        const Clock::time_point start = Clock::now();
        const Line *at = lines.data();
        for (std::size_t i = 0; i < lines.size(); ++i)
            at = at->next;
        benchmark::DoNotOptimize(at);
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    };
    // Each round reads once to warm, waits as `wait` does, then times a read.
    const auto readAfter = [&readAll](const auto &wait) {
        std::vector<double> times;
        for (int i = 0; i < 100; ++i) {
            readAll();
            wait();
            times.push_back(readAll());
        }
        return times;
    };
    std::vector<double> warm, afterSleep, afterSpin;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        warm = readAfter([] {});
        afterSleep = readAfter([] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
        afterSpin = readAfter([] {
            const Clock::time_point end = Clock::now() + std::chrono::milliseconds(10);
            while (Clock::now() < end) { }
        });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["warm_us_median"] = median(warm);
    state.counters["after_sleep_us_median"] = median(afterSleep);
    state.counters["after_spin_us_median"] = median(afterSpin);
    state.counters["after_sleep_us_mean"] = mean(afterSleep);
    state.counters["after_spin_us_mean"] = mean(afterSpin);
}

// The child of BM_FirstFrame: the program's own start-up, reporting once the
// window's first frame has been painted and put on screen.
int firstFrame(int argc, char **argv)
{
    PrepareApplication();
    QApplication app(argc, argv);
    TForm1 form;
    struct FirstPaint : QObject
    {
        bool seen = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && !seen) {
                seen = true;
                // The flush follows the paint in the same pass of the loop.
                QTimer::singleShot(0, qApp, [] {
                    fputs("frame\n", stdout);
                    fflush(stdout);
                    QCoreApplication::quit();
                });
            }
            return false;
        }
    } watch;
    form.installEventFilter(&watch);
    form.show();
    return app.exec();
}

// Naming a colour (pixels/colourname.h), as the caption's tooltip and
// description, the copy menus and the magnifier's lines do when they are
// shown, for colours strewn over the whole cube.
void BM_ColourName(benchmark::State &state)
{
    // The named colours' CIELAB, worked out once, before the timing.
    benchmark::DoNotOptimize(ColourName(0));
    std::uint32_t colour = 0x123456;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ColourName(colour & 0xFFFFFF));
        colour = colour * 1664525u + 1013904223u;
    }
}

} // namespace

// Argument 0: a trail of neighbouring pixels; 1: jumps across the picture.
BENCHMARK(BM_ProbeMove)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProbeMoveAndRepaint)
    ->Arg(0)
    ->Arg(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LogAppend)->Arg(0)->Arg(100000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstSweep)->Arg(3000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_SweepWork)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_SweepPace)->Arg(3000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Memory)->Iterations(1)->UseManualTime();
BENCHMARK(BM_FirstFrame)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheAfterPause)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ColourName)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--first-frame") == 0)
        return firstFrame(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--first-sweep") == 0)
        return firstSweep(1, argv, std::atoi(argv[2]));
    if (argc > 2 && qstrcmp(argv[1], "--bare-pauses") == 0)
        return barePauses(std::atoi(argv[2]));

    // --whole-sweep: only a freshly started program's whole first sweep, about
    // 17 minutes, beside the bare loop of as many pauses, 17 minutes more.
    std::vector<char *> args(argv, argv + argc);
    std::string onlyWholeSweep = "--benchmark_filter=^BM_WholeFirstSweep/";
    if (const auto whole = std::ranges::find_if(args, [](const char *a) { return qstrcmp(a, "--whole-sweep") == 0; });
        whole != args.end()) {
        *whole = onlyWholeSweep.data();
        benchmark::RegisterBenchmark("BM_WholeFirstSweep", BM_FirstSweep)
            ->Arg(PixelCount)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    }
    int count = static_cast<int>(args.size());

    PrepareApplication(); // as the program does
    QApplication app(count, args.data());
    benchmark::AddCustomContext("platform", QGuiApplication::platformName().toStdString());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theForm.reset();
    return 0;
}
