// SPDX-FileCopyrightText: 2026 Quellor
// SPDX-License-Identifier: MIT

// What the program costs its user: time, CPU and memory, measured on the real
// form, shown, on the platform named in the context lines (offscreen or xcb).
// Each row prints its figures as counters, beside the limit it is held to
// where it has one (the `_limit` counters). See docs/PERFORMANCE.md.
//
//   BM_ProbeMove            one pointer move handled: the probe's nine steps
//                           and the nested colour entry, no repaint
//   BM_ProbeMoveAndRepaint  the same followed by the event loop's repaint
//   BM_ScreenPixel          reading the screen pixel under the pointer, as a
//                           live pick from the screen does on each pointer
//                           move (X11 only), limit 300 µs
//   BM_PickMove             a pointer move while a live pick runs, at a
//                           display scale, in a fresh process: the screen
//                           read around the pointer, each pixel of a 31 × 31
//                           square taken through a monitor profile (a
//                           wide-gamut one with a 1.8 gamma, on the root
//                           window), its mean, and the magnifier redrawn and
//                           put on screen; median and mean per move, CPU per
//                           move, and how far resident memory rose for the
//                           first pick (X11 only), limit 2 ms
//   BM_CapturedPickMove     a pointer move while a pick on the outputs'
//                           copies runs, under a wlroots compositor at an
//                           output scale: the copy's square of 31 × 31
//                           around the hotspot, its mean, the magnifier
//                           redrawn in the copy's window and committed;
//                           median, mean and CPU per move, the pick's start
//                           (the copies and their windows) and how far
//                           resident memory rose, limit 2 ms (sway only)
//   BM_LogAppend            one log line appended to a memo already holding
//                           0, 100,000 or 200,000 lines
//   BM_FirstSweep           the sweep as the user waits for it: a freshly
//                           started program's first click on "Copy-Image",
//                           from the click to the 3,000th pixel's redraw on
//                           screen, with the real pause, at a display scale;
//                           beside it, a bare loop of the program's own pause
//                           for as many pixels, in fresh processes of their
//                           own, run before and after it. Pace, the program's
//                           CPU and the display server's CPU, each beside the
//                           bare loop's
//   BM_PaceMeans            what the sweep's means of pace buy: the same
//                           first sweep with the redraw painted after the
//                           pause, and the bare loop under the default timer
//                           slack
//   BM_SweepMemory          a freshly started program's whole first sweep with
//                           the pause at zero, at a display scale: how far its
//                           resident memory rises over the sweep, beside how
//                           far it rises for the log's 101,248 lines alone,
//                           appended to the memo of an idle window
//   BM_FirstFrame           a new process, from its start to its window's
//                           first frame
//   BM_ColourName           naming a colour (the caption's tooltip, the
//                           menus, the magnifier), limit 20 µs
//   BM_ContrastAndCssForms  a colour's contrast line and its oklch() and
//                           lab() texts together, limit 20 µs
//   BM_CaptureOutputs       what a pick's start pays under a wlroots
//                           compositor for the copy of every output
//                           (Platform::captureOutputs()), in fresh programs
//                           with their window shown, for one layout of
//                           headless sway's outputs: wall time of the first
//                           copy and of later ones, CPU, the compositor's
//                           CPU, and the resident memory it rises by at its
//                           peak and keeps, limit 100 ms (Wayland only)
//
// With --startup-steps (or --startup-steps-warm), one start of the program,
// step by step, for bench/startup-times --steps.
//
// With --whole-sweep, only BM_WholeSweep runs: a freshly started program's
// whole first sweep with the real pause (about 17 minutes) at the scale of
// QT_SCALE_FACTOR, its pace, CPU and memory, beside the log's lines alone.
//
// With --captured-pick, only BM_CapturedPickMove runs, under sway.
//
// With --capture-layout=NAME, only BM_CaptureOutputs runs, for that layout
// (see CaptureLayouts), under the headless sway of tests/with-sway; each
// layout needs a sway of its own, since a headless output, once made, stays.
//
// Qt draws through MIT-SHM where the X server offers it; QT_XCB_NO_MITSHM=1
// in the environment makes the bench and its children draw through the
// socket instead, for a comparison.
//
// Run it through ./scripts/bench.

#include "app/builtinpicture.h"
#include "app/tform1.h"
#include "app/tform1_testaccess.h"
#include "colourtools/capturedcolourpicker.h"
#include "colourtools/capturewindow.h"
#include "colourtools/livecolourpicker.h"
#include "pixels/colourname.h"
#include "pixels/colourtext.h"
#include "pixels/contrast.h"
#include "pixels/sourcesurface.h"
#include "platform/platform.h"
#include "platform/platformloader.h"
#include "platform/startup.h"
#include "widgets/fields.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>
#include <lcms2.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int PixelCount = 448 * 226;
constexpr int PacedPixels = 3000;

// The limits the rows are held to.
constexpr double PaceLimit = 1.03; // the first sweep's time over the bare loop's
constexpr double CpuLimitPercent = 5; // the program's CPU over wall time
constexpr double MemoryLimitMiB = 10; // the sweep's rise beyond the log's own

// ---- Readings of the kernel's accounts --------------------------------------

// A field of this process's status, in MiB (the kernel gives kB).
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

// Starts the peak resident size (VmHWM) afresh from the present size, so that
// the peak read later is the peak since now.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// CPU time this process has used, all its threads, in seconds.
double processCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU time process `pid` has used so far, user and system, from the
// kernel's account of it (in clock ticks, 10 ms on Debian's kernels); -1
// where it cannot be read.
double cpuSecondsOf(const QByteArray &pid)
{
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

// CPU time the display server has used so far; -1 where it cannot be read
// (offscreen, or a server not started by tests/with-xvfb, which names its
// process).
double serverCpuSeconds()
{
    return cpuSecondsOf(qgetenv("WITH_XVFB_PID"));
}

double micro(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The value a fraction `q` of the way up the sorted values (nearest rank):
// 0 the smallest, 0.5 the median, 1 the largest.
double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(std::lround(q * static_cast<double>(values.size() - 1)))];
}

