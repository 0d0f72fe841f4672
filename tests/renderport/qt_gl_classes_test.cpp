// Qt's GL classes inside the panel: QOpenGLContext::currentContext() is the
// panel's own context in its callbacks and between MakeRenderPortCurrent and
// MakeRenderPortNotCurrent, and none after them; a shader program, buffer and
// vertex array of Qt's draw the pixels read back; a QOpenGLWidget beside the
// panel leaves no stale current context; panels sharing lists have contexts
// of one Qt share group; format() tells what GrantedFormat() does. On
// Wayland, where Qt itself adopts no EGL context, the panel's context is
// adopted through a platform context of the panel's own.
#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <QtGui/qopenglcontext_platform.h>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLDebugLogger>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QOpenGLWidget>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <vector>

#include "context_request.h"
#include "panel_test_util.h"
#include "platform/platform.h"

namespace {

using rptest::Apply;
using rptest::ContextRequest;
using rptest::MessageLog;
using rptest::PanelHost;
using RP = TRenderPort;

// The left half of the clip square as two triangles.
constexpr float kLeftHalf[] = {-1, -1, 0, -1, 0, 1, -1, -1, 0, 1, -1, 1};

// A program of Qt's drawing the left half green from a vertex buffer, made in
// the current context (which must be Qt's current one).
struct GreenHalf {
    QOpenGLShaderProgram program;
    QOpenGLVertexArrayObject vertexArray;
    bool linked = false;

