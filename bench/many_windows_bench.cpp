// Many scene windows at once: 1, 8, 32, 48 and 64 windows of the program's own form
// open in its MDI frame, every one animating (its timer asks for 10 frames a
// second at the designed panel size, 278 x 242). The windows are laid side by
// side at their designed size as far as the screen allows, then overlap.
//
// Over a few seconds of the program's own event loop it counts, per window,
// the timer ticks that were drawn (each tick repaints at once), and the CPU
// time this process and the X server used. Counters:
//   fps_min, fps_mean   frames a second the worst window and the average one got
//   on_time             share of the ticks due (10 a second for each window)
//                       that were drawn no later than 150 ms after the one before
//   cpu_cores           CPU time of this process (all its threads, the software
//                       rasteriser's included) per second of wall time
//   x_cpu_cores         the same for the X server, when it runs on this machine
//   cpu_ms_per_frame    (process + server) CPU time per drawn frame
//   overlapped          windows that could not be laid out unobscured
//   load                the machine's load average over the last minute, read
//                       as the measurement ends: a loaded machine shows here
// With 64 windows, the floor beside them in the same iteration, once the
// scene windows are gone: the bare program peers/many_windows_floor.cpp (Xlib
// and GLX, no toolkit, the same frame from the same display lists in windows
// of the panel's size, on the same timer), run on this display and these
// cores with a context per window and with one context for all:
//   floor_fps_min       the worst window's frames a second of the better way
//   floor_each_fps_min, floor_one_fps_min   each way's, floor_one_context 1
//                       when one context for all was the better
//   floor_cpu_cores, floor_cpu_ms_per_frame the better way's CPU figures,
//   floor_swap_share    and the share of its wall time spent in swaps
//   floor_ratio         fps_min / floor_fps_min
//   floor_failed        1 when the floor program failed both ways
// Model a 2-core machine with `taskset -c 0,1` and LP_NUM_THREADS=2 (and the
// X server on the same cores). Run under a display.
#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "many_windows_scene.h"
#include "process_usage.h"
#include "side_by_side.h"

namespace {

using bench::Clock;
using bench::ProcessCpuSeconds;

constexpr int kMeasureMs = 4000;
constexpr int kWarmUpMs = 1000;
constexpr double kTickSeconds = 0.1;
constexpr double kLateSeconds = 0.15;
// From this many windows on, the floor program runs beside ours.
constexpr int kFloorWindows = 64;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The floor's figures for `count` windows in the mode `mode` ("" or
// "--one-context"), run here, on this display, pinned as this process is;
// empty when it failed.
std::map<std::string, double> RunFloor(int count, const char* mode) {
    std::map<std::string, double> values;
    // It says on stderr, into this program's log, why it failed.
    const std::string command = std::string("'") + MANY_WINDOWS_FLOOR_PROGRAM +
                                "' --windows=" + std::to_string(count) + " " + mode;
    if (!bench::RunForValues(command, values)) values.clear();
    return values;
}

void BM_ManyWindows(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const pid_t server = bench::XServerPid();
    for (auto _ : state) {
        auto host = std::make_unique<bench::SceneHost>();
        for (int i = 0; i < count; ++i) host->Open();
        const int overlapped = host->LayOut();
        if (!host->ShowAndWaitForFrames(60000)) {
            state.SkipWithError("not every scene window drew on this display");
            return;
        }
        bench::RunEventsFor(kWarmUpMs);

        for (auto& w : host->windows()) {
            w->ticks.clear();
            w->recordTicks = true;
        }
        const double cpu0 = ProcessCpuSeconds();
        const double xcpu0 = ProcessCpuSeconds(server);
        const auto start = Clock::now();
        QEventLoop loop;
        QTimer::singleShot(kMeasureMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        const auto end = Clock::now();
        const double cpu = ProcessCpuSeconds() - cpu0;
        const double xcpu = xcpu0 < 0 ? -1.0 : ProcessCpuSeconds(server) - xcpu0;
        for (auto& w : host->windows()) w->recordTicks = false;

        const double wall = Seconds(end - start);
        const double due = wall / kTickSeconds;
        double fpsMin = 1e9, fpsSum = 0.0, onTimeSum = 0.0;
        long frames = 0;
        for (auto& w : host->windows()) {
            const double fps = static_cast<double>(w->ticks.size()) / wall;
            fpsMin = std::min(fpsMin, fps);
            fpsSum += fps;
            frames += static_cast<long>(w->ticks.size());
            long onTime = 0;
            Clock::time_point last = start;
            for (const auto& t : w->ticks) {
                if (Seconds(t - last) <= kLateSeconds) ++onTime;
                last = t;
            }
            onTimeSum += std::min(1.0, static_cast<double>(onTime) / due);
        }
        const double n = static_cast<double>(count);
        state.SetIterationTime(wall);
        state.counters["fps_min"] = fpsMin;
        state.counters["fps_mean"] = fpsSum / n;
        state.counters["on_time"] = onTimeSum / n;
        state.counters["cpu_cores"] = cpu / wall;
        if (xcpu >= 0) state.counters["x_cpu_cores"] = xcpu / wall;
        state.counters["cpu_ms_per_frame"] =
            frames > 0 ? 1000.0 * (cpu + std::max(xcpu, 0.0)) / static_cast<double>(frames) : 0.0;
        state.counters["overlapped"] = overlapped;
        bench::RecordConditions(state);
        state.counters["panel_w"] = host->windows().front()->form->RenderPort1->Width();
        state.counters["panel_h"] = host->windows().front()->form->RenderPort1->Height();
        if (count < kFloorWindows) continue;

        // The floor, once the scene windows are gone: both of its ways, the
        // better one taken.
        host.reset();
        bench::RunEventsFor(200);
        const auto each = RunFloor(count, "");
        const auto one = RunFloor(count, "--one-context");
        // Without a floor, ours is still reported; the report says the floor failed.
        if (each.empty() && one.empty()) {
            state.counters["floor_failed"] = 1;
            continue;
        }
        const auto fps = [](const std::map<std::string, double>& v) {
            return v.empty() ? 0.0 : v.at("fps_min");
        };
        const auto& best = fps(one) > fps(each) ? one : each;
        state.counters["floor_fps_min"] = fps(best);
        state.counters["floor_each_fps_min"] = fps(each);
        state.counters["floor_one_fps_min"] = fps(one);
        state.counters["floor_one_context"] = &best == &one ? 1 : 0;
        state.counters["floor_cpu_cores"] = best.at("cpu_cores");
        state.counters["floor_cpu_ms_per_frame"] = best.at("cpu_ms_per_frame");
        state.counters["floor_swap_share"] = best.at("swap_share");
        state.counters["floor_ratio"] = fpsMin / fps(best);
    }
}
BENCHMARK(BM_ManyWindows)
    ->Arg(1)
    ->Arg(8)
    ->Arg(32)
    ->Arg(48)
    ->Arg(64)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
