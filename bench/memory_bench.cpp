// Resident memory: of the program's forms with one scene window, and what
// each further scene window adds; then, for the parts a window is made of,
// what one more bare panel with just a context, with the scene's two fonts,
// or with the scene's earth texture adds.
//
// Every measurement runs in a fresh process (this program started again with
// --probe=...), so that what one measurement leaves in the heap does not
// colour the next. Resident memory is VmRSS after the windows have drawn and
// the event loop has settled; "trimmed" figures are taken after malloc_trim,
// which hands back to the system the heap the C library keeps free for later
// allocations.
//
// Counters, in MiB:
//   BM_SceneWindows: one_window, per_window (each of the further windows, on
//     average), per_window_trimmed, goal (8 MiB), and the same for the floor
//     beside them: floor_one_window, floor_per_window, floor_per_window_trimmed
//   BM_PanelParts/<part>: per_panel, per_panel_trimmed for part context (a
//     panel with the scene's pixel format, no fonts), fonts (also the scene's
//     outline and bitmap fonts), text (the fonts, and both texts drawn as the
//     scene draws them), text_coarser (the same with the outline text flattened
//     to 0.005 em), texture (a context and the earth texture uploaded as the
//     scene does)
// Run under a display, in a folder that holds earth.bmp. Run by hand,
// `memory_bench --probe=windows` also tells on stderr which mappings grew and
// how much of the growth the C library's allocator holds in use.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <GL/gl.h>

#include <QFont>
#include <QVariant>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "many_windows_scene.h"
#include "process_usage.h"
#include "renderport_test_peer.h"
#include "side_by_side.h"
#include "startup_screen.h"

using namespace cls;

using Peer = TRenderPortTestPeer;

namespace {

constexpr int kFurtherWindows = 6;
constexpr int kPanels = 6;
constexpr double kGoalMiB = 8.0;

double TrimmedRssMiB() {
    malloc_trim(0);
    return bench::ResidentMiB();
}

void Print(const char* key, double value) { std::printf("%s %.3f\n", key, value); }

// Resident KiB by mapping (the file mapped, [heap], [stack], or anon).
std::map<std::string, long> ResidentByMapping() {
    std::map<std::string, long> kib;
    std::ifstream in("/proc/self/smaps");
    std::string line, name;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 17) {
            std::istringstream fields(line);
            std::string range, perms, offset, device, inode;
            fields >> range >> perms >> offset >> device >> inode;
            // A mapping without a path leaves the line read; its name is not the last one's.
            name.clear();
            std::getline(fields >> std::ws, name);
            if (name.empty()) name = "anon";
            name += " " + perms;
        } else if (line.rfind("Rss:", 0) == 0) {
            kib[name] += std::stol(line.substr(4));
        }
    }
    return kib;
}

// For reading by hand: the mappings whose resident size changed by more than
// 256 KiB per window between two snapshots, on stderr.
void ReportGrowth(const std::map<std::string, long>& before,
                  const std::map<std::string, long>& after, int windows) {
    for (const auto& [name, kib] : after) {
        const auto it = before.find(name);
        const long grew = kib - (it == before.end() ? 0 : it->second);
        if (std::labs(grew) > 256L * windows)
            std::fprintf(stderr, "grew %8.2f MiB/window  %s\n", grew / 1024.0 / windows,
                         name.c_str());
    }
}

// ---------------------------------------------------------------- the probes

