// The core-profile paint round trip's two sides: a shaded torus drawn with
// Qt's GL classes (a shader program, a vertex and an index buffer, a vertex
// array object) in an OpenGL 3.3 core context with 4 samples, once in a
// TRenderPort and once in a QOpenGLWidget asking for the same format, and
// the floor beside them: the same frame drawn straight into a plain window
// by a context of the toolkit's own. All share the renderer below, so they
// do the same work per frame.
#pragma once

#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QOpenGLWidget>
#include <QSurfaceFormat>
#include <QWindow>
#include <cmath>
#include <memory>
#include <vector>

#include "renderport/RenderPort.h"
#include "sphere_sides.h"

namespace paintbench {

// What both sides ask for: OpenGL 3.3 core, 4 samples, a 24-bit depth buffer.
inline QSurfaceFormat CoreMeshFormat() {
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setSamples(4);
    format.setDepthBufferSize(24);
    return format;
}

// A torus and its lighting in the current context; Init and Release bracket
// its GL objects (the context they were made in must be current for both).
class TorusRenderer {
public:
    // Builds the program and the mesh; false if the context cannot run them.
    bool Init() {
        if (QOpenGLContext::currentContext() == nullptr) return false;
        program_ = std::make_unique<QOpenGLShaderProgram>();
        if (!program_->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader) ||
            !program_->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader) ||
            !program_->link()) {
            program_.reset();
            return false;
        }
        std::vector<GLfloat> vertices;  // x y z nx ny nz
        std::vector<GLuint> indices;
        Torus(0.7f, 0.3f, 48, 24, vertices, indices);
        count_ = static_cast<GLsizei>(indices.size());
        vao_ = std::make_unique<QOpenGLVertexArrayObject>();
        vao_->create();
        vao_->bind();
        vertices_ = std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::VertexBuffer);
        vertices_->create();
        vertices_->bind();
        vertices_->allocate(vertices.data(), static_cast<int>(vertices.size() * sizeof(GLfloat)));
        indices_ = std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::IndexBuffer);
        indices_->create();
        indices_->bind();  // recorded in the vertex array object
        indices_->allocate(indices.data(), static_cast<int>(indices.size() * sizeof(GLuint)));
        program_->bind();
        program_->enableAttributeArray(0);
        program_->enableAttributeArray(1);
        program_->setAttributeBuffer(0, GL_FLOAT, 0, 3, 6 * sizeof(GLfloat));
        program_->setAttributeBuffer(1, GL_FLOAT, 3 * sizeof(GLfloat), 3, 6 * sizeof(GLfloat));
        vao_->release();
        program_->release();
        return true;
    }

    // Frees the GL objects in the current context.
    void Release() {
        vao_.reset();
        indices_.reset();
        vertices_.reset();
        program_.reset();
    }

    bool ready() const { return program_ != nullptr; }

    // Frame `frame`: the alternating clear (the top-left pixel keeps it: the
    // torus lies in the middle), then the torus turned 5 degrees a frame.
    void Paint(long frame) {
        QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
        gl->glViewport(0, 0, kWidth, kHeight);
        gl->glClearColor(RedOf(frame), 0.4f, 0.6f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (!program_) return;
        gl->glEnable(GL_DEPTH_TEST);
        QMatrix4x4 projection;
        projection.perspective(45.0f, static_cast<float>(kWidth) / kHeight, 0.5f, 20.0f);
        QMatrix4x4 modelView;
        modelView.translate(0.0f, 0.0f, -3.2f);
        modelView.rotate(static_cast<float>(5 * (frame % 72)), 1.0f, 0.6f, 0.2f);
        program_->bind();
        program_->setUniformValue("projection", projection);
        program_->setUniformValue("modelView", modelView);
        vao_->bind();
        gl->glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
        vao_->release();
        program_->release();
    }

private:
    static constexpr const char* kVertexShader = R"(#version 330 core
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
    static constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 viewNormal;
out vec4 colour;
void main() {
    vec3 light = normalize(vec3(-0.4, 0.6, 0.7));
    float diffuse = max(dot(normalize(viewNormal), light), 0.0);
    colour = vec4(vec3(0.15) + diffuse * vec3(0.9, 0.55, 0.1), 1.0);
}
)";

    // Rings around the axis, each a circle of the tube: per vertex the
    // position and the normal, two triangles per quad.
    static void Torus(float radius, float tube, int rings, int sides,
                      std::vector<GLfloat>& vertices, std::vector<GLuint>& indices) {
        const float twoPi = 6.2831853f;
        for (int r = 0; r <= rings; ++r) {
            const float u = twoPi * static_cast<float>(r) / static_cast<float>(rings);
            for (int s = 0; s <= sides; ++s) {
                const float v = twoPi * static_cast<float>(s) / static_cast<float>(sides);
                const float nx = std::cos(v) * std::cos(u), ny = std::cos(v) * std::sin(u);
                const float nz = std::sin(v);
                vertices.insert(vertices.end(),
                                {radius * std::cos(u) + tube * nx, radius * std::sin(u) + tube * ny,
                                 tube * nz, nx, ny, nz});
            }
        }
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < sides; ++s) {
                const auto a = static_cast<GLuint>(r * (sides + 1) + s);
                const GLuint b = a + static_cast<GLuint>(sides + 1);
                indices.insert(indices.end(), {a, b, a + 1, a + 1, b, b + 1});
            }
    }

    std::unique_ptr<QOpenGLShaderProgram> program_;
    std::unique_ptr<QOpenGLVertexArrayObject> vao_;
    std::unique_ptr<QOpenGLBuffer> vertices_, indices_;
    GLsizei count_ = 0;
};

