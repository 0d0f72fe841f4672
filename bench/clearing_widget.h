// What the two paint round-trip benchmarks share: the frame size, the clear
// colour that alternates from frame to frame, the two sides doing that clear
// (the panel and its peer, a QOpenGLWidget) and the wait for a window to be
// shown.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QWindow>

#include "renderport/RenderPort.h"

namespace paintbench {

constexpr int kWidth = 278;
constexpr int kHeight = 242;

// The red level of frame n: frames alternate between two clear colours.
inline float RedOf(long frame) { return frame % 2 == 0 ? 0.0f : 1.0f; }

class ClearingWidget : public QOpenGLWidget, protected QOpenGLFunctions {
public:
    long frame = 0;

protected:
    void initializeGL() override { initializeOpenGLFunctions(); }
    void paintGL() override {
        glClearColor(RedOf(frame), 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

// The panel side: a TRenderPort filling a window of its own, clearing as
// the widget does; `frame` picks the colour of its next paint.
struct ClearingPanel {
    QWidget window;
    TRenderPort* panel = new TRenderPort(&window);
    long frame = 0;

    ClearingPanel() {
        window.resize(kWidth, kHeight);
        panel->setGeometry(0, 0, kWidth, kHeight);
        panel->OnPaint = [this](TObject*) {
            glClearColor(RedOf(frame), 0.4f, 0.6f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        };
    }
};

// Waits up to five seconds for the window system to show `widget`.
inline bool WaitExposed(QWidget& widget) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (widget.windowHandle() != nullptr && widget.windowHandle()->isExposed()) return true;
    }
    return false;
}

}  // namespace paintbench