int ProbeSceneWindows() {
    bench::SceneHost host;
    host.Open();
    host.LayOut();
    if (!host.ShowAndWaitForFrames()) return 1;
    bench::RunEventsFor(500);
    const double one = bench::ResidentMiB();
    const double oneTrimmed = TrimmedRssMiB();
    const auto mappingsBefore = ResidentByMapping();
    const struct mallinfo2 heapBefore = mallinfo2();
    for (int i = 0; i < kFurtherWindows; ++i) {
        if (host.Open().form == nullptr) return 1;
        host.LayOut();
        if (!host.WaitForFrames()) return 1;
    }
    bench::RunEventsFor(500);
    const double all = bench::ResidentMiB();
    const double allTrimmed = TrimmedRssMiB();
    ReportGrowth(mappingsBefore, ResidentByMapping(), kFurtherWindows);
    const struct mallinfo2 heapAfter = mallinfo2();
    const auto perWindow = [](std::size_t after, std::size_t before) {
        return (static_cast<double>(after) - static_cast<double>(before)) / 1048576.0 /
               kFurtherWindows;
    };
    std::fprintf(stderr, "malloc in use %+.2f MiB/window, free in heap %+.2f, mmapped %+.2f\n",
                 perWindow(heapAfter.uordblks, heapBefore.uordblks),
                 perWindow(heapAfter.fordblks, heapBefore.fordblks),
                 perWindow(heapAfter.hblkhd, heapBefore.hblkhd));
    Print("one_window", one);
    Print("per_window", (all - one) / kFurtherWindows);
    Print("per_window_trimmed", (allTrimmed - oneTrimmed) / kFurtherWindows);
    return 0;
}

// A bare panel set up as the scene's form sets up its panel, with only the part asked for.
std::unique_ptr<QWidget> MakePanel(const std::string& part, long& paints, int index) {
    auto window = std::make_unique<QWidget>();
    window->resize(278, 242);
    window->move(20 * index, 20 * index);
    auto* panel = new TRenderPort(window.get());
    panel->setGeometry(0, 0, 278, 242);
    panel->setProperty("PFDFlags", 265);
    const bool fonts = part == "fonts" || part == "text" || part == "text_coarser";
    // What-if: the outline text flattened to 0.005 em instead of one font unit.
    if (part == "text_coarser") panel->setProperty("Font3D_MaxDeviation", 0.005);
    panel->setProperty("Font3D_Enabled", fonts);
    panel->setProperty("Font2D_Enabled", fonts);
    QFont outline("Brush Script MT");
    outline.setPointSize(7);
    outline.setItalic(true);
    panel->setProperty("Font3D_Type", outline);
    panel->setProperty("Font3D_Extrustion", 0.1);
    QFont bitmap("Bodoni Bd BT");
    bitmap.setPointSize(10);
    panel->setProperty("Font2D_Type", bitmap);
    // The fonts are built only for a panel with an OnInit, as the scene's has.
    panel->OnInit = [](TObject*) {};
    if (part == "texture") {
        panel->OnInit = [panel](TObject*) {
            if (BMPTexture* texture = panel->LoadBMPTexture("earth.bmp", true)) {
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexImage2D(GL_TEXTURE_2D, 0, texture->Components, texture->Width, texture->Height,
                             0, static_cast<GLenum>(texture->Format),
                             static_cast<GLenum>(texture->Type), texture->Data);
                DestroyBMPTexture(texture);
            }
        };
    }
    const bool drawText = part == "text" || part == "text_coarser";
    panel->OnPaint = [&paints, panel, drawText](TObject*) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (drawText) {
            // As the scene draws its texts: the outline text lit, the raster text unlit.
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_LIGHTING);
            glEnable(GL_LIGHT0);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glFrustum(-0.5, 0.5, -0.4, 0.4, 1.0, 20.0);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glTranslated(-2.0, 0.0, -4.0);
            glRotatef(30.0f, 0.0f, 1.0f, 0.0f);
            panel->Draw3DText("POLYVIEW");
            glDisable(GL_LIGHTING);
            glLoadIdentity();
            glRasterPos3d(-0.4, 0.3, -1.5);
            panel->Draw2DText("Raster Text");
        }
        ++paints;
    };
    window->show();
    return window;
}

