// renderport_modern_mesh: a TRenderPort with a core 3.3 context, 4 samples
// and debug output, drawing a shaded, turning torus with Qt's GL classes
// (QOpenGLShaderProgram, QOpenGLBuffer, QOpenGLVertexArrayObject) and
// printing the driver's debug messages.
//
//   renderport_modern_mesh             shows the torus turning until the window is closed
//   renderport_modern_mesh <folder>    writes <folder>/mesh-0.bmp and <folder>/mesh-1.bmp,
//                                      two frames a quarter turn apart, and ends
//
// Exit status: 0 done, 2 usage, 3 a BMP file could not be written, 5 the
// context is not what was asked for (or Qt cannot use it: Qt 6.4 on Wayland).
#include <QApplication>
#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "classlib/Exceptions.h"
#include "renderport/RenderPort.h"

using namespace cls;

namespace {

constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 modelView;
uniform mat4 projection;
out vec3 viewNormal;
void main() {
    viewNormal = mat3(modelView) * normal;
    gl_Position = projection * modelView * vec4(position, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 viewNormal;
out vec4 colour;
void main() {
    vec3 light = normalize(vec3(-0.4, 0.6, 0.7));
    float diffuse = max(dot(normalize(viewNormal), light), 0.0);
    colour = vec4(vec3(0.15) + diffuse * vec3(0.9, 0.55, 0.1), 1.0);
}
)";

// A torus: rings around the axis, each a circle of the tube; per vertex the
// position and the normal, and two triangles per quad.
struct Mesh {
    std::vector<GLfloat> vertices;  // x y z nx ny nz
    std::vector<GLuint> indices;
};

Mesh Torus(float radius, float tube, int rings, int sides) {
    Mesh mesh;
    const float twoPi = 6.2831853f;
    for (int r = 0; r <= rings; ++r) {
        const float u = twoPi * float(r) / float(rings);
        for (int s = 0; s <= sides; ++s) {
            const float v = twoPi * float(s) / float(sides);
            const float nx = std::cos(v) * std::cos(u), ny = std::cos(v) * std::sin(u);
            const float nz = std::sin(v);
            mesh.vertices.insert(mesh.vertices.end(),
                                 {radius * std::cos(u) + tube * nx,
                                  radius * std::sin(u) + tube * ny, tube * nz, nx, ny, nz});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sides; ++s) {
            const GLuint a = GLuint(r * (sides + 1) + s), b = a + GLuint(sides + 1);
            mesh.indices.insert(mesh.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return mesh;
}

class MeshWindow : public QWidget {
public:
    MeshWindow() {
        setWindowTitle(QStringLiteral("TRenderPort modern OpenGL"));
        resize(320, 240);
        port_ = new TRenderPort(this);
        port_->setGeometry(0, 0, 320, 240);
        // What the context is asked for, before its window exists.
        port_->SetGLVersionMajor(3);
        port_->SetGLVersionMinor(3);
        port_->SetGLProfile(TRenderPort::glp_Core);
        port_->SetGLContextFlags({TRenderPort::gcf_Debug});
        port_->SetSamples(4);
        port_->SetPFDNumDepthBits(24);
        port_->OnDebugMessage = [](TObject*, unsigned source, unsigned type, unsigned id,
                                   unsigned severity, const AnsiString& text) {
            std::fprintf(stderr,
                         "debug message (source 0x%x, type 0x%x, id %u, severity 0x%x): %s\n",
                         source, type, id, severity, text.c_str());
        };
        port_->OnInit = [this](TObject*) { init(); };
        port_->OnResize = [this](TObject*) {
            QOpenGLContext::currentContext()->functions()->glViewport(0, 0, port_->DeviceWidth(),
                                                                      port_->DeviceHeight());
        };
        port_->OnPaint = [this](TObject*) { paint(); };
    }
    ~MeshWindow() override {
        // Qt's GL objects free their names in the context current as they go.
        port_->MakeRenderPortCurrent();
        vao_.reset();
        indices_.reset();
        vertices_.reset();
        program_.reset();
        port_->MakeRenderPortNotCurrent();
    }

    TRenderPort& port() { return *port_; }
    bool ready() const { return program_ != nullptr; }
    float angle = 30.0f;  // degrees about the tilted axis

private:
    void init() {
        if (QOpenGLContext::currentContext() == nullptr) return;  // Qt cannot use the context
        program_ = std::make_unique<QOpenGLShaderProgram>();
        if (!program_->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader) ||
            !program_->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader) ||
            !program_->link()) {
            std::fprintf(stderr, "shaders: %s\n", qPrintable(program_->log()));
            program_.reset();
            return;
        }
        const Mesh mesh = Torus(0.7f, 0.3f, 48, 24);
        count_ = GLsizei(mesh.indices.size());
        vao_ = std::make_unique<QOpenGLVertexArrayObject>();
        vao_->create();
        vao_->bind();
        vertices_ = std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::VertexBuffer);
        vertices_->create();
        vertices_->bind();
        vertices_->allocate(mesh.vertices.data(), int(mesh.vertices.size() * sizeof(GLfloat)));
        indices_ = std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::IndexBuffer);
        indices_->create();
        indices_->bind();  // recorded in the vertex array object
        indices_->allocate(mesh.indices.data(), int(mesh.indices.size() * sizeof(GLuint)));
        program_->bind();
        program_->enableAttributeArray(0);
        program_->enableAttributeArray(1);
        program_->setAttributeBuffer(0, GL_FLOAT, 0, 3, 6 * sizeof(GLfloat));
        program_->setAttributeBuffer(1, GL_FLOAT, 3 * sizeof(GLfloat), 3, 6 * sizeof(GLfloat));
        vao_->release();
        // A message of the program's own goes the way of the driver's.
        QOpenGLContext::currentContext()->extraFunctions()->glDebugMessageInsert(
            GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, 1, GL_DEBUG_SEVERITY_NOTIFICATION,
            -1, "the torus is ready");
    }

    void paint() {
        QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
        gl->glClearColor(0.05f, 0.1f, 0.25f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (!program_) return;
        gl->glEnable(GL_DEPTH_TEST);
        QMatrix4x4 projection;
        projection.perspective(45.0f, float(port_->Width()) / float(std::max(port_->Height(), 1)),
                               0.5f, 20.0f);
        QMatrix4x4 modelView;
        modelView.translate(0.0f, 0.0f, -3.2f);
        modelView.rotate(angle, 1.0f, 0.6f, 0.2f);
        program_->bind();
        program_->setUniformValue("projection", projection);
        program_->setUniformValue("modelView", modelView);
        vao_->bind();
        gl->glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
        vao_->release();
        program_->release();
    }

    TRenderPort* port_ = nullptr;
    std::unique_ptr<QOpenGLShaderProgram> program_;
    std::unique_ptr<QOpenGLVertexArrayObject> vao_;
    std::unique_ptr<QOpenGLBuffer> vertices_, indices_;
    GLsizei count_ = 0;
};

// Whether the panel got what it asked for, said on standard output.
bool Granted(TRenderPort& port) {
    const TRenderPort::TGLFormat f = port.GrantedFormat();
    std::printf("granted: OpenGL %d.%d %s, %d samples, debug %s, swap interval %d\n",
                f.MajorVersion, f.MinorVersion,
                f.Profile == TRenderPort::glp_Core ? "core" : "other", f.Samples,
                f.Flags.Contains(TRenderPort::gcf_Debug) ? "on" : "off", f.SwapInterval);
    return f.MajorVersion * 10 + f.MinorVersion >= 33 && f.Profile == TRenderPort::glp_Core &&
           f.Samples >= 4 && f.Flags.Contains(TRenderPort::gcf_Debug);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [folder]\n", argv[0]);
        return 2;
    }
    MeshWindow window;
    window.show();
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&window] {
        window.angle += 2.0f;
        window.port().Repaint();
    });
    if (argc == 1) {
        turn.start(16);
        return app.exec();
    }

    // Two frames a quarter turn apart, saved as they are painted.
    QTimer::singleShot(0, [&] {
        if (!Granted(window.port()) || !window.ready()) {
            std::fprintf(stderr,
                         "the context is not a core 3.3 one with 4 samples and debug "
                         "output that Qt can use\n");
            app.exit(5);
            return;
        }
        const QString folder = QString::fromLocal8Bit(argv[1]);
        try {
            for (int frame = 0; frame < 2; ++frame) {
                window.angle = 30.0f + 90.0f * float(frame);
                const QString name = folder + QStringLiteral("/mesh-%1.bmp").arg(frame);
                window.port().SaveRenderPortToFile(name.toStdString());
            }
        } catch (const EFCreateError& error) {
            std::fprintf(stderr, "cannot save: %s\n", error.what());
            app.exit(3);
            return;
        }
        app.exit(0);
    });
    return app.exec();
}
