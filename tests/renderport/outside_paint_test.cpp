// What the panel's buffers mean outside its own paint: drawing on a single
// buffer, swaps the owner makes, the front buffer of a double-buffered format
// and a framebuffer object a paint leaves bound. The same expectations hold on
// every binding (the suite runs again under EGL on X11 and on Wayland): what is
// drawn or swapped outside a paint shows without OnPaint running. On X11 the
// X server's own pixels of the screen are checked too.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <functional>

#include "panel_test_util.h"
#include "screen_pixels.h"

using namespace cls;

namespace {

using RP = TRenderPort;
using rptest::Image;

void ClearTo(float r, float g, float b) {
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// The colour of one pixel of the current context's `buffer`.
QRgb PixelOf(GLenum buffer) {
    unsigned char p[4] = {};
    glReadBuffer(buffer);
    glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return qRgb(p[0], p[1], p[2]);
}

// A shown panel whose OnPaint clears it red and counts its calls.
struct Scene {
    rptest::MessageLog log;
    rptest::PanelHost host{120, 90};
    int paints = 0;

    RP& panel() { return host.panel(); }
    void ShowPainting() {
        panel().OnPaint = [this](cls::TObject*) {
            ++paints;
            ClearTo(1, 0, 0);
        };
        ASSERT_TRUE(host.Show());
        panel().Repaint();
    }
    // Whatever the pending events show afterwards, OnPaint does not run again.
    void ExpectShownWithoutPaint(int r, int g, int b) {
        const int before = paints;
        const Image shown = rptest::ShownPixels(panel());  // runs the event loop
        ASSERT_FALSE(shown.rgba.empty());
        EXPECT_EQ(shown.CountNot(r, g, b), 0);
        if (const auto screen = rptest::ScreenPixelsUnder(panel())) {
            EXPECT_EQ(screen->CountNot(r, g, b), 0) << "on the X server's screen";
        }
        EXPECT_EQ(paints, before);
        EXPECT_TRUE(log.texts.empty());
    }
};

struct OutsideCase {
    const char* name;
    std::function<void(Scene&)> run;
};

void SingleBufferedDrawnOutsideShowsAtFlush(Scene& scene) {
    scene.panel().SetPFDFlags(
        {RP::f_PFD_DRAW_TO_WINDOW, RP::f_PFD_SUPPORT_GDI, RP::f_PFD_SUPPORT_OPENGL});
    scene.ShowPainting();
    scene.panel().MakeRenderPortCurrent();
    ClearTo(0, 1, 0);
    glFlush();
    scene.panel().MakeRenderPortNotCurrent();
    scene.ExpectShownWithoutPaint(0, 255, 0);
}

void SwapFromOutsideShowsAtOnceWithoutOnPaint(Scene& scene) {
    for (const RP::TOpenGLSwapBuffers mode : {RP::Auto, RP::Manual}) {
        SCOPED_TRACE(mode == RP::Auto ? "Auto" : "Manual");
        scene.panel().SetGLSwapBuffers(mode);
        if (mode == RP::Auto)
            scene.ShowPainting();
        else
            scene.panel().Repaint();
        const int before = scene.paints;
        scene.panel().MakeRenderPortCurrent();
        ClearTo(0, 0, 1);
        scene.panel().MakeRenderPortNotCurrent();
        scene.panel().SwapBuffers();
        // On the screen before the event loop runs again.
        if (const auto screen = rptest::ScreenPixelsUnder(scene.panel())) {
            EXPECT_EQ(screen->CountNot(0, 0, 255), 0) << "on the X server's screen at once";
        }
        EXPECT_EQ(scene.paints, before);
        scene.ExpectShownWithoutPaint(0, 0, 255);
    }
}

void DoubleBufferedHasAFrontApartFromTheBack(Scene& scene) {
    scene.ShowPainting();
    scene.panel().MakeRenderPortCurrent();
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_EQ(doubleBuffered, GL_TRUE);
    glDrawBuffer(GL_BACK);
    ClearTo(1, 1, 0);
    glDrawBuffer(GL_FRONT);
    ClearTo(0, 1, 0);
    glFlush();
    EXPECT_EQ(PixelOf(GL_BACK), qRgb(255, 255, 0)) << "the back buffer is not overwritten";
    EXPECT_EQ(PixelOf(GL_FRONT), qRgb(0, 255, 0));
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    scene.panel().MakeRenderPortNotCurrent();
    scene.ExpectShownWithoutPaint(0, 255, 0);
}

void AFramebufferObjectLeftBoundLeavesNoErrorForTheNextPaint(Scene& scene) {
    GLuint framebuffer = 0;
    GLuint colour = 0;
    std::vector<GLenum> firstErrors;
    scene.panel().OnPaint = [&](cls::TObject*) {
        firstErrors.push_back(glGetError());
        ClearTo(0, 0, 1);
        if (framebuffer == 0) {
            glGenFramebuffers(1, &framebuffer);
            glGenRenderbuffers(1, &colour);
            glBindRenderbuffer(GL_RENDERBUFFER, colour);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 16, 16);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      colour);
            glReadBuffer(GL_COLOR_ATTACHMENT0);
            glDrawBuffer(GL_COLOR_ATTACHMENT0);
        }
        ClearTo(1, 1, 1);  // into the object, which stays bound
    };
    ASSERT_TRUE(scene.host.Show());
    scene.panel().Repaint();
    scene.panel().Repaint();
    ASSERT_GE(firstErrors.size(), 2u);
    for (const GLenum error : firstErrors) EXPECT_EQ(error, GLenum(GL_NO_ERROR));
    GLint bound = 0;
    scene.panel().MakeRenderPortCurrent();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), framebuffer) << "the owner's binding is kept";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &colour);
    scene.panel().MakeRenderPortNotCurrent();
    EXPECT_TRUE(scene.log.texts.empty());
}

const OutsideCase kCases[] = {
    {"SingleBufferedDrawnOutsideShowsAtFlush", SingleBufferedDrawnOutsideShowsAtFlush},
    {"SwapFromOutsideShowsAtOnceWithoutOnPaint", SwapFromOutsideShowsAtOnceWithoutOnPaint},
    {"DoubleBufferedHasAFrontApartFromTheBack", DoubleBufferedHasAFrontApartFromTheBack},
    {"AFramebufferObjectLeftBoundLeavesNoErrorForTheNextPaint",
     AFramebufferObjectLeftBoundLeavesNoErrorForTheNextPaint},
};

class OutsidePaint : public ::testing::TestWithParam<OutsideCase> {};

TEST_P(OutsidePaint, MeansWhatTheWindowSystemMeans) {
    Scene scene;
    GetParam().run(scene);
    EXPECT_FALSE(rptest::AnyContextCurrent());
}

INSTANTIATE_TEST_SUITE_P(Buffers, OutsidePaint, ::testing::ValuesIn(kCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
