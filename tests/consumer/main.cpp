// Embeds a TRenderPort in a window of its own: the panel clears to a colour
// and writes a line of raster text with its default bitmap font; the program
// then reads back what the window shows and exits 0 when both are there.
#include <GL/gl.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <string_view>

#include "classlib/Bitmaps.h"
#include "renderport/RenderPort.h"
#include "renderport/Version.h"

using namespace cls;

// The version header says the version the CMake package was found with.
static_assert(RENDERPORT_VERSION >= RENDERPORT_VERSION_CHECK(0, 1, 0));
#ifdef RENDERPORT_PACKAGE_VERSION
static_assert(std::string_view(RENDERPORT_VERSION_STRING) == RENDERPORT_PACKAGE_VERSION);
#endif

namespace {

constexpr TColor kBackground = 0x669933;  // 0x00BBGGRR: red 51, green 153, blue 102

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);  // any application object: the first panel ties the binding to it

    TRenderPort panel(nullptr);
    panel.setWindowTitle("RenderPort consumer");
    panel.resize(200, 80);
    // Properties are read when the window is made: set them before show().
    panel.SetFont2D_Enabled(true);  // build the default bitmap font before OnInit
    panel.Font2D_Type()->SetHeight(-24);

    // Every callback runs with the panel's context current.
    panel.OnInit = [](TObject*) { glClearColor(0.2f, 0.6f, 0.4f, 1.0f); };
    panel.OnResize = [&panel](TObject*) {
        glViewport(0, 0, panel.Width(), panel.Height());
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, panel.Width(), 0, panel.Height(), -1, 1);
        glMatrixMode(GL_MODELVIEW);
    };
    panel.OnPaint = [&panel](TObject*) {
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1.0f, 1.0f, 1.0f);
        glRasterPos2i(10, 30);
        panel.Draw2DText("Raster Text");
    };  // the panel swaps the buffers afterwards
    panel.show();

    int result = 2;  // no picture within the time allowed
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        TCanvas* shown = panel.Canvas();  // what the X server shows of the panel
        if (shown->Pixels(2, 2) != kBackground) return;
        int text = 0;
        for (int y = 20; y < 60; ++y)
            for (int x = 10; x < 190; ++x) text += shown->Pixels(x, y) == 0xFFFFFF ? 1 : 0;
        // Outside the callbacks, OpenGL calls go between these two.
        panel.MakeRenderPortCurrent();
        const bool current = glGetString(GL_VERSION) != nullptr;
        panel.MakeRenderPortNotCurrent();
        std::printf("background shown, %d text pixels, context %s\n", text,
                    current ? "made current" : "not current");
        result = text > 50 && current ? 0 : 1;
        app.quit();
    });
    poll.start(50);
    QTimer::singleShot(20000, &app, &QCoreApplication::quit);
    app.exec();
    return result;
}
