// The paint round trip of a TRenderPort (Repaint: make current, an OnPaint
// that clears and draws a lit sphere, swap, release) against a QOpenGLWidget
// drawing the same frame at the same size (278 x 242), measured side by side
// in one run.
//
// A frame counts as done when the X server shows it: each frame clears to a
// colour other than the last one, and the clock runs until a pixel read from
// the server has that colour (events are processed while waiting, since Qt
// presents its widget's frame from its event loop). Both sides pay the same
// read. Counters: panel_us and widget_us per frame, ratio = panel / widget
// (goal: at most 0.45). Run under a display (scripts/with-display.sh).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QWindow>
#include <chrono>
#include <functional>

#include "classlib/Forms.h"
#include "platform/platform.h"
#include "renderport/RenderPort.h"
#include "renderport_test_peer.h"
#include "side_by_side.h"
#include "sphere_sides.h"

// Last: Xlib's macros would clash with the toolkit's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using Peer = TRenderPortTestPeer;

namespace {

using namespace paintbench;

// The X window that shows what the panel draws: its drawing surface, a child
// window of the surface's own visual inside the panel's window.
::Window DrawnWindow(::Display* display, ::Window panelWindow) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ::Window drawn = panelWindow;
    if (XQueryTree(display, panelWindow, &root, &parent, &children, &count) && count > 0)
        for (unsigned i = 0; i < count; ++i)
            if (platform::SurfaceOwner(children[i]) == panelWindow) drawn = children[i];
    if (children != nullptr) XFree(children);
    return drawn;
}

// Whether the server shows red at the top-left pixel of `window`: one request
// and its answer.
bool ShowsRed(::Display* display, ::Window window) {
    XImage* image = XGetImage(display, window, 0, 0, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    const unsigned long redMask = image->red_mask;
    XDestroyImage(image);
    return (pixel & redMask) > redMask / 2;
}

// Draws frame `frame` with `draw` and waits until `window` shows it.
void RoundTrip(::Display* display, ::Window window, long frame, const std::function<void()>& draw) {
    draw();
    const bool red = RedOf(frame) > 0.5f;
    for (int tries = 0; tries < 10000; ++tries) {
        if (ShowsRed(display, window) == red) return;
        QCoreApplication::processEvents();
    }
}

using Clock = std::chrono::steady_clock;

void BM_PanelPaintAgainstQOpenGLWidget(benchmark::State& state) {
    SpherePanel sides;
    QWidget& panelWindow = sides.window;
    TRenderPort* panel = sides.panel;
    long& panelFrame = sides.frame;
    panelWindow.move(0, 0);
    panelWindow.show();

    SphereWidget widget;
    widget.resize(kWidth, kHeight);
    widget.move(kWidth + 20, 0);
    widget.show();
    auto* display = static_cast<::Display*>(platform::Display());
    if (!WaitExposed(panelWindow) || !WaitExposed(widget) ||
        Peer::RenderContext(*panel) == nullptr || display == nullptr) {
        state.SkipWithError("no OpenGL window on this display");
        return;
    }
    const ::Window panelShows = DrawnWindow(display, panel->Handle());
    const ::Window widgetShows = widget.winId();
    auto paintPanel = [&] { panel->Repaint(); };
    auto paintWidget = [&] { widget.repaint(); };
    for (int i = 0; i < 20; ++i) {
        ++panelFrame;
        ++widget.frame;
        RoundTrip(display, panelShows, panelFrame, paintPanel);
        RoundTrip(display, widgetShows, widget.frame, paintWidget);
    }

    bench::SideBySide times;
    for (auto _ : state) {
        ++panelFrame;
        ++widget.frame;
        const auto t0 = bench::Now();
        RoundTrip(display, panelShows, panelFrame, paintPanel);
        const auto t1 = bench::Now();
        RoundTrip(display, widgetShows, widget.frame, paintWidget);
        const auto t2 = bench::Now();
        times.Add(state, t0, t1, t2);
    }
    times.Report<std::micro>(state, "panel_us", "widget_us");
}
BENCHMARK(BM_PanelPaintAgainstQOpenGLWidget)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
