// Start-up: from process start to the first frame of the first scene window
// on screen, against two peers in the same run:
// - the scene peer (bench/peers/startup_scene_peer.cpp), which shows the same
//   frame and scene with stock parts (QOpenGLWidget, QImage, FTGL), given
//   the font files the program's own lookup picks for the scene's fonts;
// - the minimal peer (bench/peers/startup_peer.cpp: a QMainWindow with one
//   QOpenGLWidget clearing 278 x 242), the least a Qt program does to show
//   OpenGL.
// All are started as child processes and watched from outside, the same way:
// the clock runs from just before the process is spawned until the X server
// answers a GetImage of one of the process's windows with the frame's pixels
// (the scene's lit sphere; the minimal peer's clear colour). Ours and the
// peer alternate, and which goes first alternates too.
//
// The programs run in the current folder, which should hold earth.bmp
// (start-up then also decodes and uploads the texture, as it does for a user).
//
// Counters: ours_ms and peer_ms per start, ratio = ours / peer (goal against
// the scene peer: at most 1.0), ours_rss_mib and peer_rss_mib (resident
// memory at the first frame), ours_cpu_ms and peer_cpu_ms (CPU time of the
// process up to its first frame: on a loaded machine wall time grows, CPU
// time much less), cpu_ratio, load (the machine's one-minute load average
// over the runs) and cores.
// Run under a display.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "glyphs/font_lookup.h"
#include "side_by_side.h"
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

// A program to start, the size of the window that shows its frame and what
// that frame looks like.
struct Program {
    std::string path;
    std::vector<std::string> args;
    int width = kWidth, height = kHeight;
    bench::ScreenWatcher::Predicate shows;
};

StartUp TimeStartUp(::Display* display, const Program& program) {
    bench::ScreenWatcher watcher(display);
    StartUp result;
    const auto start = Clock::now();
    bench::ChildProcess child(program.path, program.args);
    result.shown = child.pid() > 0 &&
                   watcher.WaitUntilShown(child, program.width, program.height, program.shows);
    result.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    result.rssMiB = static_cast<double>(bench::ProcStatusKiB(child.pid(), "VmRSS")) / 1024.0;
    result.cpuMs = child.pid() > 0 ? bench::ProcessCpuMs(child.pid()) : 0.0;
    child.End();
    XSync(display, False);
    return result;
}

// The font file the glyph engine picks for a face, as the scene's panel asks.
std::string FontFile(const char* face, winapi::LONG height, winapi::LONG weight, bool italic) {
    winapi::LOGFONTA font{};
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face);
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic ? 1 : 0;
    return glyphs::LookupFont(font).file;
}

using namespace winapi;

const Program kOurs{POLYVIEW_PROGRAM, {}, kWidth, kHeight, bench::ShowsScene};

// The scene peer with the scene's fonts: the outline font "Brush Script MT"
// italic, the raster font "Bodoni Bd BT" at 10 points (13 pixels).
Program ScenePeer() {
    return {STARTUP_SCENE_PEER_PROGRAM,
            {FontFile("Brush Script MT", -9, FW_NORMAL, true),
             FontFile("Bodoni Bd BT", -13, FW_NORMAL, false), "13"},
            716,
            437,
            bench::ShowsAquaText};
}

const Program kMinimalPeer{STARTUP_PEER_PROGRAM, {}, kWidth, kHeight, bench::ShowsPeerClear};

void Race(benchmark::State& state, const Program& peerProgram) {
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    // One start of each first, so both find their libraries in the page cache.
    TimeStartUp(display, kOurs);
    TimeStartUp(display, peerProgram);

    double ours = 0.0, peer = 0.0, oursRss = 0.0, peerRss = 0.0, oursCpu = 0.0, peerCpu = 0.0;
    double load = 0.0;
    long round = 0;
    for (auto _ : state) {
        // A round where either showed nothing is run again, at most twice: on a
        // heavily loaded machine a start can miss the watch, and a run that
        // stops early has fewer iterations than the others, which Google
        // Benchmark cannot aggregate.
        StartUp o, p;
        for (int attempt = 0; attempt < 3 && !(o.shown && p.shown); ++attempt) {
            if (round++ % 2 == 0) {
                o = TimeStartUp(display, kOurs);
                p = TimeStartUp(display, peerProgram);
            } else {
                p = TimeStartUp(display, peerProgram);
                o = TimeStartUp(display, kOurs);
            }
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
    bench::RecordConditions(state);
    state.counters["load"] = load / n;
}

void BM_StartUpToFirstFrame(benchmark::State& state) { Race(state, ScenePeer()); }
void BM_StartUpAgainstMinimalPeer(benchmark::State& state) { Race(state, kMinimalPeer); }
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_StartUpAgainstMinimalPeer)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

}  // namespace

BENCHMARK_MAIN();
