// The start-up peer that does the program's own work with stock parts: the
// same frame (a QMainWindow of 716 x 437 with its menus and an MDI area),
// one child window of 576 x 242 with a control strip and a 278 x 242
// QOpenGLWidget, and the same scene in it: the earth texture decoded with
// QImage and uploaded half transparent, the lit 20 x 20 sphere, "POLYVIEW"
// extruded by 0.1 em with FTGL (an FTExtrudeFont of display lists) and
// "Raster Text" in aqua with FTGL's bitmap font, with the program's initial
// state (lighting, flat shading, smooth lines), animating every 100 ms.
//
//   startup_scene_peer <outline font file> <raster font file> <raster pixels>
//
// The font files are the ones the program's own lookup picks for the scene's
// fonts; the caller resolves them, so this program finds no fonts itself.
// earth.bmp is read from the current folder.
#include <FTGL/ftgl.h>
#include <GL/glu.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QRadioButton>
#include <QSlider>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <string>

namespace {

constexpr unsigned kFtglSize = 72;  // FTGL's face size in pixels; its em is drawn as 1.0
constexpr float kTextScale = 0.75f;

class SceneView : public QOpenGLWidget {
public:
    SceneView(std::string outline, std::string raster, unsigned rasterPixels)
        : outlineFile_(std::move(outline)),
          rasterFile_(std::move(raster)),
          rasterPixels_(rasterPixels) {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            angle_ += 2.0f;
            update();
        });
        timer->start(100);
    }

protected:
    void initializeGL() override {
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_NORMALIZE);
        glShadeModel(GL_FLAT);
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
        glLineWidth(1.5f);
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
        const GLfloat ambient[4] = {0.75f, 0.75f, 0.75f, 1.0f};
        const GLfloat diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
        const GLfloat specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
        glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);
        glEnable(GL_LIGHT0);
        glEnable(GL_LIGHTING);

        QImage earth(QStringLiteral("earth.bmp"));
        if (!earth.isNull()) {
            earth = earth.convertToFormat(QImage::Format_RGBA8888).mirrored();
            for (int y = 0; y < earth.height(); ++y) {
                uchar* row = earth.scanLine(y);
                for (int x = 0; x < earth.width(); ++x) row[4 * x + 3] = 128;
            }
            glGenTextures(1, &texture_);
            glBindTexture(GL_TEXTURE_2D, texture_);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
            glTexImage2D(GL_TEXTURE_2D, 0, 4, earth.width(), earth.height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, earth.constBits());
        }

        outline_ = std::make_unique<FTExtrudeFont>(outlineFile_.c_str());
        outline_->FaceSize(kFtglSize);
        outline_->Depth(0.1f * kFtglSize);
        outline_->UseDisplayList(true);
        outline_->Advance(
            " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
            "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~");
        raster_ = std::make_unique<FTBitmapFont>(rasterFile_.c_str());
        raster_->FaceSize(rasterPixels_);
    }

    void resizeGL(int width, int height) override {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, height == 0 ? double(width) : double(width) / height, 1.0, 20.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    void paintGL() override {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor4f(0.0f, 1.0f, 1.0f, 1.0f);

        glPushMatrix();
        glTranslated(0.0, -0.5, -4.0);
        glRotatef(angle_, 0.0f, 1.0f, 0.0f);
        glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
        GLUquadric* sphere = gluNewQuadric();
        gluQuadricNormals(sphere, GLU_SMOOTH);
        gluSphere(sphere, 1.0, 20, 20);
        gluDeleteQuadric(sphere);
        glPopMatrix();

        glPushMatrix();
        glTranslated(0.0, 1.0, -4.0);
        glRotatef(angle_, 0.0f, 1.0f, 0.0f);
        glScalef(kTextScale / kFtglSize, kTextScale / kFtglSize, kTextScale / kFtglSize);
        const FTBBox box = outline_->BBox("POLYVIEW");
        glTranslated(-(box.Upper().X() + box.Lower().X()) / 2,
                     -(box.Upper().Y() + box.Lower().Y()) / 2, 0);
        outline_->Render("POLYVIEW");
        glPopMatrix();

        glDisable(GL_LIGHTING);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0.0, width(), height(), 0.0, 1.0, -1.0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glRasterPos2i(20, 20);
        raster_->Render("Raster Text");
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glEnable(GL_LIGHTING);
    }

private:
    std::string outlineFile_, rasterFile_;
    unsigned rasterPixels_;
    std::unique_ptr<FTExtrudeFont> outline_;
    std::unique_ptr<FTBitmapFont> raster_;
    GLuint texture_ = 0;
    float angle_ = 0.0f;
};

// The child window's strip of controls beside the scene, as many and of the
// same kinds as the program's.
QWidget* Controls() {
    auto* tabs = new QTabWidget;
    auto* mode = new QWidget;
    auto* layout = new QVBoxLayout(mode);
    for (const char* text : {"Points", "Lines", "Solid"})
        layout->addWidget(new QRadioButton(QString::fromLatin1(text)));
    for (const char* text : {"Lighting", "Smooth", "Antialiasing", "Texture", "Animate"})
        layout->addWidget(new QCheckBox(QString::fromLatin1(text)));
    tabs->addTab(mode, QStringLiteral("Mode"));
    auto* scale = new QWidget;
    auto* sliders = new QVBoxLayout(scale);
    for (int i = 0; i < 3; ++i) {
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setValue(50);
        slider->setTickPosition(QSlider::TicksBelow);
        sliders->addWidget(slider);
    }
    tabs->addTab(scale, QStringLiteral("Scale"));
    tabs->setFixedWidth(289);
    return tabs;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 4) return 2;
    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("POLYVIEW"));
    for (const char* menu : {"&File", "&Window", "&Help"})
        frame.menuBar()->addMenu(QString::fromLatin1(menu))->addAction(QStringLiteral("..."));
    auto* area = new QMdiArea;
    frame.setCentralWidget(area);
    auto* child = new QSplitter(Qt::Horizontal);
    child->setHandleWidth(9);
    child->addWidget(Controls());
    auto* view = new SceneView(argv[1], argv[2], unsigned(std::stoul(argv[3])));
    view->setFixedSize(278, 242);
    child->addWidget(view);
    QMdiSubWindow* window = area->addSubWindow(child);
    window->setWindowTitle(QStringLiteral("Child"));
    frame.resize(716, 437);
    frame.show();
    window->show();
    return app.exec();
}
