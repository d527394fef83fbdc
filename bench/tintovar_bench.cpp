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
//   BM_SweepProjected       a second full sweep whose first stretch takes the
//                           real 10 ms pause; the full sweep's wall time is
//                           projected from it (see below) against its floor of
//                           448 × 226 × 10 ms
//   BM_Memory               peak and current resident size before and after
//                           the two sweeps, and the growth per log line
//   BM_FirstFrame           a new process, from its start to its window's
//                           first frame
//
// Run it through ./scripts/bench.

#include "app/startup.h"
#include "app/tform1.h"
#include "widgets/fields.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <numeric>
#include <span>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int PixelCount = 448 * 226;
constexpr double FloorSeconds = PixelCount * 0.010;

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

// The timing of one sweep: when each pixel's pause began and ended.
struct SweepTimes
{
    std::vector<double> work; // µs: all of a pixel's work but the pause
    std::vector<double> pause; // µs
    double totalSeconds = 0;
};

// Runs a full sweep on the form; the first `realPauses` pixels take the
// program's own 10 ms pause, the rest none.
SweepTimes sweep(TForm1 *form, int realPauses)
{
    SweepTimes times;
    times.work.reserve(PixelCount);
    times.pause.reserve(PixelCount);
    Clock::time_point last = Clock::now();
    const Clock::time_point start = last;
    form->setSweepPause([&] {
        const Clock::time_point begin = Clock::now();
        if (static_cast<int>(times.work.size()) < realPauses)
            Handlers::PauseTenMilliseconds();
        const Clock::time_point end = Clock::now();
        times.work.push_back(std::chrono::duration<double, std::micro>(begin - last).count());
        times.pause.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
        last = end;
    });
    form->Button1Click();
    times.totalSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    form->setSweepPause(Handlers::PauseTenMilliseconds);
    QCoreApplication::processEvents();
    return times;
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
    const auto &work = zeroPauseSweep.work;
    const std::size_t tenth = work.size() / 10;
    const double first = median(slice(work, 0, tenth));
    const double last = median(slice(work, work.size() - tenth, work.size()));
    state.counters["pixels"] = static_cast<double>(work.size());
    state.counters["work_us_median"] = median(work);
    state.counters["first10pc_us"] = first;
    state.counters["last10pc_us"] = last;
    state.counters["last_to_first"] = last / first;
}

void BM_SweepProjected(benchmark::State &state)
{
    TForm1 *form = shownForm();
    const int stretch = static_cast<int>(state.range(0));
    if (zeroPauseSweep.work.size() != static_cast<std::size_t>(PixelCount)) // run on its own
        zeroPauseSweep = sweep(form, 0);
    SweepTimes times;
    for (auto _ : state) {
        times = sweep(form, stretch);
        memory.peakAfterTwo = statusMiB("VmHWM");
        memory.rssAfterTwo = statusMiB("VmRSS");
        state.SetIterationTime(times.totalSeconds);
    }
    // The stretch shows what a real pause lasts and what the work of a pixel
    // costs right after one (caches gone cold while sleeping), against the
    // same pixels' work in the zero-pause sweep. The projection takes every
    // pixel's zero-pause work, adds that cold-cache penalty per pixel, and the
    // stretch's mean pause for every pixel.
    // The mean of the stretch's first pixels, read in place.
    const auto mean = [stretch = static_cast<std::size_t>(stretch)](const std::vector<double> &v) {
        const auto first = std::span(v).first(std::min(stretch, v.size()));
        return first.empty() ? 0.0
                             : std::accumulate(first.begin(), first.end(), 0.0) / static_cast<double>(first.size());
    };
    const double pause = mean(times.pause);
    const double warm = mean(zeroPauseSweep.work);
    const double cold = mean(times.work);
    const double workAll = std::accumulate(zeroPauseSweep.work.begin(), zeroPauseSweep.work.end(), 0.0);
    const double projected = (workAll + PixelCount * ((cold - warm) + pause)) / 1e6;
    // The rest of this second sweep ran at zero pause with the log already
    // over 100,000 lines long: it shows whether appending slows as it grows.
    state.counters["second_sweep_rest_work_us_median"]
        = median(slice(times.work, static_cast<std::size_t>(stretch), times.work.size()));
    state.counters["stretch_pixels"] = stretch;
    state.counters["pause_us_mean"] = pause;
    state.counters["pause_us_median"] = median(slice(times.pause, 0, static_cast<std::size_t>(stretch)));
    state.counters["work_us_after_pause"] = cold;
    state.counters["work_us_warm"] = warm;
    state.counters["projected_s"] = projected;
    state.counters["to_floor"] = projected / FloorSeconds;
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
BENCHMARK(BM_SweepWork)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_SweepProjected)->Arg(1500)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Memory)->Iterations(1)->UseManualTime();
BENCHMARK(BM_FirstFrame)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--first-frame") == 0)
        return firstFrame(argc, argv);

    PrepareApplication(); // as the program does
    QApplication app(argc, argv);
    benchmark::AddCustomContext("platform", QGuiApplication::platformName().toStdString());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theForm.reset();
    return 0;
}