// The peer: a QOpenGLWidget in the same format drawing the same frame.
class MeshWidget : public QOpenGLWidget {
public:
    long frame = 0;

    MeshWidget() { setFormat(CoreMeshFormat()); }
    ~MeshWidget() override {
        makeCurrent();
        renderer_.Release();
        doneCurrent();
    }
    MeshWidget(const MeshWidget&) = delete;
    MeshWidget& operator=(const MeshWidget&) = delete;

    bool ready() const { return renderer_.ready(); }

protected:
    void initializeGL() override { renderer_.Init(); }
    void paintGL() override { renderer_.Paint(frame); }

private:
    TorusRenderer renderer_;
};

// Waits up to five seconds for the window system to show `window`.
inline bool WaitExposed(QWindow& window) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (window.isExposed()) return true;
    }
    return false;
}

// The floor: the least the toolkit does for the same frame, a context of its
// own drawing straight into a plain window (make current, draw, swap, done).
class BareMeshWindow : public QWindow {
public:
    long frame = 0;

    BareMeshWindow() {
        setSurfaceType(QSurface::OpenGLSurface);
        setFormat(CoreMeshFormat());
        context_.setFormat(CoreMeshFormat());
        context_.create();
    }
    ~BareMeshWindow() override {
        if (!context_.makeCurrent(this)) return;
        renderer_.Release();
        context_.doneCurrent();
    }
    BareMeshWindow(const BareMeshWindow&) = delete;
    BareMeshWindow& operator=(const BareMeshWindow&) = delete;

    // Builds the renderer once the window exists; false if it cannot.
    bool Init() {
        if (!context_.makeCurrent(this)) return false;
        const bool ready = renderer_.Init();
        context_.doneCurrent();
        return ready;
    }
    void Paint() {
        context_.makeCurrent(this);
        renderer_.Paint(frame);
        context_.swapBuffers(this);
        context_.doneCurrent();
    }

private:
    QOpenGLContext context_;
    TorusRenderer renderer_;
};

// The panel side: a TRenderPort filling a window of its own, asking for what
// the widget asks for and drawing what it draws.
struct MeshPanel {
    QWidget window;
    TRenderPort* panel = new TRenderPort(&window);
    TorusRenderer renderer;
    long frame = 0;

    MeshPanel() {
        window.resize(kWidth, kHeight);
        panel->setGeometry(0, 0, kWidth, kHeight);
        panel->SetGLVersionMajor(3);
        panel->SetGLVersionMinor(3);
        panel->SetGLProfile(TRenderPort::glp_Core);
        panel->SetSamples(4);
        panel->SetPFDNumDepthBits(24);
        panel->OnInit = [this](cls::TObject*) { renderer.Init(); };
        panel->OnPaint = [this](cls::TObject*) { renderer.Paint(frame); };
    }
    ~MeshPanel() {
        // The GL objects go in the context they were made in.
        if (!renderer.ready()) return;
        panel->MakeRenderPortCurrent();
        renderer.Release();
        panel->MakeRenderPortNotCurrent();
    }
    MeshPanel(const MeshPanel&) = delete;
    MeshPanel& operator=(const MeshPanel&) = delete;
};

}  // namespace paintbench