    // Uses `buffer` (made here when null) for the vertices.
    void Make(QOpenGLBuffer& buffer) {
        linked = program.addShaderFromSourceCode(
                     QOpenGLShader::Vertex,
                     "#version 330\n"
                     "layout(location = 0) in vec2 position;\n"
                     "void main() { gl_Position = vec4(position, 0, 1); }\n") &&
                 program.addShaderFromSourceCode(QOpenGLShader::Fragment,
                                                 "#version 330\n"
                                                 "out vec4 colour;\n"
                                                 "void main() { colour = vec4(0, 1, 0, 1); }\n") &&
                 program.link();
        vertexArray.create();
        vertexArray.bind();
        if (!buffer.isCreated()) {
            buffer.create();
            buffer.bind();
            buffer.allocate(kLeftHalf, sizeof kLeftHalf);
        } else {
            buffer.bind();
        }
        program.enableAttributeArray(0);
        program.setAttributeBuffer(0, GL_FLOAT, 0, 2);
        vertexArray.release();
        buffer.release();
    }
    void Draw() {
        QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
        gl->glClearColor(0, 0, 1, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        program.bind();
        vertexArray.bind();
        gl->glDrawArrays(GL_TRIANGLES, 0, 6);
        vertexArray.release();
        program.release();
    }
};

// Green on the left of the panel's shown pixels, blue on the right.
void ExpectGreenLeftBlueRight(TRenderPort& panel) {
    const rptest::Image shown = rptest::ShownPixels(panel);
    ASSERT_FALSE(shown.rgba.empty());

    EXPECT_TRUE(shown.Is(shown.width / 4, shown.height / 2, 0, 255, 0));
    EXPECT_TRUE(shown.Is(shown.width * 3 / 4, shown.height / 2, 0, 0, 255));
}

struct NamedRequest {
    const char* name;
    ContextRequest request;
};

const NamedRequest kRequests[] = {
    {"legacy call", {.samples = 0}},
    {"core 3.3, debug",
     {.major = 3, .minor = 3, .profile = RP::glp_Core, .flags = {RP::gcf_Debug}, .samples = 0}},
    {"core 4.5, 4 samples", {.major = 4, .minor = 5, .profile = RP::glp_Core, .samples = 4}},
};

TEST(QtGLClasses, QtsCurrentContextIsThePanelsInEachCallbackAndNoneAfter) {
    for (const NamedRequest& r : kRequests) {
        SCOPED_TRACE(r.name);
        MessageLog log;
        PanelHost host;
        TRenderPort& panel = host.panel();
        Apply(panel, r.request);
        std::vector<QOpenGLContext*> inInit, inResize, inPaint;
        GreenHalf green;
        QOpenGLBuffer buffer;
        panel.OnInit = [&](cls::TObject*) {
            inInit.push_back(QOpenGLContext::currentContext());
            if (QOpenGLContext::currentContext() != nullptr) green.Make(buffer);
        };
        panel.OnResize = [&](cls::TObject*) {
            inResize.push_back(QOpenGLContext::currentContext());
        };
        panel.OnPaint = [&](cls::TObject*) {
            inPaint.push_back(QOpenGLContext::currentContext());
            if (green.linked) green.Draw();
        };
        ASSERT_TRUE(host.Show());
        ASSERT_TRUE(log.texts.empty()) << log.texts.front();
        QOpenGLContext* own = panel.GLContext();
        ASSERT_NE(own, nullptr);
        ASSERT_FALSE(inInit.empty());
        ASSERT_FALSE(inResize.empty());
        ASSERT_FALSE(inPaint.empty());
        for (const auto* seen : {&inInit, &inResize, &inPaint})
            for (QOpenGLContext* current : *seen) EXPECT_EQ(current, own);
        EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
        EXPECT_FALSE(rptest::AnyContextCurrent());

        panel.MakeRenderPortCurrent();
        EXPECT_EQ(QOpenGLContext::currentContext(), own);
        panel.MakeRenderPortNotCurrent();
        EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
        EXPECT_FALSE(rptest::AnyContextCurrent());

        EXPECT_TRUE(green.linked) << green.program.log().toStdString();
        panel.Repaint();
        ExpectGreenLeftBlueRight(panel);
        EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
        // Qt's resources are freed in the panel's context.
        panel.MakeRenderPortCurrent();
        buffer.destroy();
        green.vertexArray.destroy();
        green.program.removeAllShaders();
        panel.MakeRenderPortNotCurrent();
    }
}

TEST(QtGLClasses, FormatTellsWhatTheContextWasGranted) {
    for (const NamedRequest& r : kRequests) {
        SCOPED_TRACE(r.name);
        MessageLog log;
        PanelHost host;
        Apply(host.panel(), r.request);
        host.panel().SetPFDNumDepthBits(24);
        host.panel().SetPFDNumStencilBits(8);
        host.panel().SetPFDNumAlphaBits(8);
        host.panel().OnInit = [](cls::TObject*) {};
        ASSERT_TRUE(host.Show());
        ASSERT_TRUE(log.texts.empty()) << log.texts.front();
        const RP::TGLFormat granted = host.panel().GrantedFormat();
        ASSERT_NE(host.panel().GLContext(), nullptr);
        const QSurfaceFormat format = host.panel().GLContext()->format();
        EXPECT_EQ(format.majorVersion(), granted.MajorVersion);
        EXPECT_EQ(format.minorVersion(), granted.MinorVersion);
        EXPECT_EQ(format.profile() == QSurfaceFormat::CoreProfile, granted.Profile == RP::glp_Core);
        EXPECT_EQ(format.testOption(QSurfaceFormat::DebugContext),
                  granted.Flags.Contains(RP::gcf_Debug));
        EXPECT_EQ(format.redBufferSize(), granted.RedBits);
        EXPECT_EQ(format.greenBufferSize(), granted.GreenBits);
        EXPECT_EQ(format.blueBufferSize(), granted.BlueBits);
        EXPECT_EQ(format.alphaBufferSize(), granted.AlphaBits);
        EXPECT_EQ(format.depthBufferSize(), granted.DepthBits);
        EXPECT_EQ(format.stencilBufferSize(), granted.StencilBits);
        // The EGL binding draws a multisampled frame into a framebuffer
        // object of its own over a single-sampled surface, which is what Qt's
        // format() describes.
        if (platform::SelectedBinding() == platform::Binding::Glx || r.request.samples == 0) {
            EXPECT_EQ(std::max(format.samples(), 0), granted.Samples);
        }
        // Qt tells no swap behaviour of an adopted context: single buffering
        // is what it must not claim for a double-buffered one.
        EXPECT_EQ(format.swapBehavior() == QSurfaceFormat::SingleBuffer, !granted.DoubleBuffer);
    }
}

TEST(QtGLClasses, ADebugLoggerMadeInOnInitReportsTheErrorOfOnPaintBeforeItReturns) {
    MessageLog log;
    PanelHost host;
    TRenderPort& panel = host.panel();
    Apply(
        panel,
        {.major = 3, .minor = 3, .profile = RP::glp_Core, .flags = {RP::gcf_Debug}, .samples = 0});
    QOpenGLDebugLogger logger;
    std::vector<QOpenGLDebugMessage> messages;
    QObject::connect(&logger, &QOpenGLDebugLogger::messageLogged,
                     [&](const QOpenGLDebugMessage& message) { messages.push_back(message); });
    bool logging = false;
    panel.OnInit = [&](cls::TObject*) {
        logging = logger.initialize();
        if (logging) logger.startLogging(QOpenGLDebugLogger::SynchronousLogging);
    };
    std::size_t seenInPaint = 0;
    bool painting = false;
    panel.OnPaint = [&](cls::TObject*) {
        if (painting) return;
        messages.clear();
        QOpenGLContext::currentContext()->functions()->glEnable(0xFFFF);
        seenInPaint = messages.size();
        painting = true;
    };
    ASSERT_TRUE(host.Show());
    ASSERT_TRUE(log.texts.empty()) << log.texts.front();
    ASSERT_TRUE(logging);
    ASSERT_EQ(seenInPaint, 1u);
    EXPECT_EQ(messages.front().type(), QOpenGLDebugMessage::ErrorType);
    panel.MakeRenderPortCurrent();
    logger.stopLogging();
    panel.MakeRenderPortNotCurrent();
}

// Clears to red with Qt's own context.
class RedWidget : public QOpenGLWidget {
public:
    using QOpenGLWidget::QOpenGLWidget;
    int paints = 0;

protected:
    void paintGL() override {
        ++paints;
        QOpenGLFunctions* gl = context()->functions();
        gl->glClearColor(1, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
    }
};

TEST(QtGLClasses, AQOpenGLWidgetBesideThePanelLeavesNoStaleCurrentContext) {
    MessageLog log;
    QWidget window;
    window.resize(rptest::kPanelWidth, rptest::kPanelHeight * 2);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* widget = new RedWidget(&window);
    auto* panel = new TRenderPort(&window);
    layout->addWidget(widget);
    layout->addWidget(panel);
    panel->SetGLVersionMajor(3);
    panel->SetGLVersionMinor(3);
    panel->SetGLProfile(RP::glp_Core);
    GreenHalf green;
    QOpenGLBuffer buffer;
    std::vector<QOpenGLContext*> inPaint;
    panel->OnInit = [&](cls::TObject*) {
        if (QOpenGLContext::currentContext() != nullptr) green.Make(buffer);
    };
    panel->OnPaint = [&](cls::TObject*) {
        inPaint.push_back(QOpenGLContext::currentContext());
        if (green.linked) green.Draw();
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    ASSERT_TRUE(log.texts.empty()) << log.texts.front();
    ASSERT_GT(widget->paints, 0);

    // The widget's context is made current by Qt, then the panel paints.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        widget->makeCurrent();
        ASSERT_EQ(QOpenGLContext::currentContext(), widget->context());
        inPaint.clear();
        panel->Invalidate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !inPaint.empty(); }));
        for (QOpenGLContext* current : inPaint) EXPECT_EQ(current, panel->GLContext());
        ExpectGreenLeftBlueRight(*panel);
        // The widget still draws with its own context.
        const QImage image = widget->grabFramebuffer();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), qRgb(255, 0, 0));
    }
    panel->MakeRenderPortCurrent();
    buffer.destroy();
    green.vertexArray.destroy();
    panel->MakeRenderPortNotCurrent();
}

