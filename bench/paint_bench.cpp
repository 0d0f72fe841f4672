// The paint round trip of a TRenderPort (Repaint: make current, an OnPaint
// that clears, swap, release) against a QOpenGLWidget doing the same clear at
// the same size, measured side by side in one run. Each frame is followed by
// a one-pixel read from the X server, so both are timed until their frame is
// on the screen. Counters: panel_us and widget_us per frame, ratio =
// panel / widget (goal: at most 0.5). Run under a display
// (scripts/with-display.sh).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QWindow>
#include <chrono>
#include <memory>

#include "classlib/Forms.h"
#include "platform/platform.h"
#include "renderport/RenderPort.h"

namespace {

constexpr int kWidth = 278;
constexpr int kHeight = 242;

class ClearingWidget : public QOpenGLWidget, protected QOpenGLFunctions {
protected:
    void initializeGL() override { initializeOpenGLFunctions(); }
    void paintGL() override {
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

// Waits up to five seconds for the server to show `widget`.
bool WaitExposed(QWidget& widget) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (widget.windowHandle() != nullptr && widget.windowHandle()->isExposed()) return true;
    }
    return false;
}

// Waits until the X server has drawn everything sent to it so far.
void RoundTrip(HWND window) {
    unsigned char pixel[4];
    platform::ReadWindowPixels(window, 1, 1, pixel);
}

using Clock = std::chrono::steady_clock;

void BM_PanelPaintAgainstQOpenGLWidget(benchmark::State& state) {
    QWidget panelWindow;
    panelWindow.resize(kWidth, kHeight);
    auto* panel = new TRenderPort(&panelWindow);
    panel->setGeometry(0, 0, kWidth, kHeight);
    panel->OnPaint = [](TObject*) {
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    panelWindow.move(0, 0);
    panelWindow.show();

    ClearingWidget widget;
    widget.resize(kWidth, kHeight);
    widget.move(kWidth + 20, 0);
    widget.show();
    if (!WaitExposed(panelWindow) || !WaitExposed(widget) ||
        panel->RenderContext() == nullptr) {
        state.SkipWithError("no OpenGL window on this display");
        return;
    }
    const HWND panelHandle = panel->Handle();
    const HWND widgetHandle = widget.winId();
    for (int i = 0; i < 20; ++i) {
        panel->Repaint();
        widget.repaint();
    }
    RoundTrip(panelHandle);
    RoundTrip(widgetHandle);

    Clock::duration panelTime{};
    Clock::duration widgetTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        panel->Repaint();
        RoundTrip(panelHandle);
        const auto t1 = Clock::now();
        widget.repaint();
        RoundTrip(widgetHandle);
        const auto t2 = Clock::now();
        panelTime += t1 - t0;
        widgetTime += t2 - t1;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double frames = static_cast<double>(state.iterations());
    const double panelUs = std::chrono::duration<double, std::micro>(panelTime).count() / frames;
    const double widgetUs = std::chrono::duration<double, std::micro>(widgetTime).count() / frames;
    state.counters["panel_us"] = panelUs;
    state.counters["widget_us"] = widgetUs;
    state.counters["ratio"] = panelUs / widgetUs;
}
BENCHMARK(BM_PanelPaintAgainstQOpenGLWidget)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
