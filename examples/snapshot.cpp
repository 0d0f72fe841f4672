// renderport_snapshot: a window with one TRenderPort that draws a lit sphere,
// a line of outline text and a line of bitmap text, then saves the picture as
// a BMP file and prints it to a PDF file.
//
//   renderport_snapshot <folder>     writes <folder>/snapshot.bmp and <folder>/snapshot.pdf
//
// Exit status: 0 done, 1 no folder, 2 usage, 3 the BMP file could not be
// written, 4 the PDF file could not be printed.
//
// It shows how an owner uses the panel: properties set before the window
// exists, the callbacks (OnInit, OnResize, OnPaint) doing the OpenGL work,
// and the output services called from outside the callbacks.
#include <GL/gl.h>
#include <GL/glu.h>

#include <QDir>
#include <QPrinter>
#include <QWidget>
#include <cstdio>

#include "classlib/Exceptions.h"
#include "classlib/Forms.h"
#include "classlib/Printers.h"
#include "renderport/RenderPort.h"

using namespace cls;

namespace {

class SnapshotWindow : public QWidget {
public:
    SnapshotWindow() {
        setWindowTitle(QStringLiteral("TRenderPort snapshot"));
        resize(320, 240);
        port_ = new TRenderPort(this);
        port_->setGeometry(0, 0, 320, 240);
        port_->SetFont3D_Enabled(true);  // the default fonts are built before OnInit
        port_->SetFont2D_Enabled(true);
        port_->OnInit = [this](TObject*) { init(); };
        port_->OnResize = [this](TObject*) { resizeView(); };
        port_->OnPaint = [this](TObject*) { paint(); };
    }
    ~SnapshotWindow() override {
        if (sphere_) {
            port_->MakeRenderPortCurrent();
            gluDeleteQuadric(sphere_);
            port_->MakeRenderPortNotCurrent();
        }
    }

    TRenderPort& port() { return *port_; }

private:
    void init() {
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHT0);
        const GLfloat position[] = {-2.0f, 3.0f, 4.0f, 0.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, position);
        glEnable(GL_COLOR_MATERIAL);
        sphere_ = gluNewQuadric();
    }

    void resizeView() {
        const int height = port_->Height() > 0 ? port_->Height() : 1;
        // The viewport is in device pixels, the projection's aspect in either.
        glViewport(0, 0, port_->DeviceWidth(), port_->DeviceHeight());
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, double(port_->Width()) / height, 1.0, 20.0);
        glMatrixMode(GL_MODELVIEW);
    }

    void paint() {
        glClearColor(0.05f, 0.1f, 0.25f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        glTranslated(0.0, 0.0, -6.0);

        glEnable(GL_LIGHTING);
        glColor3f(0.9f, 0.6f, 0.1f);
        glPushMatrix();
        glTranslated(0.0, -0.6, 0.0);
        gluSphere(sphere_, 1.2, 32, 24);
        glPopMatrix();

        // The outline text, centred above the sphere.
        double size[3] = {0, 0, 0};
        port_->Get3DTextSize("Snapshot", size);
        glColor3f(0.3f, 0.9f, 0.9f);
        glPushMatrix();
        glTranslated(-size[0] / 2, 1.2, 0.0);
        port_->Draw3DText("Snapshot");
        glPopMatrix();
        glDisable(GL_LIGHTING);

        // The bitmap text, 12 pixels from the top-left corner.
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        gluOrtho2D(0, port_->Width(), port_->Height(), 0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glColor3f(1.0f, 1.0f, 1.0f);
        glRasterPos2i(12, 24);
        port_->Draw2DText("TRenderPort");
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }

    TRenderPort* port_ = nullptr;
    GLUquadric* sphere_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make the folder %s\n", argv[1]);
        return 1;
    }
    const AnsiString bmp =
        folder.filePath(QStringLiteral("snapshot.bmp")).toLocal8Bit().toStdString();
    const AnsiString pdf =
        folder.filePath(QStringLiteral("snapshot.pdf")).toLocal8Bit().toStdString();

    SnapshotWindow window;
    window.show();
    QApplication::processEvents();
    // The output services raise the class library's exceptions: EFCreateError
    // when the file (the picture, or the PDF file printed to) cannot be
    // written, EPrinter when the printer cannot be used.
    try {
        window.port().SaveRenderPortToFile(bmp);
    } catch (const EFCreateError& error) {
        std::fprintf(stderr, "cannot save the picture: %s\n", error.Message().c_str());
        return 3;
    }
    try {
        Printer()->SetOutputFileName(pdf);         // print to a PDF file rather than a printer
        Printer()->QtPrinter().setFullPage(true);  // a file has no unprintable edge
        window.port().SetOpenGLPrintScale(TRenderPort::pglProportional);
        window.port().PrintRenderPort();
    } catch (const EFCreateError& error) {
        std::fprintf(stderr, "cannot print the picture: %s\n", error.Message().c_str());
        return 4;
    } catch (const EPrinter& error) {
        std::fprintf(stderr, "cannot print the picture: %s\n", error.Message().c_str());
        return 4;
    }
    std::printf("%s\n%s\n", bmp.c_str(), pdf.c_str());
    return 0;
}
