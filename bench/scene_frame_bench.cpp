// One full frame of the default scene in a scene window of the program's own
// form: the panel's paint (context made current, the scene's OnPaint, swap,
// release) and the X server's answer to one request after it, so the frame is
// on screen when the clock stops. At the designed panel size (278 x 242) and
// at 1024 x 768. The animation timer is stopped; every frame draws the same
// picture. Two what-ifs at 278 x 242 show what the extruded text costs: the
// frame without it, and with it flattened to 0.005 em instead of one font unit.
//
// Counters, in microseconds per frame, show the cost of each step:
// current_us (making the context current), draw_us (the scene's OnPaint:
// issuing the drawing), swap_us (the swap, where the software rasteriser does
// its work and the image goes to the server, and the release), server_us (the
// round trip that waits for the server to have shown it); primitives is the
// number of primitives (triangles, lines, points, bitmaps excluded) one frame
// draws. surface_ok is 1 when the drawing surface had the panel's size before
// the run (0: it had to be brought to size first). Run under a display.
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <QMdiSubWindow>
#include <QTimer>
#include <chrono>
#include <vector>

#include "many_windows_scene.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "side_by_side.h"

// Last: Xlib's macros would clash with the toolkit's names.
#include <X11/Xlib.h>

using namespace cls;

namespace {

using bench::Clock;

double Micro(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Whether the server shows the panel's drawing surface at the panel's full size.
bool SurfaceHasPanelSize(TRenderPort& panel) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(panel.Width()) * panel.Height() * 4);
    return platform::ReadWindowPixels(panel.Handle(), panel.Width(), panel.Height(), rgba.data());
}

// Brings the scene window's panel to `width` x `height` by resizing its MDI
// window (and the frame, so the window fits in its client area).
bool SizePanel(bench::SceneHost& host, TChild& form, int width, int height) {
    TRenderPort& panel = *form.RenderPort1;
    QMdiSubWindow* window = form.MDIWindow();
    host.frame().move(0, 0);
    for (int attempt = 0; attempt < 5 && panel.size() != QSize(width, height); ++attempt) {
        const QSize grow(width - panel.Width(), height - panel.Height());
        const QSize windowSize = window->size() + grow;
        const QSize frameExtra = host.frame().size() - host.ClientArea().viewport()->size();
        host.frame().resize(windowSize + frameExtra + QSize(8, 8));
        bench::RunEventsFor(50);
        window->move(0, 0);
        window->resize(windowSize);
        bench::RunEventsFor(100);
    }
    return panel.size() == QSize(width, height);
}

// The scene as designed, or with its extruded text changed to show what the
// text costs: none at all, or flattened to 0.005 em instead of one font unit.
enum class Text { Designed, Omitted, Coarser };

void TimeSceneFrames(benchmark::State& state, Text text) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    bench::SceneHost host;
    bench::SceneWindow& scene = host.Open();
    // Without its outline font the panel draws no 3D text; the rest of the
    // frame is the same. The font is built when the window is made.
    if (scene.form != nullptr && text == Text::Omitted)
        scene.form->RenderPort1->SetFont3D_Enabled(false);
    if (scene.form != nullptr && text == Text::Coarser)
        scene.form->RenderPort1->SetFont3D_MaxDeviation(0.005f);
    if (scene.form == nullptr || !host.ShowAndWaitForFrames()) {
        state.SkipWithError("no scene window drew on this display");
        return;
    }
    TChild& form = *scene.form;
    form.Timer1->stop();
    if (!SizePanel(host, form, width, height)) {
        state.SkipWithError("the panel could not be brought to the asked size");
        return;
    }
    TRenderPort& panel = *form.RenderPort1;
    bench::RunEventsFor(200);
    const bool surfaceOk = SurfaceHasPanelSize(panel);
    if (!surfaceOk) {
        platform::SyncSurfaceSize(panel.Handle());
        if (!SurfaceHasPanelSize(panel)) {
            state.SkipWithError("the drawing surface does not follow the panel's size");
            return;
        }
    }

    auto* display = static_cast<::Display*>(platform::Display());
    Clock::time_point drawStart, drawEnd;
    TNotifyEvent paint = panel.OnPaint;
    const TNotifyEvent timedPaint = [&](TObject* Sender) {
        drawStart = Clock::now();
        paint(Sender);
        drawEnd = Clock::now();
    };
    for (int i = 0; i < 10; ++i) {  // warm the rasteriser's compiled state
        panel.Repaint();
        XSync(display, False);
    }
    // What one frame asks the rasteriser to draw.
    GLuint primitives = 0;
    panel.OnPaint = [&](TObject* Sender) {
        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        paint(Sender);
        glEndQuery(GL_PRIMITIVES_GENERATED);
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
        glDeleteQueries(1, &query);
    };
    panel.Repaint();
    panel.OnPaint = timedPaint;

    Clock::duration current{}, draw{}, swap{}, server{};
    std::chrono::nanoseconds cpu{};
    for (auto _ : state) {
        const bench::Stamp s0 = bench::Now();
        const auto t0 = s0.wall;
        panel.Repaint();
        const auto t1 = Clock::now();
        XSync(display, False);
        const bench::Stamp s2 = bench::Now();
        const auto t2 = s2.wall;
        cpu += s2.cpu - s0.cpu;
        current += drawStart - t0;
        draw += drawEnd - drawStart;
        swap += t1 - drawEnd;
        server += t2 - t1;
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    panel.OnPaint = paint;
    const double frames = static_cast<double>(state.iterations());
    state.counters["current_us"] = Micro(current) / frames;
    state.counters["draw_us"] = Micro(draw) / frames;
    state.counters["swap_us"] = Micro(swap) / frames;
    state.counters["server_us"] = Micro(server) / frames;
    state.counters["surface_ok"] = surfaceOk ? 1 : 0;
    state.counters["primitives"] = primitives;
    state.counters["cpu_us"] = Micro(cpu) / frames;
    bench::RecordConditions(state);
}

void BM_SceneFrame(benchmark::State& state) { TimeSceneFrames(state, Text::Designed); }
BENCHMARK(BM_SceneFrame)
    ->Args({278, 242})
    ->Args({1024, 768})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The same frame without the extruded text, and with a coarser one.
void BM_SceneFrameWithout3DText(benchmark::State& state) { TimeSceneFrames(state, Text::Omitted); }
BENCHMARK(BM_SceneFrameWithout3DText)
    ->Args({278, 242})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
void BM_SceneFrameCoarser3DText(benchmark::State& state) { TimeSceneFrames(state, Text::Coarser); }
BENCHMARK(BM_SceneFrameCoarser3DText)
    ->Args({278, 242})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