TEST(QtGLClasses, PanelsSharingListsShareQtsResourcesToo) {
    enum class Route { OnCreate, AfterwardsAnew };
    for (Route route : {Route::OnCreate, Route::AfterwardsAnew}) {
        SCOPED_TRACE(route == Route::OnCreate ? "ShareListsOnCreate" : "PanelShareLists");
        MessageLog log;
        PanelHost source, user;
        QOpenGLBuffer buffer;  // made in the source's context
        GreenHalf sourceGreen;
        std::unique_ptr<GreenHalf> userGreen;
        source.panel().OnInit = [&](cls::TObject*) { sourceGreen.Make(buffer); };
        source.panel().OnPaint = [&](cls::TObject*) { sourceGreen.Draw(); };
        ASSERT_TRUE(source.Show());
        if (route == Route::OnCreate)
            user.panel().OnPreInit = [&](cls::TObject*) {
                user.panel().ShareListsOnCreate(&source.panel());
            };
        // The user's vertex array reads the source's buffer, once the
        // contexts share (OnInit runs again in the context made anew).
        user.panel().OnInit = [&](cls::TObject*) {
            userGreen.reset();
            if (!QOpenGLContext::areSharing(QOpenGLContext::currentContext(),
                                            source.panel().GLContext()))
                return;
            userGreen = std::make_unique<GreenHalf>();
            userGreen->Make(buffer);
        };
        user.panel().OnPaint = [&](cls::TObject*) {
            if (userGreen && userGreen->linked) userGreen->Draw();
        };
        ASSERT_TRUE(user.Show());
        const QPointer<QOpenGLContext> before = user.panel().GLContext();
        if (route == Route::AfterwardsAnew) {
            ASSERT_TRUE(source.panel().PanelShareLists(&user.panel()));
            QCoreApplication::processEvents();
            // The context made anew has a QOpenGLContext of its own; the old
            // one went with the old context.
            EXPECT_TRUE(before.isNull());
            EXPECT_NE(user.panel().GLContext(), nullptr);
        }
        ASSERT_TRUE(log.texts.empty()) << log.texts.front();
        EXPECT_TRUE(
            QOpenGLContext::areSharing(user.panel().GLContext(), source.panel().GLContext()));
        ASSERT_NE(userGreen, nullptr);
        EXPECT_TRUE(userGreen->linked);
        user.panel().Repaint();
        ExpectGreenLeftBlueRight(user.panel());
        EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
        source.panel().MakeRenderPortCurrent();
        buffer.destroy();
        sourceGreen.vertexArray.destroy();
        source.panel().MakeRenderPortNotCurrent();
        user.panel().MakeRenderPortCurrent();
        userGreen->vertexArray.destroy();
        user.panel().MakeRenderPortNotCurrent();
    }
}

