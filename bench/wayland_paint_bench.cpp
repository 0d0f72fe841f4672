// The paint round trip on Wayland: a TRenderPort (the EGL binding draws
// offscreen and the panel paints the finished frame) against a QOpenGLWidget
// drawing the same lit sphere at the same size (278 x 242) on the same compositor,
// side by side in one run. Both take the same approach, so the goal is a
// ratio of at most 1.0.
//
// A frame counts as done when it has been handed to the compositor: the
// widget's repaint has returned and the connection's requests are flushed
// and answered (a display round trip). Counters: panel_us and widget_us per
// frame, ratio = panel / widget. Run under a Wayland compositor
// (scripts/own-wayland.sh); elsewhere the benchmark reports an error.
#include <benchmark/benchmark.h>

#include <QtGui/qguiapplication_platform.h>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QWindow>
#include <chrono>
#include <functional>

#include "platform/platform.h"
#include "renderport/RenderPort.h"
#include "renderport_test_peer.h"
#include "side_by_side.h"
#include "sphere_sides.h"

using Peer = TRenderPortTestPeer;

namespace {

using namespace paintbench;

// Paints with `paint`, then lets the compositor take the frame: the events
// the paint caused are handled and the connection is synchronised.
void RoundTrip(const std::function<void()>& paint) {
    paint();
    QCoreApplication::processEvents();
    QGuiApplication::sync();
}

using Clock = std::chrono::steady_clock;

void BM_PanelPaintAgainstQOpenGLWidgetOnWayland(benchmark::State& state) {
    if (QGuiApplication::platformName() != "wayland" || !platform::HostPaintsFrames()) {
        state.SkipWithError("not on Wayland");
        return;
    }
    SpherePanel sides;
    QWidget& panelWindow = sides.window;
    TRenderPort* panel = sides.panel;
    long& panelFrame = sides.frame;
    panelWindow.show();
    SphereWidget widget;
    widget.resize(kWidth, kHeight);
    widget.show();
    if (!WaitExposed(panelWindow) || !WaitExposed(widget) ||
        Peer::RenderContext(*panel) == nullptr) {
        state.SkipWithError("no OpenGL window on this compositor");
        return;
    }
    auto paintPanel = [&] { panel->Repaint(); };
    auto paintWidget = [&] { widget.repaint(); };
    for (int i = 0; i < 20; ++i) {
        ++panelFrame;
        ++widget.frame;
        RoundTrip(paintPanel);
        RoundTrip(paintWidget);
    }
    bench::SideBySide times;
    for (auto _ : state) {
        ++panelFrame;
        ++widget.frame;
        const auto t0 = bench::Now();
        RoundTrip(paintPanel);
        const auto t1 = bench::Now();
        RoundTrip(paintWidget);
        const auto t2 = bench::Now();
        times.Add(state, t0, t1, t2);
    }
    times.Report<std::micro>(state, "panel_us", "widget_us");
}
BENCHMARK(BM_PanelPaintAgainstQOpenGLWidgetOnWayland)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