double mean(const std::vector<double> &values)
{
    return values.empty() ? 0.0
                          : std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// ---- In-process rows ----------------------------------------------------------

// The form the in-process rows measure, on the platform Qt runs on, made on
// first use and gone before the application (the platform after the form).
std::unique_ptr<Platform> thePlatform;
std::unique_ptr<TForm1> theForm;

TForm1 *shownForm()
{
    if (!theForm) {
        thePlatform = LoadPlatform();
        theForm = std::make_unique<TForm1>(*thePlatform);
        theForm->show();
        if (!QTest::qWaitForWindowExposed(theForm.get()))
            qFatal("the window was not exposed");
    }
    return theForm.get();
}

// The points a move goes to. A pointer drawn across the picture moves a pixel
// or so at a time (a trail along each row in turn); jumps far across it
// change every field on every move, the most a move can cost.
std::vector<QPoint> probePoints(bool jumps)
{
    std::vector<QPoint> points;
    for (int i = 0; i < PixelCount; ++i)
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

// A live pick from the screen reads the pixel under the pointer on every
// pointer move: QueryPointer and a 1 × 1 GetImage of the root window, two
// round trips to the X server (platform/x11platform.h). The caption's
// preview that follows is one colour set on a label.
void BM_ScreenPixel(benchmark::State &state)
{
    TForm1 *form = shownForm();
    const Platform &platform = *thePlatform;
    if (platform.screenPick() != ScreenPick::Live) {
        state.SkipWithError("the screen is read only on X11, outside XWayland");
        return;
    }
    const QWindow &window = *form->windowHandle();
    for (auto _ : state)
        benchmark::DoNotOptimize(platform.screenAroundPointer(window, 1));
    state.counters["limit_us"] = 300;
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

// ---- Fresh processes ----------------------------------------------------------
//
// Each child is this program started again with a mode; it prints "name value"
// lines, which the parent reads.

void report(const char *name, double value)
{
    std::printf("%s %.6f\n", name, value);
}

// What a child measured over its stretch: wall time, its own and the display
// server's CPU time, its resident size before and its peak during, and the
// time of each pixel (µs).
struct Stretch
{
    Clock::time_point start;
    double cpuStart = 0;
    double serverStart = -1;
    double rssBefore = 0;
    std::vector<double> pixels;

    void begin(int expected)
    {
        pixels.reserve(static_cast<std::size_t>(expected));
        rssBefore = statusMiB("VmRSS");
        resetPeak();
        serverStart = serverCpuSeconds();
        cpuStart = processCpuSeconds();
        start = Clock::now();
    }
    void end() const
    {
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpu = processCpuSeconds() - cpuStart;
        const double server = serverCpuSeconds();
        report("seconds", seconds);
        report("cpu", cpu);
        report("server", serverStart >= 0 && server >= 0 ? server - serverStart : -1);
        report("rss_before", rssBefore);
        report("peak", statusMiB("VmHWM"));
        report("pixel_mean", mean(pixels));
        report("pixel_median", median(pixels));
        std::fflush(stdout);
    }
};

// The program as a user starts it, its window shown and left alone for a
// moment, as a user's first click comes after the window has settled.
struct FreshProgram
{
    QApplication app;
    std::unique_ptr<Platform> platform;
    TForm1 form;
    FreshProgram(int &argc, char **argv)
        : app(argc, argv)
        , platform(LoadPlatform())
        , form(*platform)
    {
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            qFatal("the window was not exposed");
        QTest::qWait(500);
    }
    void click() { QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton); }
};

// The first click on "Copy-Image", timed from the click to the redraw of the
// `pixels`th pixel; then it reports and ends at once, the rest of the sweep
// left undone. A whole sweep is timed to the loop's first repaint after it.
// How a child's sweep pauses: the program's own pause; the same pause leaving
// the redraw's painting until after it (as a pause that does not run its
// readying does); no pause (the readying runs at once).
enum class SweepPause { Real, PaintAfter, Zero };

int sweepChild(int argc, char **argv, int pixels, SweepPause pause)
{
    FreshProgram program(argc, argv);
    Stretch stretch;
    Clock::time_point pixelStart;
    Handlers::SweepPaceTestAccess::Pace pace;
    if (pause == SweepPause::Zero)
        pace.pause = [](const Handlers::SweepReady &ready) { ready(); };
    if (pause == SweepPause::PaintAfter)
        pace.pause = [](const Handlers::SweepReady &) { Handlers::PauseTenMilliseconds({}); };
    pace.shown = [&] {
        const Clock::time_point now = Clock::now();
        stretch.pixels.push_back(micro(now - pixelStart));
        pixelStart = now;
        if (static_cast<int>(stretch.pixels.size()) < pixels || pixels >= PixelCount)
            return;
        stretch.end();
        std::_Exit(0);
    };
    TForm1TestAccess::setSweepPace(program.form, pace);
    stretch.begin(pixels);
    pixelStart = stretch.start;
    program.click();
    if (pixels < PixelCount)
        return 1; // the sweep ended before the stretch did
    QCoreApplication::processEvents();
    stretch.end();
    return 0;
}

// The log's lines alone: as many as a sweep appends, appended the way the
// sweep appends them to the memo of an idle window.
int logChild(int argc, char **argv)
{
    FreshProgram program(argc, argv);
    Stretch stretch;
    stretch.begin(0);
    {
        MemoAppender log(program.form.findChild<QPlainTextEdit *>(QStringLiteral("Memo1")));
        for (int i = 0; i < PixelCount; ++i)
            log.append(Handlers::SweepLogLine(i / 226, i % 226, 16777215));
    }
    // The memo lays out what it shows once the loop runs again.
    QCoreApplication::processEvents();
    stretch.end();
    return 0;
}

// `pixels` pauses of the program's own, back to back, with nothing to ready
// and nothing in between, under the same timer slack as the sweep.
// With `defaultSlack`, under the thread's own timer slack instead.
int bareChild(int pixels, bool defaultSlack)
{
    Stretch stretch;
    std::optional<Handlers::FineTimerSlack> fineSlack;
    if (!defaultSlack)
        fineSlack.emplace();
    stretch.begin(pixels);
    Clock::time_point pixelStart = stretch.start;
    for (int i = 0; i < pixels; ++i) {
        Handlers::PauseTenMilliseconds({});
        const Clock::time_point now = Clock::now();
        stretch.pixels.push_back(micro(now - pixelStart));
        pixelStart = now;
    }
    stretch.end();
    return 0;
}

using Figures = std::map<std::string, double>;

// Runs this program again as `mode` with `arguments`, at display scale `scale`,
// and reads what it printed; empty when it failed.
Figures runChild(const QString &mode, const QStringList &arguments, double scale, int timeoutSeconds)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList { mode } + arguments);
    if (!child.waitForFinished(timeoutSeconds * 1000) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0)
        return {};
    Figures figures;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 2)
            figures[f[0].toStdString()] = f[1].toDouble();
    }
    return figures;
}

