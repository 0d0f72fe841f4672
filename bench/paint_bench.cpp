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
// (goal: at most 0.45).
//
// The floor beside them, in the same iterations: a bare GLX loop drawing the
// same frame into a plain window of its own (bind, draw, swap, release, the
// same wait), once on the toolkit's X connection, which the panel uses, and
// once on an X connection of its own: floor_qt_us, floor_own_us, the better
// of the two (better_floor_us, its CPU time better_floor_cpu and
// better_floor_vs_widget), floor_ratio = panel / the better floor (goal: at
// most 1.05) and qt_floor_ratio = panel / the floor on the same connection.
//
// The same round trip in an OpenGL 3.3 core context with 4 samples: a shaded
// torus drawn with Qt's GL classes, in a panel asking for that context
// against a QOpenGLWidget asking for the same QSurfaceFormat (goal: at most
// 0.6), with its floor in the same iterations: the same frame drawn by a
// context of the toolkit's own straight into a plain window (floor_us,
// floor_ratio = panel / floor, floor_vs_widget = floor / widget).
// Run under a display (scripts/with-display.sh).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <chrono>
#include <functional>

#include "classlib/Forms.h"
#include "mesh_sides.h"
#include "platform/platform.h"
#include "renderport/RenderPort.h"
#include "renderport_test_peer.h"
#include "side_by_side.h"
#include "sphere_sides.h"

// Last: Xlib's macros would clash with the toolkit's names.
#include <GL/glx.h>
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

// The floor: the least a GLX program does for the same frame, in a plain
// double-buffered window of its own on `display`, at (x, y).
class BareGlxLoop {
public:
    BareGlxLoop(::Display* display, int x, int y) : display_(display) {
        int attributes[] = {
            GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8,   GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE,
            8,        GLX_DEPTH_SIZE,   24,           None};
        XVisualInfo* visual = glXChooseVisual(display_, DefaultScreen(display_), attributes);
        if (visual == nullptr) return;
        const ::Window root = RootWindow(display_, visual->screen);
        XSetWindowAttributes a{};
        a.colormap = colormap_ = XCreateColormap(display_, root, visual->visual, AllocNone);
        a.override_redirect = True;  // placed where asked, beside the others
        window_ = XCreateWindow(display_, root, x, y, kWidth, kHeight, 0, visual->depth,
                                InputOutput, visual->visual, CWColormap | CWOverrideRedirect, &a);
        context_ = glXCreateContext(display_, visual, nullptr, True);
        XFree(visual);
        XMapWindow(display_, window_);
        XSync(display_, False);
    }
    ~BareGlxLoop() {
        if (context_) glXDestroyContext(display_, context_);
        if (window_) XDestroyWindow(display_, window_);
        if (colormap_) XFreeColormap(display_, colormap_);
        XSync(display_, False);
    }
    BareGlxLoop(const BareGlxLoop&) = delete;
    BareGlxLoop& operator=(const BareGlxLoop&) = delete;

    bool ready() const { return context_ != nullptr; }
    ::Window window() const { return window_; }

