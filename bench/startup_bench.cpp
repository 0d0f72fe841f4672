// Start-up: from process start to the first frame of the first scene window
// on screen, against a minimal Qt program (bench/peers/startup_peer.cpp: a
// QMainWindow with one QOpenGLWidget clearing 278 x 242) in the same run.
// Both are started as child processes and watched from outside, the same way:
// the clock runs from just before the process is spawned until the X server
// answers a GetImage of one of the process's windows with the frame's pixels
// (the scene's lit sphere; the peer's clear colour). The two alternate, and
// which goes first alternates too.
//
// POLYVIEW runs in the current folder, which should hold earth.bmp (start-up
// then also decodes and uploads the texture, as it does for a user).
//
// Counters: ours_ms and peer_ms per start, ratio = ours / peer (goal: at most
// 1.3), ours_rss_mib and peer_rss_mib (resident memory at the first frame),
// ours_cpu_ms and peer_cpu_ms (CPU time of the process up to its first frame:
// on a loaded machine wall time grows, CPU time much less), load (the
// machine's one-minute load average over the runs).
// Run under a display.
#include <benchmark/benchmark.h>

#include "startup_screen.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 278;
constexpr int kHeight = 242;

struct StartUp {
    double ms = 0.0;
    double rssMiB = 0.0;
    double cpuMs = 0.0;
    bool shown = false;
};

StartUp TimeStartUp(::Display* display, const char* program,
                    const bench::ScreenWatcher::Predicate& shows) {
    bench::ScreenWatcher watcher(display);
    StartUp result;
    const auto start = Clock::now();
    bench::ChildProcess child(program);
    result.shown = child.pid() > 0 && watcher.WaitUntilShown(child, kWidth, kHeight, shows);
    result.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    result.rssMiB = static_cast<double>(bench::ProcStatusKiB(child.pid(), "VmRSS")) / 1024.0;
    result.cpuMs = child.pid() > 0 ? bench::ProcessCpuMs(child.pid()) : 0.0;
    child.End();
    XSync(display, False);
    return result;
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    // One start of each first, so both find their libraries in the page cache.
    TimeStartUp(display, POLYVIEW_PROGRAM, bench::ShowsScene);
    TimeStartUp(display, STARTUP_PEER_PROGRAM, bench::ShowsPeerClear);

    double ours = 0.0, peer = 0.0, oursRss = 0.0, peerRss = 0.0, oursCpu = 0.0, peerCpu = 0.0;
    double load = 0.0;
    long round = 0;
    for (auto _ : state) {
        StartUp o, p;
        if (round++ % 2 == 0) {
            o = TimeStartUp(display, POLYVIEW_PROGRAM, bench::ShowsScene);
            p = TimeStartUp(display, STARTUP_PEER_PROGRAM, bench::ShowsPeerClear);
        } else {
            p = TimeStartUp(display, STARTUP_PEER_PROGRAM, bench::ShowsPeerClear);
            o = TimeStartUp(display, POLYVIEW_PROGRAM, bench::ShowsScene);
        }
        if (!o.shown || !p.shown) {
            state.SkipWithError(!o.shown ? "POLYVIEW showed no scene within 30 s"
                                         : "the peer showed no frame within 30 s");
            break;
        }
        state.SetIterationTime(o.ms / 1000.0);
        ours += o.ms;
        peer += p.ms;
        oursRss += o.rssMiB;
        peerRss += p.rssMiB;
        oursCpu += o.cpuMs;
        peerCpu += p.cpuMs;
        load += bench::LoadAverage();
    }
    XCloseDisplay(display);
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / n;
    state.counters["peer_ms"] = peer / n;
    state.counters["ratio"] = ours / peer;
    state.counters["ours_rss_mib"] = oursRss / n;
    state.counters["peer_rss_mib"] = peerRss / n;
    state.counters["ours_cpu_ms"] = oursCpu / n;
    state.counters["peer_cpu_ms"] = peerCpu / n;
    state.counters["cpu_ratio"] = oursCpu / peerCpu;
    state.counters["load"] = load / n;
}
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

BENCHMARK_MAIN();