// Scales are given to the rows in tenths.
double scaleOf(const benchmark::State &state, int argument)
{
    return static_cast<double>(state.range(argument)) / 10.0;
}

// Pace and CPU: the first PacedPixels pixels of a fresh program's first sweep,
// with the real pause, beside a bare loop of as many pauses run before and
// after it.
void BM_FirstSweep(benchmark::State &state)
{
    const int pixels = static_cast<int>(state.range(0));
    const double scale = scaleOf(state, 1);
    const QStringList count { QString::number(pixels) };
    // Twice the floor, and a minute to start and settle.
    const int timeout = pixels / 50 + 60;
    Figures sweep, bareBefore, bareAfter;
    for (auto _ : state) {
        bareBefore = runChild(QStringLiteral("--bare"), count, scale, timeout);
        sweep = runChild(QStringLiteral("--sweep"), count, scale, timeout);
        bareAfter = runChild(QStringLiteral("--bare"), count, scale, timeout);
        if (sweep.empty() || bareBefore.empty() || bareAfter.empty()) {
            state.SkipWithError("a child run failed");
            return;
        }
        state.SetIterationTime(sweep["seconds"]);
    }
    const auto both = [&](const char *name) { return (bareBefore[name] + bareAfter[name]) / 2; };
    const double bare = both("seconds");
    state.counters["scale"] = scale;
    state.counters["pixels"] = pixels;
    // Pace.
    state.counters["sweep_to_bare"] = sweep["seconds"] / bare;
    state.counters["sweep_to_bare_limit"] = PaceLimit;
    state.counters["bare_to_floor"] = bare / (pixels * 0.010);
    state.counters["pixel_ms_mean"] = sweep["pixel_mean"] / 1000;
    state.counters["pixel_ms_median"] = sweep["pixel_median"] / 1000;
    state.counters["bare_ms_mean"] = both("pixel_mean") / 1000;
    state.counters["bare_ms_median"] = both("pixel_median") / 1000;
    // The program's CPU, and the display server's.
    state.counters["cpu_pc"] = 100 * sweep["cpu"] / sweep["seconds"];
    state.counters["cpu_pc_limit"] = CpuLimitPercent;
    state.counters["cpu_us_per_pixel"] = sweep["cpu"] * 1e6 / pixels;
    state.counters["bare_cpu_us_per_pixel"] = both("cpu") * 1e6 / pixels;
    if (sweep["server"] >= 0) {
        state.counters["server_cpu_us_per_pixel"] = sweep["server"] * 1e6 / pixels;
        state.counters["bare_server_cpu_us_per_pixel"] = both("server") * 1e6 / pixels;
    }
}

// What the sweep's two means of pace buy, each measured against its absence
// in the same run: the redraw painted at the pause's start (here left until
// after the pause: compare `paint_after_to_bare` with BM_FirstSweep's
// `sweep_to_bare`), and the fine timer slack (here the thread's default:
// compare `default_slack_bare_ms_mean` with BM_FirstSweep's `bare_ms_mean`).
void BM_PaceMeans(benchmark::State &state)
{
    const int pixels = static_cast<int>(state.range(0));
    const QStringList count { QString::number(pixels) };
    const int timeout = pixels / 50 + 60;
    Figures paintAfter, bare, defaultSlack;
    for (auto _ : state) {
        paintAfter = runChild(QStringLiteral("--sweep-paint-after"), count, 1, timeout);
        bare = runChild(QStringLiteral("--bare"), count, 1, timeout);
        defaultSlack = runChild(QStringLiteral("--bare-default-slack"), count, 1, timeout);
        if (paintAfter.empty() || bare.empty() || defaultSlack.empty()) {
            state.SkipWithError("a child run failed");
            return;
        }
        state.SetIterationTime(paintAfter["seconds"]);
    }
    state.counters["paint_after_to_bare"] = paintAfter["seconds"] / bare["seconds"];
    state.counters["paint_after_ms_mean"] = paintAfter["pixel_mean"] / 1000;
    state.counters["paint_after_cpu_us_per_pixel"] = paintAfter["cpu"] * 1e6 / pixels;
    if (paintAfter["server"] >= 0)
        state.counters["paint_after_server_cpu_us_per_pixel"] = paintAfter["server"] * 1e6 / pixels;
    state.counters["bare_ms_mean"] = bare["pixel_mean"] / 1000;
    state.counters["default_slack_bare_ms_mean"] = defaultSlack["pixel_mean"] / 1000;
    state.counters["default_slack_bare_ms_median"] = defaultSlack["pixel_median"] / 1000;
}

// Memory: a fresh program's whole first sweep at zero pause, beside the log's
// lines alone in another fresh program, at the same scale. Memory does not
// depend on the pause.
void BM_SweepMemory(benchmark::State &state)
{
    const double scale = scaleOf(state, 0);
    Figures sweep, log;
    for (auto _ : state) {
        sweep = runChild(QStringLiteral("--sweep-zero"), { QString::number(PixelCount) }, scale, 600);
        log = runChild(QStringLiteral("--log"), {}, scale, 600);
        if (sweep.empty() || log.empty()) {
            state.SkipWithError("a child run failed");
            return;
        }
        state.SetIterationTime(sweep["seconds"]);
    }
    const double sweepRise = sweep["peak"] - sweep["rss_before"];
    const double logRise = log["peak"] - log["rss_before"];
    state.counters["scale"] = scale;
    state.counters["MiB_before"] = sweep["rss_before"];
    state.counters["MiB_peak"] = sweep["peak"];
    state.counters["sweep_rise_MiB"] = sweepRise;
    state.counters["log_rise_MiB"] = logRise;
    state.counters["beyond_log_MiB"] = sweepRise - logRise;
    state.counters["beyond_log_MiB_limit"] = MemoryLimitMiB;
    state.counters["work_us_per_pixel_median"] = sweep["pixel_median"];
}

