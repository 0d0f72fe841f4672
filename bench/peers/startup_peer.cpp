// The start-up peer: the least a Qt program does to show OpenGL in a main
// window, a QMainWindow with one QOpenGLWidget that clears it (278 x 242, the
// scene panel's designed size) to one colour. startup_bench times it from
// process start until the server shows that colour (0.2, 0.4, 0.6).
#include <QApplication>
#include <QMainWindow>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

namespace {

class ClearingView : public QOpenGLWidget, protected QOpenGLFunctions {
protected:
    void initializeGL() override { initializeOpenGLFunctions(); }
    void paintGL() override {
        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new ClearingView);
    window.resize(278, 242);
    window.show();
    return app.exec();
}
