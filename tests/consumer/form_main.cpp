// Shows a form made in Qt Designer whose TRenderPort draws through the
// handlers its events are bound to, and exits 0 once the window shows the
// background and the text.
#include <GL/gl.h>

#include <QTimer>
#include <cstdio>

#include "PanelForm.h"
#include "classlib/Bitmaps.h"
#include "classlib/Forms.h"

using namespace cls;

namespace {

constexpr TColor kBackground = 0x996633;  // 0x00BBGGRR: red 51, green 102, blue 153

}  // namespace

void TPanelForm::RenderPort1Init(TObject*) { glClearColor(0.2f, 0.4f, 0.6f, 1.0f); }

void TPanelForm::RenderPort1Resize(TObject*) {
    glViewport(0, 0, RenderPort1->Width(), RenderPort1->Height());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, RenderPort1->Width(), 0, RenderPort1->Height(), -1, 1);
    glMatrixMode(GL_MODELVIEW);
}

void TPanelForm::RenderPort1Paint(TObject*) {
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1.0f, 1.0f, 1.0f);
    glRasterPos2i(10, 30);
    RenderPort1->Draw2DText("Raster Text");  // the form's bitmap font, 24 pixels
}

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    TPanelForm form;
    form.show();

    int result = 2;  // no picture within the time allowed
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        TCanvas* shown = form.RenderPort1->Canvas();
        if (shown->Pixels(2, 2) != kBackground) return;
        int text = 0;
        for (int y = 20; y < 60; ++y)
            for (int x = 10; x < 190; ++x) text += shown->Pixels(x, y) == 0xFFFFFF ? 1 : 0;
        std::printf("form: background shown, %d text pixels\n", text);
        result = text > 50 ? 0 : 1;
        app.quit();
    });
    poll.start(50);
    QTimer::singleShot(20000, &app, &QCoreApplication::quit);
    app.exec();
    return result;
}