// The whole first sweep with the real pause, once, at the scale the bench was
// started with; the log's lines alone beside it.
void BM_WholeSweep(benchmark::State &state)
{
    const double scale
        = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
    Figures sweep, log;
    for (auto _ : state) {
        sweep = runChild(QStringLiteral("--sweep"), { QString::number(PixelCount) }, scale, 2 * PixelCount / 100 + 60);
        log = runChild(QStringLiteral("--log"), {}, scale, 600);
        if (sweep.empty() || log.empty()) {
            state.SkipWithError("a child run failed");
            return;
        }
        state.SetIterationTime(sweep["seconds"]);
    }
    state.counters["scale"] = scale;
    state.counters["sweep_to_floor"] = sweep["seconds"] / (PixelCount * 0.010);
    state.counters["pixel_ms_mean"] = sweep["pixel_mean"] / 1000;
    state.counters["pixel_ms_median"] = sweep["pixel_median"] / 1000;
    state.counters["cpu_pc"] = 100 * sweep["cpu"] / sweep["seconds"];
    if (sweep["server"] >= 0)
        state.counters["server_cpu_us_per_pixel"] = sweep["server"] * 1e6 / PixelCount;
    state.counters["MiB_before"] = sweep["rss_before"];
    state.counters["MiB_peak"] = sweep["peak"];
    state.counters["beyond_log_MiB"] = (sweep["peak"] - sweep["rss_before"]) - (log["peak"] - log["rss_before"]);
    state.counters["beyond_log_MiB_limit"] = MemoryLimitMiB;
}

// ---- Where the start goes ------------------------------------------------------

// Milestones of a start, each printed as "name milliseconds" from the moment
// the parent made the process: bench/startup-times --steps hands that moment
// in TINTOVAR_SPAWNED_NS (CLOCK_MONOTONIC, as steady_clock reads it here).
class StartMarks
{
public:
    StartMarks()
        : mSpawned(qEnvironmentVariable("TINTOVAR_SPAWNED_NS").toLongLong())
    {
    }
    void mark(const char *name) const
    {
        const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch());
        report(name, static_cast<double>(now.count() - mSpawned) / 1e6);
        std::fflush(stdout);
    }

private:
    long long mSpawned;
};

// The program's own start, step by step as app/main.cpp takes it, until the
// window's first frame is painted and put on screen. With `warm`, what the
// window's making is suspected of costing runs first, each on its own: the
// built-in picture read and decoded, the colour names' tables, the fonts the
// form names; the window's own making then finds them done.
int startupStepsChild(int argc, char **argv, bool warm)
{
    const StartMarks marks;
    marks.mark("main");
    if (CannotOpenDisplay(argc, argv))
        return 1;
    marks.mark("display_probe");
    QApplication app(argc, argv);
    marks.mark("qapplication");
    if (warm) {
        const SourceSurface picture(BuiltinPictureFile());
        benchmark::DoNotOptimize(picture.ReadPixel(0, 0));
        marks.mark("warm_picture");
        benchmark::DoNotOptimize(ColourName(0x123456));
        marks.mark("warm_colour_names");
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Tahoma"));
        QFont large(QStringLiteral("MS Sans Serif"), 14);
        large.setBold(true);
        benchmark::DoNotOptimize(QFontMetrics(large).horizontalAdvance(QStringLiteral("Color RGN :")));
        benchmark::DoNotOptimize(
            QFontMetrics(QFont(QStringLiteral("Tahoma"), 8)).horizontalAdvance(QStringLiteral("Copy-Image")));
        marks.mark("warm_fonts");
    }
    // As main() makes the window: on the platform chosen first.
    const std::unique_ptr<Platform> platform = LoadPlatform();
    TForm1 form(*platform);
    marks.mark("window_made");
    struct FirstPaint : QObject
    {
        const StartMarks *marks = nullptr;
        bool seen = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && !seen) {
                seen = true;
                marks->mark("first_paint");
                QTimer::singleShot(0, qApp, [this] {
                    marks->mark("first_frame");
                    QCoreApplication::quit();
                });
            }
            return false;
        }
    } watch;
    watch.marks = &marks;
    form.installEventFilter(&watch);
    form.show();
    marks.mark("show_returned");
    return QApplication::exec();
}

// The child of BM_PickMove: a live pick on a fresh program's window, with
// the largest square and a monitor profile published on the root window,
// the pointer resting over the picture; each move is handled as the
// picture's reader hands it on and followed by the magnifier's redraw.
constexpr double PickMoveLimitMs = 2;