// Qt's own adoption on Wayland gives nothing for the panel's context, made on
// Qt's own EGL display; the panel's adoption answers Qt's EGL interface with
// that context and display.
TEST(QtGLClasses, QtsOwnAdoptionGivesNoContextOnWayland) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        GTEST_SKIP() << "Qt adopts the binding's contexts on X11";
    MessageLog log;
    PanelHost host;
    EGLContext native = EGL_NO_CONTEXT;
    EGLDisplay display = EGL_NO_DISPLAY;
    bool adoptedByQt = true;
    host.panel().OnInit = [&](cls::TObject*) {
        native = eglGetCurrentContext();
        display = eglGetCurrentDisplay();
        const std::unique_ptr<QOpenGLContext> byQt(
            QNativeInterface::QEGLContext::fromNative(native, display));
        adoptedByQt = byQt != nullptr;
    };
    ASSERT_TRUE(host.Show());
    ASSERT_TRUE(log.texts.empty()) << log.texts.front();
    ASSERT_NE(native, EGL_NO_CONTEXT);
    QOpenGLContext qtsOwn;
    ASSERT_TRUE(qtsOwn.create());
    ASSERT_NE(qtsOwn.nativeInterface<QNativeInterface::QEGLContext>(), nullptr);
    EXPECT_EQ(qtsOwn.nativeInterface<QNativeInterface::QEGLContext>()->display(), display);
    EXPECT_FALSE(adoptedByQt);

    ASSERT_NE(host.panel().GLContext(), nullptr);
    const auto* egl = host.panel().GLContext()->nativeInterface<QNativeInterface::QEGLContext>();
    ASSERT_NE(egl, nullptr);
    EXPECT_EQ(egl->nativeContext(), native);
    EXPECT_EQ(egl->display(), display);
}

}  // namespace