int ProbePanelParts(const std::string& part) {
    std::vector<std::unique_ptr<QWidget>> windows;
    std::vector<std::unique_ptr<long>> paints;
    const auto add = [&] {
        paints.push_back(std::make_unique<long>(0));
        long& count = *paints.back();
        windows.push_back(MakePanel(part, count, static_cast<int>(windows.size())));
        return bench::RunEventsUntil([&] { return count > 0; }, 20000);
    };
    if (!add()) return 1;
    bench::RunEventsFor(300);
    const double one = bench::ResidentMiB();
    const double oneTrimmed = TrimmedRssMiB();
    for (int i = 1; i < kPanels; ++i)
        if (!add()) return 1;
    bench::RunEventsFor(300);
    const double all = bench::ResidentMiB();
    const double allTrimmed = TrimmedRssMiB();
    if (part != "context" && part != "texture") {
        // Each panel's first child is its TRenderPort.
        int built = 0;
        for (auto& w : windows)
            if (auto* panel = w->findChild<TRenderPort*>())
                built += Peer::Font3D(*panel) != nullptr && Peer::Font2D(*panel) != nullptr;
        Print("fonts_built", built);
    }
    Print("per_panel", (all - one) / (kPanels - 1));
    Print("per_panel_trimmed", (allTrimmed - oneTrimmed) / (kPanels - 1));
    return 0;
}

// ----------------------------------------------------------- the benchmarks

// The command that runs this program with `--probe=<probe>`; empty when this
// program cannot be found.
std::string ProbeCommand(const std::string& probe) {
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return {};
    return std::string("'") + self + "' --probe=" + probe + " 2>/dev/null";
}

// A process run once an iteration: its "key value" lines become the counters
// <prefix><key>. A run that is not required may fail: the counter
// <prefix>failed says so and the other runs' figures stand.
struct ProbeRun {
    std::string prefix;
    std::string command;
    bool required = true;
};

// Runs each command once an iteration and sets each counter to its mean over
// the iterations that gave it.
void ReportRuns(benchmark::State& state, const std::vector<ProbeRun>& runs) {
    std::map<std::string, double> sums;
    std::map<std::string, int> counts;  // iterations that gave each counter
    for (auto _ : state) {
        for (const auto& run : runs) {
            std::map<std::string, double> values;
            if (run.command.empty() || !bench::RunForValues(run.command, values)) {
                if (!run.required) {
                    values = {{"failed", 1.0}};
                } else {
                    state.SkipWithError("a probe process failed");
                    return;
                }
            }
            for (const auto& [key, value] : values) {
                sums[run.prefix + key] += value;
                ++counts[run.prefix + key];
            }
        }
    }
    for (const auto& [key, sum] : sums) state.counters[key] = sum / counts[key];
}

// Beside the scene windows, their floor in the same iteration: the bare
// program peers/many_windows_floor.cpp (Xlib and GLX, no toolkit) with one
// window of the panel's size and then as many further ones, each a context
// of its own sharing the same display lists and texture: floor_one_window,
// floor_per_window, floor_per_window_trimmed (floor_failed: it could not be
// measured, and ours stands alone). lp_threads: the software
// rasteriser's threads asked for (LP_NUM_THREADS; 0: the driver's default).
void BM_SceneWindows(benchmark::State& state) {
    // The floor says on stderr, into this program's log, why it failed.
    ReportRuns(state, {{"", ProbeCommand("windows")},
                       {"floor_",
                        std::string("'") + MANY_WINDOWS_FLOOR_PROGRAM +
                            "' --memory=" + std::to_string(kFurtherWindows),
                        false}});
    state.counters["goal"] = kGoalMiB;
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.counters["lp_threads"] = threads != nullptr ? std::atoi(threads) : 0;
    bench::RecordConditions(state);
}
BENCHMARK(BM_SceneWindows)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PanelParts(benchmark::State& state, const char* part) {
    ReportRuns(state, {{"", ProbeCommand(part)}});
}
BENCHMARK_CAPTURE(BM_PanelParts, context, "context")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PanelParts, fonts, "fonts")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PanelParts, text, "text")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PanelParts, text_coarser, "text_coarser")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PanelParts, texture, "texture")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--probe=", 8) != 0) continue;
        const std::string probe = argv[i] + 8;
        TApplication app(argc, argv);
        return probe == "windows" ? ProbeSceneWindows() : ProbePanelParts(probe);
    }
    // The build the figures come from: the goal is for a Release build.
    benchmark::AddCustomContext("build_type", BENCH_BUILD_TYPE);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