int pickMovesChild(int argc, char **argv, int moves)
{
    QApplication app(argc, argv);
    const std::unique_ptr<Platform> platform = LoadPlatform();
    if (platform->screenPick() != ScreenPick::Live)
        return 3;
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return 3;
    // A wide-gamut profile (Adobe RGB's primaries, a 1.8 gamma), as a colour
    // manager publishes it for the first monitor.
    const cmsCIExyY white { 0.3127, 0.3290, 1.0 };
    const cmsCIExyYTRIPLE primaries { { 0.64, 0.33, 1.0 }, { 0.21, 0.71, 1.0 }, { 0.15, 0.06, 1.0 } };
    cmsToneCurve *gamma = cmsBuildGamma(nullptr, 1.8);
    cmsToneCurve *curves[3] = { gamma, gamma, gamma };
    cmsHPROFILE wide = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(wide, nullptr, &size);
    QByteArray bytes(int(size), Qt::Uninitialized);
    cmsSaveProfileToMem(wide, bytes.data(), &size);
    cmsCloseProfile(wide);
    cmsFreeToneCurve(gamma);
    xcb_connection_t *connection = x11->connection();
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::string name = "_ICC_PROFILE";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.data()), nullptr),
        &std::free);
    if (!atom)
        return 4;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, atom->atom, XCB_ATOM_CARDINAL, 8,
        uint32_t(bytes.size()), bytes.constData());
    xcb_flush(connection);

    TForm1 form(*platform);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 5;
    // Over the picture's middle, where its colours change from pixel to pixel.
    platform->movePointer(*form.windowHandle(), QPoint(224, 113) * form.devicePixelRatio());
    QTest::qWait(100);
    const double before = statusMiB("VmRSS");
    LiveColourPicker picker(*platform, &form);
    picker.start();
    if (!picker.isPicking())
        return 6;
    PicturePointerState state;
    state.over = true;
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
    for (int i = 0; i < 15; ++i)
        picker.take(&plus, PointerInput::Key, state);
    QCoreApplication::processEvents();
    const QPointF at(224, 113);
    QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    std::vector<double> times;
    const double cpuBefore = processCpuSeconds();
    for (int i = 0; i < moves; ++i) {
        const auto start = Clock::now();
        picker.take(&move, PointerInput::Move, state);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        times.push_back(micro(Clock::now() - start));
    }
    const double cpu = processCpuSeconds() - cpuBefore;
    const double after = statusMiB("VmRSS");
    picker.cancel();
    xcb_delete_property(connection, screen->root, atom->atom);
    xcb_flush(connection);
    std::printf("move_median %f\nmove_mean %f\ncpu_per_move %f\nrss_rise %f\n", median(times), mean(times),
        cpu * 1e6 / moves, after - before);
    return 0;
}

// A pick's move as its child measured it, beside the limit.
void reportPickMoves(benchmark::State &state, double scale, Figures &figures)
{
    state.counters["scale"] = scale;
    state.counters["move_ms_median"] = figures["move_median"] / 1000;
    state.counters["move_ms_mean"] = figures["move_mean"] / 1000;
    state.counters["move_ms_limit"] = PickMoveLimitMs;
    state.counters["cpu_ms_per_move"] = figures["cpu_per_move"] / 1000;
}

void BM_PickMove(benchmark::State &state)
{
    const double scale = scaleOf(state, 0);
    Figures figures;
    for (auto _ : state) {
        figures = runChild(QStringLiteral("--pick-moves"), { QStringLiteral("500") }, scale, 120);
        if (figures.empty()) {
            state.SkipWithError("the child could not pick (X11 only, outside XWayland)");
            return;
        }
        state.SetIterationTime(figures["move_median"] / 1e6);
    }
    reportPickMoves(state, scale, figures);
    state.counters["first_pick_rss_rise_MiB"] = figures["rss_rise"];
}

// The child of BM_CapturedPickMove: a pick on the outputs' copies on a fresh
// program's window under a wlroots compositor, with the largest square; each
// move goes to the copy's window as Qt hands it on, between two points so
// that every move changes the hotspot, and is followed by the magnifier's
// redraw and the window's commit.
int capturedPickMovesChild(int argc, char **argv, int moves)
{
    QApplication app(argc, argv);
    const std::unique_ptr<Platform> platform = LoadPlatform();
    if (platform->screenPick() != ScreenPick::Captured)
        return 3;
    TForm1 form(*platform);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 5;
    const double before = statusMiB("VmRSS");
    CapturedColourPicker picker(*platform, &form);
    const auto startedAt = Clock::now();
    picker.start();
    if (!picker.isPicking() || picker.windows().empty())
        return 6;
    const double startMs = micro(Clock::now() - startedAt) / 1000;
    CaptureWindow *window = picker.windows().front();
    if (!QTest::qWaitForWindowExposed(window))
        return 7;
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
    for (int i = 0; i < 15; ++i)
        QApplication::sendEvent(window, &plus);
    QCoreApplication::processEvents();
    const QPointF points[2] { QPointF(window->width() / 2.0, window->height() / 2.0),
        QPointF(window->width() / 2.0 + 1, window->height() / 2.0 + 1) };
    std::vector<double> times;
    const double cpuBefore = processCpuSeconds();
    for (int i = 0; i < moves; ++i) {
        const QPointF at = points[i % 2];
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        const auto start = Clock::now();
        QApplication::sendEvent(window, &move);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        times.push_back(micro(Clock::now() - start));
    }
    const double cpu = processCpuSeconds() - cpuBefore;
    const double after = statusMiB("VmRSS");
    picker.cancel();
    std::printf("move_median %f\nmove_mean %f\ncpu_per_move %f\nrss_rise %f\nstart_ms %f\n", median(times), mean(times),
        cpu * 1e6 / moves, after - before, startMs);
    return 0;
}

// Under a wlroots compositor (./scripts/bench runs one): the first output at
// the row's scale, one pick on the copies.
void BM_CapturedPickMove(benchmark::State &state)
{
    const double scale = scaleOf(state, 0);
    if (qEnvironmentVariableIsEmpty("SWAYSOCK")) {
        state.SkipWithError("not under sway");
        return;
    }
    Figures figures;
    for (auto _ : state) {
        QProcess::execute(QStringLiteral("swaymsg"),
            { QStringLiteral("output"), QStringLiteral("*"), QStringLiteral("scale"), QString::number(scale) });
        figures = runChild(QStringLiteral("--captured-pick-moves"), { QStringLiteral("500") }, 1, 120);
        if (figures.empty()) {
            state.SkipWithError("the child could not pick on the outputs' copies");
            return;
        }
        state.SetIterationTime(figures["move_median"] / 1e6);
    }
    reportPickMoves(state, scale, figures);
    state.counters["pick_start_ms"] = figures["start_ms"];
    state.counters["pick_rss_rise_MiB"] = figures["rss_rise"];
}

// The child of BM_FirstFrame: the program's own start-up, reporting once the
// window's first frame has been painted and put on screen.
int firstFrameChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::unique_ptr<Platform> platform = LoadPlatform();
    TForm1 form(*platform);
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
    state.counters["limit_us"] = 20;
}

