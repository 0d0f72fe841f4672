// What the two paint round-trip benchmarks share: the frame size, the clear
// colour that alternates from frame to frame, the frame both sides draw (a
// lit sphere over that clear, as the scene draws its sphere), the two sides
// (the panel and its peer, a QOpenGLWidget) and the wait for a window to be
// shown.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QWindow>

#include "renderport/RenderPort.h"

namespace paintbench {

constexpr int kWidth = 278;
constexpr int kHeight = 242;

// The red level of frame n: frames alternate between two clear colours.
inline float RedOf(long frame) { return frame % 2 == 0 ? 0.0f : 1.0f; }

// One frame: the alternating clear, then a sphere lit from both sides under
// light 0 in a perspective view, every state set in the frame itself so that
// both sides do the same work whatever their context kept. The top-left
// pixel stays the clear colour (the sphere lies in the middle).
inline void DrawLitSphere(long frame) {
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(RedOf(frame), 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(kWidth) / kHeight, 1.0, 20.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0.0, -0.5, -4.0);
    glRotatef(static_cast<float>(5 * (frame % 72)), 0.0f, 1.0f, 0.0f);
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    if (GLUquadric* sphere = gluNewQuadric()) {
        gluQuadricDrawStyle(sphere, GLU_FILL);
        gluQuadricNormals(sphere, GLU_SMOOTH);
        gluSphere(sphere, 1.0, 20, 20);
        gluDeleteQuadric(sphere);
    }
    glLoadIdentity();
    glDisable(GL_LIGHTING);
}

class SphereWidget : public QOpenGLWidget {
public:
    long frame = 0;

protected:
    void paintGL() override { DrawLitSphere(frame); }
};

// The panel side: a TRenderPort filling a window of its own, drawing what
// the widget draws; `frame` picks the colour and turn of its next paint.
struct SpherePanel {
    QWidget window;
    TRenderPort* panel = new TRenderPort(&window);
    long frame = 0;

    SpherePanel() {
        window.resize(kWidth, kHeight);
        panel->setGeometry(0, 0, kWidth, kHeight);
        panel->OnPaint = [this](cls::TObject*) { DrawLitSphere(frame); };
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
