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
// Model a 2-core machine with `taskset -c 0,1` and LP_NUM_THREADS=2 (and the
// X server on the same cores). Run under a display.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QEventLoop>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "many_windows_scene.h"
#include "side_by_side.h"

namespace {

using bench::Clock;

constexpr int kMeasureMs = 4000;
constexpr int kWarmUpMs = 1000;
constexpr double kTickSeconds = 0.1;
constexpr double kLateSeconds = 0.15;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto s = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

// The local X server's process, from the lock file of the display number
// DISPLAY names; 0 when unknown (a remote or forwarded display).
pid_t XServerPid() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] != ':') return 0;
    const int number = std::atoi(display + 1);
    std::ifstream lock("/tmp/.X" + std::to_string(number) + "-lock");
    long pid = 0;
    lock >> pid;
    return static_cast<pid_t>(pid);
}

// CPU seconds a process has used (user and system), or -1.
double ProcessCpuSeconds(pid_t pid) {
    if (pid <= 0) return -1.0;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return -1.0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void BM_ManyWindows(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const pid_t server = XServerPid();
    for (auto _ : state) {
        bench::SceneHost host;
        for (int i = 0; i < count; ++i) host.Open();
        const int overlapped = host.LayOut();
        if (!host.ShowAndWaitForFrames(60000)) {
            state.SkipWithError("not every scene window drew on this display");
            return;
        }
        bench::RunEventsFor(kWarmUpMs);

        for (auto& w : host.windows()) {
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
        for (auto& w : host.windows()) w->recordTicks = false;

        const double wall = Seconds(end - start);
        const double due = wall / kTickSeconds;
        double fpsMin = 1e9, fpsSum = 0.0, onTimeSum = 0.0;
        long frames = 0;
        for (auto& w : host.windows()) {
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
        state.counters["panel_w"] = host.windows().front()->form->RenderPort1->Width();
        state.counters["panel_h"] = host.windows().front()->form->RenderPort1->Height();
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