// A colour's contrast against white and black (pixels/contrast.h) and its
// oklch() and lab() texts (pixels/colourtext.h), all three for one colour,
// as a tooltip or a copy menu works them out when it opens, for colours
// strewn over the whole cube.
void BM_ContrastAndCssForms(benchmark::State &state)
{
    // Little CMS's transform for lab(), made once, before the timing.
    benchmark::DoNotOptimize(ColourText(0, ColourTextForm::Lab));
    std::uint32_t colour = 0x123456;
    for (auto _ : state) {
        const QRgb rgb = colour & 0xFFFFFF;
        benchmark::DoNotOptimize(ContrastLine(rgb));
        benchmark::DoNotOptimize(ColourText(rgb, ColourTextForm::Oklch));
        benchmark::DoNotOptimize(ColourText(rgb, ColourTextForm::Lab));
        colour = colour * 1664525u + 1013904223u;
    }
    state.counters["limit_us"] = 20;
}

// ---- The copy of every output at a pick's start (Wayland) ---------------------
//
// Under a wlroots compositor a pick starts by copying every output once
// (Platform::captureOutputs(), platform/screencopy.h): a connection of its
// own, the outputs listed, each copied by the compositor into shared memory,
// read into colour words and turned upright: the whole call is what a pick's
// start waits for.

constexpr double CaptureLimitMs = 100;
// Bounds a compositor gone wrong; a copy takes tens of milliseconds.
constexpr auto CaptureDeadline = std::chrono::milliseconds(5000);
// Fresh programs a layout, and copies in each: its first pick's, and later
// picks' in the same program (its libraries and heap warm by then).
constexpr int CapturePrograms = 10;
constexpr int CapturesEach = 5;
// A person's picks come seconds apart, the compositor idle in between;
// copies back to back find it still busy with the one before (in trials,
// connecting alone took 2 to 3 ms instead of 0.4).
constexpr int CaptureGapMs = 100;

// One output as a layout places it: its mode in device pixels, its scale,
// its place on the desktop in logical pixels.
struct PlacedOutput
{
    const char *name;
    QSize mode;
    int scale;
    QPoint position;
    QRect logical() const { return QRect(position, mode / scale); }
};

struct CaptureLayout
{
    const char *name;
    std::vector<PlacedOutput> outputs;
};

// with-sway starts HEADLESS-1; sway names each output made after it
// HEADLESS-2, -3 ...
const CaptureLayout CaptureLayouts[] = {
    { "two_1920x1080_scale_1",
        { { "HEADLESS-1", QSize(1920, 1080), 1, QPoint(0, 0) },
            { "HEADLESS-2", QSize(1920, 1080), 1, QPoint(1920, 0) } } },
    { "one_3840x2160_scale_2", { { "HEADLESS-1", QSize(3840, 2160), 2, QPoint(0, 0) } } },
};

const CaptureLayout *captureLayoutNamed(const char *name)
{
    for (const CaptureLayout &layout : CaptureLayouts)
        if (qstrcmp(layout.name, name) == 0)
            return &layout;
    return nullptr;
}

// What is wrong with `copy` as a copy of `layout`: its outcome, its outputs'
// names, places and sizes; empty where it is one.
QString captureDifference(const OutputCaptures &copy, const CaptureLayout &layout)
{
    if (copy.outcome != OutputCaptures::Outcome::Captured)
        return copy.message;
    if (copy.outputs.size() != layout.outputs.size())
        return QStringLiteral("%1 outputs copied, the layout has %2")
            .arg(copy.outputs.size())
            .arg(layout.outputs.size());
    for (const PlacedOutput &placed : layout.outputs) {
        const auto found = std::ranges::find_if(
            copy.outputs, [&](const CapturedOutput &output) { return output.name == QLatin1String(placed.name); });
        if (found == copy.outputs.end())
            return QStringLiteral("no output %1 copied").arg(QLatin1String(placed.name));
        if (found->logical != placed.logical() || found->device != placed.mode)
            return QStringLiteral("%1 copied at %2,%3 %4 × %5 logical, %6 × %7 device pixels")
                .arg(found->name)
                .arg(found->logical.x())
                .arg(found->logical.y())
                .arg(found->logical.width())
                .arg(found->logical.height())
                .arg(found->device.width())
                .arg(found->device.height());
    }
    return {};
}

// The compositor of tests/with-sway, whose IPC socket carries its process
// id (sway-ipc.UID.PID.sock); empty where SWAYSOCK names no such socket.
QByteArray compositorPid()
{
    const QList<QByteArray> parts = QFileInfo(qEnvironmentVariable("SWAYSOCK")).fileName().toLatin1().split('.');
    return parts.size() == 4 && parts[0] == "sway-ipc" ? parts[2] : QByteArray();
}

// The child of BM_CaptureOutputs: a fresh program, its window shown, that
// copies the outputs `captures` times as a pick's start does, printing for
// each its wall and CPU time and how its resident size moved: the peak
// over the size before, what the finished copy holds, what stays once it is
// let go.
int captureChild(int argc, char **argv, const CaptureLayout &layout, int captures)
{
    FreshProgram program(argc, argv);
    if (program.platform->screenPick() != ScreenPick::Captured) {
        std::fputs("capture child: the platform does not pick on copies here\n", stderr);
        return 3;
    }
    const QByteArray compositor = compositorPid();
    const double compositorStart = cpuSecondsOf(compositor);
    for (int i = 0; i < captures; ++i) {
        if (i > 0)
            QTest::qWait(CaptureGapMs);
        const double before = statusMiB("VmRSS");
        resetPeak();
        const double cpuStart = processCpuSeconds();
        const auto start = Clock::now();
        OutputCaptures copy = program.platform->captureOutputs(CaptureDeadline);
        const double wall = micro(Clock::now() - start);
        const double cpu = processCpuSeconds() - cpuStart;
        const double peak = statusMiB("VmHWM");
        const double held = statusMiB("VmRSS");
        if (const QString wrong = captureDifference(copy, layout); !wrong.isEmpty()) {
            std::fprintf(stderr, "capture child: %s\n", qPrintable(wrong));
            return 4;
        }
        copy = {};
        const double left = statusMiB("VmRSS");
        std::printf("wall_us_%d %f\ncpu_us_%d %f\npeak_rise_%d %f\nheld_%d %f\nleft_%d %f\nrss_before_%d %f\n", i, wall,
            i, cpu * 1e6, i, peak - before, i, held - before, i, left - before, i, before);
    }
    const double compositorEnd = cpuSecondsOf(compositor);
    report("compositor_cpu", compositorStart >= 0 && compositorEnd >= 0 ? compositorEnd - compositorStart : -1);
    std::fflush(stdout);
    return 0;
}