    void Paint(long frame) {
        glXMakeCurrent(display_, window_, context_);
        DrawLitSphere(frame);
        glXSwapBuffers(display_, window_);
        glXMakeCurrent(display_, None, nullptr);
    }

private:
    ::Display* display_;
    ::Window window_ = 0;
    Colormap colormap_ = 0;
    GLXContext context_ = nullptr;
};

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
    ::Display* own = XOpenDisplay(DisplayString(display));
    if (own == nullptr) {
        state.SkipWithError("no second X connection");
        return;
    }
    {
        BareGlxLoop floorQt(display, 0, kHeight + 40), floorOwn(own, kWidth + 20, kHeight + 40);
        if (!floorQt.ready() || !floorOwn.ready()) {
            state.SkipWithError("no GLX visual for the bare loop");
            return;
        }
        long floorFrame = 0;
        const ::Window panelShows = DrawnWindow(display, panel->Handle());
        const ::Window widgetShows = widget.winId();
        auto paintPanel = [&] { panel->Repaint(); };
        auto paintWidget = [&] { widget.repaint(); };
        auto paintFloorQt = [&] { floorQt.Paint(floorFrame); };
        auto paintFloorOwn = [&] { floorOwn.Paint(floorFrame); };
        auto all = [&] {
            ++panelFrame;
            ++widget.frame;
            ++floorFrame;
            const auto t0 = bench::Now();
            RoundTrip(display, panelShows, panelFrame, paintPanel);
            const auto t1 = bench::Now();
            RoundTrip(display, widgetShows, widget.frame, paintWidget);
            const auto t2 = bench::Now();
            RoundTrip(display, floorQt.window(), floorFrame, paintFloorQt);
            const auto t3 = bench::Now();
            RoundTrip(display, floorOwn.window(), floorFrame, paintFloorOwn);
            const auto t4 = bench::Now();
            return std::array<bench::Stamp, 5>{t0, t1, t2, t3, t4};
        };
        for (int i = 0; i < 20; ++i) all();

        bench::SideBySide times;
        std::chrono::nanoseconds floorQtTime{}, floorOwnTime{}, floorQtCpu{}, floorOwnCpu{};
        for (auto _ : state) {
            const auto t = all();
            times.Add(state, t[0], t[1], t[2]);
            floorQtTime += t[3].wall - t[2].wall;
            floorOwnTime += t[4].wall - t[3].wall;
            floorQtCpu += t[3].cpu - t[2].cpu;
            floorOwnCpu += t[4].cpu - t[3].cpu;
        }
        times.Report<std::micro>(state, "panel_us", "widget_us");
        const double n = static_cast<double>(state.iterations());
        const auto us = [n](auto d) {
            return std::chrono::duration<double, std::micro>(d).count() / n;
        };
        const double qt = us(floorQtTime), ownUs = us(floorOwnTime);
        const bool ownBetter = ownUs < qt;
        const double better = ownBetter ? ownUs : qt;
        state.counters["floor_qt_us"] = qt;
        state.counters["floor_own_us"] = ownUs;
        state.counters["better_floor_us"] = better;
        state.counters["better_floor_cpu"] = us(ownBetter ? floorOwnCpu : floorQtCpu);
        state.counters["better_floor_vs_widget"] = better / state.counters["widget_us"];
        state.counters["floor_ratio"] = state.counters["panel_us"] / better;
        state.counters["qt_floor_ratio"] = state.counters["panel_us"] / qt;
        state.counters["own_floor_vs_widget"] = ownUs / state.counters["widget_us"];
    }
    XCloseDisplay(own);
}
BENCHMARK(BM_PanelPaintAgainstQOpenGLWidget)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Both sides' 3.3 core contexts with at least 4 samples, as their drivers
// granted them.
bool BothCore(TRenderPort& panel, const QOpenGLWidget& widget) {
    const TRenderPort::TGLFormat granted = panel.GrantedFormat();
    const QSurfaceFormat peer = widget.format();
    return granted.MajorVersion * 10 + granted.MinorVersion >= 33 &&
           granted.Profile == TRenderPort::glp_Core && granted.Samples >= 4 &&
           peer.majorVersion() * 10 + peer.minorVersion() >= 33 &&
           peer.profile() == QSurfaceFormat::CoreProfile;
}

void BM_CorePanelPaintAgainstQOpenGLWidget(benchmark::State& state) {
    MeshPanel sides;
    sides.window.move(0, 0);
    sides.window.show();
    MeshWidget widget;
    widget.resize(kWidth, kHeight);
    widget.move(kWidth + 20, 0);
    widget.show();
    BareMeshWindow floor;
    floor.setGeometry(0, kHeight + 40, kWidth, kHeight);
    floor.show();
    auto* display = static_cast<::Display*>(platform::Display());
    if (!WaitExposed(sides.window) || !WaitExposed(widget) || !WaitExposed(floor) ||
        Peer::RenderContext(*sides.panel) == nullptr || display == nullptr) {
        state.SkipWithError("no OpenGL window on this display");
        return;
    }
    widget.repaint();  // its context and program exist from its first paint on
    if (!BothCore(*sides.panel, widget) || !sides.renderer.ready() || !widget.ready() ||
        !floor.Init()) {
        state.SkipWithError("no 3.3 core context with 4 samples that Qt can use");
        return;
    }
    const ::Window panelShows = DrawnWindow(display, sides.panel->Handle());
    const ::Window widgetShows = widget.winId();
    const ::Window floorShows = floor.winId();
    auto paintPanel = [&] { sides.panel->Repaint(); };
    auto paintWidget = [&] { widget.repaint(); };
    auto paintFloor = [&] { floor.Paint(); };
    auto all = [&] {
        ++sides.frame;
        ++widget.frame;
        ++floor.frame;
        const auto t0 = bench::Now();
        RoundTrip(display, panelShows, sides.frame, paintPanel);
        const auto t1 = bench::Now();
        RoundTrip(display, widgetShows, widget.frame, paintWidget);
        const auto t2 = bench::Now();
        RoundTrip(display, floorShows, floor.frame, paintFloor);
        const auto t3 = bench::Now();
        return std::array<bench::Stamp, 4>{t0, t1, t2, t3};
    };
    for (int i = 0; i < 20; ++i) all();

    bench::SideBySide times;
    std::chrono::nanoseconds floorTime{};
    for (auto _ : state) {
        const auto t = all();
        times.Add(state, t[0], t[1], t[2]);
        floorTime += t[3].wall - t[2].wall;
    }
    times.Report<std::micro>(state, "panel_us", "widget_us");
    const double floorUs = std::chrono::duration<double, std::micro>(floorTime).count() /
                           static_cast<double>(state.iterations());
    state.counters["floor_us"] = floorUs;
    state.counters["floor_ratio"] = state.counters["panel_us"] / floorUs;
    state.counters["floor_vs_widget"] = floorUs / state.counters["widget_us"];
}
BENCHMARK(BM_CorePanelPaintAgainstQOpenGLWidget)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