// A swaymsg command; whether sway carried it out.
bool swaymsg(const QStringList &command)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("swaymsg"), command);
    process.waitForFinished(10000);
    process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The program's own picture, stretched to `size`: each output shows one, so
// that the compositor copies a drawn output, not a blank one.
QImage capturePicture(QSize size)
{
    return QImage::fromData(BuiltinPictureFile())
        .convertToFormat(QImage::Format_RGB32)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Where `output`'s copy first differs from `picture`; empty where alike.
QString pictureDifference(const CapturedOutput &output, const QImage &picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const ColourWord word = output.pixel(QPoint(x, y));
            const QRgb shown = picture.pixel(x, y);
            if (ChannelRed(word) != qRed(shown) || ChannelGreen(word) != qGreen(shown)
                || ChannelBlue(word) != qBlue(shown))
                return QStringLiteral("%1 shows something else than its picture at device pixel %2, %3")
                    .arg(output.name)
                    .arg(x)
                    .arg(y);
        }
    return {};
}

// Lays sway's outputs out as `layout` says, each showing its picture (saved
// in `folder`), and waits until the platform's copy shows exactly those
// pictures; what went wrong, or nothing.
QString showLayout(const Platform &platform, const CaptureLayout &layout, const QTemporaryDir &folder)
{
    const OutputCaptures present = platform.captureOutputs(CaptureDeadline);
    if (present.outcome != OutputCaptures::Outcome::Captured)
        return present.message;
    if (present.outputs.size() > layout.outputs.size())
        return QStringLiteral("sway has %1 outputs, the layout %2: a layout needs a sway of its own "
                              "(./scripts/bench --capture starts one for each)")
            .arg(present.outputs.size())
            .arg(layout.outputs.size());
    for (std::size_t i = present.outputs.size(); i < layout.outputs.size(); ++i)
        if (!swaymsg({ QStringLiteral("create_output") }))
            return QStringLiteral("sway made no new output");
    // sway and swaybg run as another user, who must read the pictures.
    QFile::setPermissions(
        folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    std::map<QString, QImage> pictures;
    for (const PlacedOutput &placed : layout.outputs) {
        const QString name = QLatin1String(placed.name);
        const QString file = folder.filePath(name + QStringLiteral(".png"));
        const QImage picture = capturePicture(placed.mode);
        if (!picture.save(file)
            || !QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther))
            return QStringLiteral("cannot save the picture %1").arg(file);
        // A picture of the mode's size, centred, is drawn one picture pixel
        // to one device pixel at whole scales.
        if (!swaymsg({ QStringLiteral("output"), name, QStringLiteral("mode"),
                QStringLiteral("%1x%2").arg(placed.mode.width()).arg(placed.mode.height()), QStringLiteral("scale"),
                QString::number(placed.scale), QStringLiteral("position"), QString::number(placed.position.x()),
                QString::number(placed.position.y()), QStringLiteral("bg"), file, QStringLiteral("center") }))
            return QStringLiteral("sway did not lay out %1").arg(name);
        pictures[name] = picture;
    }
    // swaybg draws in its own time.
    QString wrong;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    do {
        const OutputCaptures copy = platform.captureOutputs(CaptureDeadline);
        wrong = captureDifference(copy, layout);
        for (const CapturedOutput &output : copy.outputs)
            if (wrong.isEmpty())
                wrong = pictureDifference(output, pictures[output.name]);
        if (wrong.isEmpty())
            return {};
        QTest::qWait(100);
    } while (Clock::now() < deadline);
    return wrong;
}

// The copy at a pick's start, in CapturePrograms fresh programs, each with
// its window shown: each program's first copy, and its later ones.
void BM_CaptureOutputs(benchmark::State &state, const CaptureLayout *layout)
{
    if (!qEnvironmentVariableIsSet("SWAYSOCK")) {
        state.SkipWithError("run under tests/with-sway (./scripts/bench --capture)");
        return;
    }
    const std::unique_ptr<Platform> platform = LoadPlatform();
    if (platform->screenPick() != ScreenPick::Captured) {
        state.SkipWithError("no screen copy here: not a wlroots compositor, or a build without TINTOVAR_WAYLAND");
        return;
    }
    const QTemporaryDir folder;
    if (const QString wrong = showLayout(*platform, *layout, folder); !wrong.isEmpty()) {
        state.SkipWithError(wrong.toStdString().c_str());
        return;
    }
    // Each figure of a program's first copy, and of its later ones.
    struct Copies
    {
        std::vector<double> wall, cpu, peakRise, held, left;
    } first, later;
    std::vector<double> rssBefore;
    double compositorCpu = 0;
    for (auto _ : state) {
        for (int program = 0; program < CapturePrograms; ++program) {
            Figures figures = runChild(QStringLiteral("--capture-child"),
                { QLatin1String(layout->name), QString::number(CapturesEach) }, 1, 60);
            if (figures.empty()) {
                state.SkipWithError("a fresh program's copy failed");
                return;
            }
            for (int i = 0; i < CapturesEach; ++i) {
                const auto figure = [&](const char *name) { return figures[name + std::to_string(i)]; };
                Copies &copies = i == 0 ? first : later;
                copies.wall.push_back(figure("wall_us_") / 1000);
                copies.cpu.push_back(figure("cpu_us_") / 1000);
                copies.peakRise.push_back(figure("peak_rise_"));
                copies.held.push_back(figure("held_"));
                copies.left.push_back(figure("left_"));
            }
            rssBefore.push_back(figures["rss_before_0"]);
            if (compositorCpu >= 0)
                compositorCpu = figures["compositor_cpu"] < 0 ? -1 : compositorCpu + figures["compositor_cpu"];
        }
        state.SetIterationTime(median(first.wall) / 1000);
    }
    long long devicePixels = 0;
    for (const PlacedOutput &placed : layout->outputs)
        devicePixels += static_cast<long long>(placed.mode.width()) * placed.mode.height();
    state.counters["outputs"] = static_cast<double>(layout->outputs.size());
    state.counters["device_Mpx"] = static_cast<double>(devicePixels) / 1e6;
    state.counters["ms_limit"] = CaptureLimitMs;
    // A program's first copy is its first pick's; the later ones find the
    // program's libraries, and often its heap, warm.
    for (const auto &[copies, name] : { std::pair(&first, "first"), std::pair(&later, "later") }) {
        const auto counter = [&](const char *figure) { return std::string(name) + "_" + figure; };
        state.counters[counter("ms_median")] = median(copies->wall);
        state.counters[counter("ms_min")] = quantile(copies->wall, 0);
        state.counters[counter("ms_q1")] = quantile(copies->wall, 0.25);
        state.counters[counter("ms_q3")] = quantile(copies->wall, 0.75);
        state.counters[counter("ms_max")] = quantile(copies->wall, 1);
        state.counters[counter("to_limit")] = median(copies->wall) / CaptureLimitMs;
        state.counters[counter("cpu_ms_median")] = median(copies->cpu);
        // Resident memory over the size before the copy: its peak, what the
        // finished copy holds, what stays once the pick lets it go.
        state.counters[counter("peak_rise_MiB")] = median(copies->peakRise);
        state.counters[counter("held_MiB")] = median(copies->held);
        state.counters[counter("left_MiB_max")] = quantile(copies->left, 1);
    }
    // The compositor's share, over every copy (its clock counts in ticks).
    if (compositorCpu >= 0)
        state.counters["compositor_cpu_ms"] = compositorCpu * 1000 / (CapturePrograms * CapturesEach);
    state.counters["MiB_before"] = median(rssBefore);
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
BENCHMARK(BM_ScreenPixel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickMove)->Arg(10)->Arg(20)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LogAppend)->Arg(0)->Arg(100000)->Arg(200000)->Unit(benchmark::kMicrosecond);
// Pixels, and the scale in tenths.
BENCHMARK(BM_FirstSweep)
    ->Args({ PacedPixels, 10 })
    ->Args({ PacedPixels, 20 })
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_PaceMeans)->Arg(PacedPixels)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
// The scale in tenths.
BENCHMARK(BM_SweepMemory)->Arg(10)->Arg(20)->Arg(30)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_FirstFrame)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContrastAndCssForms)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    const auto mode = [&](const char *name) { return argc > 1 && qstrcmp(argv[1], name) == 0; };
    if (mode("--first-frame"))
        return firstFrameChild(argc, argv);
    if (mode("--startup-steps"))
        return startupStepsChild(1, argv, false);
    if (mode("--startup-steps-warm"))
        return startupStepsChild(1, argv, true);
    if (mode("--sweep") && argc > 2)
        return sweepChild(1, argv, std::atoi(argv[2]), SweepPause::Real);
    if (mode("--sweep-paint-after") && argc > 2)
        return sweepChild(1, argv, std::atoi(argv[2]), SweepPause::PaintAfter);
    if (mode("--sweep-zero") && argc > 2)
        return sweepChild(1, argv, std::atoi(argv[2]), SweepPause::Zero);
    if (mode("--pick-moves") && argc > 2)
        return pickMovesChild(1, argv, std::atoi(argv[2]));
    if (mode("--captured-pick-moves") && argc > 2)
        return capturedPickMovesChild(1, argv, std::atoi(argv[2]));
    if (mode("--log"))
        return logChild(1, argv);
    if (mode("--bare") && argc > 2)
        return bareChild(std::atoi(argv[2]), false);
    if (mode("--bare-default-slack") && argc > 2)
        return bareChild(std::atoi(argv[2]), true);
    if (mode("--capture-child") && argc > 3) {
        const CaptureLayout *layout = captureLayoutNamed(argv[2]);
        return layout ? captureChild(1, argv, *layout, std::atoi(argv[3])) : 2;
    }

    std::vector<char *> args(argv, argv + argc);
    std::string onlyWholeSweep = "--benchmark_filter=^BM_WholeSweep/";
    if (const auto whole = std::ranges::find_if(args, [](const char *a) { return qstrcmp(a, "--whole-sweep") == 0; });
        whole != args.end()) {
        *whole = onlyWholeSweep.data();
        benchmark::RegisterBenchmark("BM_WholeSweep", BM_WholeSweep)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    }
    std::string onlyCapture = "--benchmark_filter=^BM_CaptureOutputs/";
    if (const auto capture
        = std::ranges::find_if(args, [](const char *a) { return QByteArray(a).startsWith("--capture-layout="); });
        capture != args.end()) {
        const char *name = *capture + std::strlen("--capture-layout=");
        const CaptureLayout *layout = captureLayoutNamed(name);
        if (!layout) {
            std::fprintf(stderr, "tintovar_bench: no capture layout %s; the layouts:", name);
            for (const CaptureLayout &known : CaptureLayouts)
                std::fprintf(stderr, " %s", known.name);
            std::fputs("\n", stderr);
            return 2;
        }
        *capture = onlyCapture.data();
        benchmark::RegisterBenchmark(
            (std::string("BM_CaptureOutputs/") + layout->name).c_str(), BM_CaptureOutputs, layout)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    std::string onlyCapturedPick = "--benchmark_filter=^BM_CapturedPickMove/";
    if (const auto picks = std::ranges::find_if(args, [](const char *a) { return qstrcmp(a, "--captured-pick") == 0; });
        picks != args.end()) {
        *picks = onlyCapturedPick.data();
        // The output scale in tenths.
        benchmark::RegisterBenchmark("BM_CapturedPickMove", BM_CapturedPickMove)
            ->Arg(20)
            ->Arg(15)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    int count = static_cast<int>(args.size());

    QApplication app(count, args.data());
    benchmark::AddCustomContext("platform", QGuiApplication::platformName().toStdString());
    benchmark::AddCustomContext("drawing",
        qEnvironmentVariable("QT_XCB_NO_MITSHM") == QLatin1String("1") ? "through the socket (QT_XCB_NO_MITSHM=1)"
                                                                       : "as Qt chooses");
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theForm.reset();
    thePlatform.reset();
    return 0;
}
