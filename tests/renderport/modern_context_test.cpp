// Contexts asked for by version, profile, flags, stencil, alpha, samples and
// sRGB, on every binding: what the driver itself answers inside OnInit, what
// GrantedFormat() reports, and the messages of the requests a binding cannot
// meet. The fonts of a core context, and multisampled edges in the pixels.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "../classlib/bitmap_test_files.h"
#include "context_request.h"
#include "panel_test_util.h"
#include "platform/platform.h"

namespace {

using rptest::Apply;
using rptest::ContextRequest;
using rptest::MessageLog;
using rptest::PanelHost;
using RP = TRenderPort;

bool OnEgl() { return platform::SelectedBinding() == platform::Binding::Egl; }

// The driver's own answers for the current context.
struct DriverAnswers {
    GLint major = 0, minor = 0, profileMask = 0, flags = 0, samples = 0;
    GLint alphaBits = 0, stencilBits = 0, colourEncoding = 0;
    bool es = false;
};

GLint AttachmentParameter(GLenum attachment, GLenum name) {
    GLint value = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, name, &value);
    return value;
}

DriverAnswers AskDriver() {
    DriverAnswers a;
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    a.es = version && std::strncmp(version, "OpenGL ES", 9) == 0;
    glGetIntegerv(GL_MAJOR_VERSION, &a.major);
    glGetIntegerv(GL_MINOR_VERSION, &a.minor);
    if (!a.es) glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &a.profileMask);
    glGetIntegerv(GL_CONTEXT_FLAGS, &a.flags);
    glGetIntegerv(GL_SAMPLES, &a.samples);
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    const GLenum colour = framebuffer ? GL_COLOR_ATTACHMENT0 : a.es ? GL_BACK : GL_BACK_LEFT;
    const GLenum stencil = framebuffer ? GL_STENCIL_ATTACHMENT : GL_STENCIL;
    a.alphaBits = AttachmentParameter(colour, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE);
    a.colourEncoding = AttachmentParameter(colour, GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING);
    a.stencilBits = AttachmentParameter(stencil, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
    return a;
}

struct ContextCase {
    const char* name;
    // Unset fields keep the panel's defaults: 32 depth bits, no stencil, no
    // alpha, no samples, no sRGB. Depth before stencil decides the choice: 24
    // leaves room for stencil.
    ContextRequest request;
    // The first message on GLX and on EGL; empty where the context is made.
    std::string glxFailure, eglFailure;
};

constexpr int kCoreBit = GL_CONTEXT_CORE_PROFILE_BIT;
constexpr int kCompatibilityBit = GL_CONTEXT_COMPATIBILITY_PROFILE_BIT;

TEST(ModernContext, EachRequestGivesWhatTheDriverReportsOrFailsAsCreationFailures) {
    const std::string version =
        "wglCreateContextAttribsARB:" + std::to_string(winapi::ERROR_INVALID_VERSION_ARB);
    const std::string profile =
        "wglCreateContextAttribsARB:" + std::to_string(winapi::ERROR_INVALID_PROFILE_ARB);
    const std::string format =
        "wglChoosePixelFormatARB:" + std::to_string(winapi::ERROR_INVALID_PIXEL_FORMAT);
    const ContextCase cases[] = {
        {"legacy call", {}, "", ""},
        {"core 3.3", {.major = 3, .minor = 3, .profile = RP::glp_Core}, "", ""},
        {"core 4.5 debug, forward compatible",
         {.major = 4,
          .minor = 5,
          .profile = RP::glp_Core,
          .flags = {RP::gcf_Debug, RP::gcf_ForwardCompatible}},
         "",
         ""},
        {"compatibility 3.0", {.major = 3, .minor = 0}, "", ""},
        {"ES 2.0", {.major = 2, .minor = 0, .profile = RP::glp_ES}, "", profile},
        {"stencil 8, alpha 8", {.depth = 24, .stencil = 8, .alpha = 8}, "", ""},
        {"4 samples", {.samples = 4}, "", ""},
        {"sRGB", {.srgb = true}, "", ""},
        {"core 3.3, 4 samples, sRGB",
         {.major = 3, .minor = 3, .profile = RP::glp_Core, .samples = 4, .srgb = true},
         "",
         ""},
        {"version 9.9", {.major = 9, .minor = 9, .profile = RP::glp_Core}, version, version},
        {"64 samples", {.samples = 64}, format, format},
    };
    for (const ContextCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ContextRequest& r = c.request;
        const std::string& failure = OnEgl() ? c.eglFailure : c.glxFailure;
        MessageLog log;
        PanelHost host;
        Apply(host.panel(), r);
        std::optional<DriverAnswers> seen;
        host.panel().OnInit = [&](cls::TObject*) { seen = AskDriver(); };
        ASSERT_TRUE(host.Show());
        if (!failure.empty()) {
            EXPECT_EQ(log.texts,
                      (std::vector<std::string>{failure, "Open GL Context Create Failed"}));
            EXPECT_FALSE(seen.has_value());
            EXPECT_TRUE(host.panel().isVisible());
            EXPECT_EQ(host.panel().GrantedFormat().MajorVersion, 0);
            continue;
        }
        EXPECT_TRUE(log.texts.empty()) << (log.texts.empty() ? "" : log.texts.front());
        ASSERT_TRUE(seen.has_value());
        const DriverAnswers& a = *seen;
        if (r.major != 0) {
            EXPECT_GE(a.major * 10 + a.minor, r.major * 10 + r.minor);
            EXPECT_EQ(a.es, r.profile == RP::glp_ES);
            if (r.profile == RP::glp_Core) {
                EXPECT_EQ(a.profileMask, kCoreBit);
            }
            if (r.profile == RP::glp_Compatibility && a.major * 10 + a.minor >= 32) {
                EXPECT_EQ(a.profileMask, kCompatibilityBit);
            }
        } else {
            EXPECT_EQ(a.profileMask, kCompatibilityBit);  // what the legacy call gives here
        }
        EXPECT_EQ((a.flags & GL_CONTEXT_FLAG_DEBUG_BIT) != 0, r.flags.Contains(RP::gcf_Debug));
        EXPECT_EQ((a.flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT) != 0,
                  r.flags.Contains(RP::gcf_ForwardCompatible));
        if (r.samples.value_or(0) > 0) {
            EXPECT_GE(a.samples, *r.samples);
        } else {
            EXPECT_EQ(a.samples, 0);
        }
        EXPECT_GE(a.stencilBits, r.stencil.value_or(0));
        EXPECT_GE(a.alphaBits, r.alpha.value_or(0));
        if (r.srgb.value_or(false)) {
            EXPECT_EQ(a.colourEncoding, GL_SRGB);
        }

        // GrantedFormat, asked outside the callbacks, agrees with the driver.
        const RP::TGLFormat granted = host.panel().GrantedFormat();
        EXPECT_EQ(granted.MajorVersion, a.major);
        EXPECT_EQ(granted.MinorVersion, a.minor);
        EXPECT_EQ(granted.Profile, a.es                        ? RP::glp_ES
                                   : a.profileMask == kCoreBit ? RP::glp_Core
                                                               : RP::glp_Compatibility);
        EXPECT_EQ(granted.Flags.Contains(RP::gcf_Debug), r.flags.Contains(RP::gcf_Debug));
        EXPECT_EQ(granted.Samples, a.samples);
        EXPECT_EQ(granted.StencilBits, a.stencilBits);
        EXPECT_EQ(granted.AlphaBits, a.alphaBits);
        EXPECT_EQ(granted.SRGB, a.colourEncoding == GL_SRGB);
        EXPECT_FALSE(rptest::AnyContextCurrent());
    }
}

TEST(ModernContext, ACoreContextHasNoFontRecordsAndItsPictureIsCapturedAsEver) {
    MessageLog log;
    PanelHost host;
    TRenderPort& panel = host.panel();
    Apply(panel, {.major = 3, .minor = 3, .profile = RP::glp_Core});
    panel.SetFont3D_Enabled(true);
    panel.SetFont2D_Enabled(true);
    OpenGLFont3D* outline = reinterpret_cast<OpenGLFont3D*>(1);
    OpenGLFont2D* bitmap = reinterpret_cast<OpenGLFont2D*>(1);
    panel.OnInit = [&](cls::TObject*) {
        outline = panel.Create3DFont(panel.Font3D_Type(), 32, 96, 0.0f, 0.1f, 1);
        bitmap = panel.Create2DFont(panel.Font2D_Type(), 32, 96);
    };
    GLenum errorAfterText = GL_NO_ERROR;
    panel.OnPaint = [&](cls::TObject*) {
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        panel.Draw3DText("Text");
        panel.Draw2DText("Text");
        errorAfterText = glGetError();
    };
    ASSERT_TRUE(host.Show());
    EXPECT_TRUE(log.texts.empty());
    EXPECT_EQ(outline, nullptr);
    EXPECT_EQ(bitmap, nullptr);
    const QImage image = panel.GrabRenderPortImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(errorAfterText, static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), qRgb(0, 0, 255));
}

// The red values of a panel's picture as three readers see it: the frame on
// screen (the X server's pixels on GLX, the frame the panel paints on EGL),
// GrabRenderPortImage, and the saved BMP as ImageMagick decodes it.
struct Pictures {
    std::vector<int> shown, grabbed, saved;
};

Pictures ReadPictures(TRenderPort& panel) {
    Pictures p;
    const rptest::Image shown = rptest::ShownPixels(panel);
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) p.shown.push_back(shown.At(x, y)[0]);
    const QImage grabbed = panel.GrabRenderPortImage();
    for (int y = 0; y < grabbed.height(); ++y)
        for (int x = 0; x < grabbed.width(); ++x) p.grabbed.push_back(qRed(grabbed.pixel(x, y)));
    QTemporaryDir dir;
    const QString path = dir.filePath("frame.bmp");
    panel.SaveRenderPortToFile(path.toStdString());
    const bmptest::Picture saved =
        bmptest::DecodeWithImageMagick(path, panel.DeviceWidth(), panel.DeviceHeight());
    for (bmptest::Rgb pixel : saved.pixels) p.saved.push_back(int(pixel >> 16 & 0xFF));
    return p;
}

int Intermediates(const std::vector<int>& reds) {
    return static_cast<int>(
        std::count_if(reds.begin(), reds.end(), [](int red) { return red > 0 && red < 255; }));
}

// A white triangle with one tilted edge on black, over the whole viewport.
void DrawTiltedTriangle() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_TRIANGLES);
    glVertex2f(-0.9f, -0.9f);
    glVertex2f(0.9f, -0.7f);
    glVertex2f(-0.7f, 0.9f);
    glEnd();
}

// A white triangle with one tilted edge on black: with samples its edge
// pixels are shades between, without it they are black or white, in every
// reader (so each reads the resolved picture).
TEST(ModernContext, FourSamplesShadeATiltedEdgeThatNoSamplesLeaveHard) {
    for (int samples : {0, 4}) {
        SCOPED_TRACE("samples " + std::to_string(samples));
        PanelHost host;
        host.panel().SetSamples(samples);
        host.panel().OnPaint = [](cls::TObject*) { DrawTiltedTriangle(); };
        ASSERT_TRUE(host.Show());
        EXPECT_EQ(host.panel().GrantedFormat().Samples, samples);
        const Pictures p = ReadPictures(host.panel());
        const std::size_t pixels =
            std::size_t(host.panel().DeviceWidth()) * std::size_t(host.panel().DeviceHeight());
        ASSERT_EQ(p.shown.size(), pixels);
        ASSERT_EQ(p.grabbed.size(), pixels);
        ASSERT_EQ(p.saved.size(), pixels);
        for (const std::vector<int>* reds : {&p.shown, &p.grabbed, &p.saved}) {
            if (samples == 0) {
                EXPECT_EQ(Intermediates(*reds), 0);
            } else {
                EXPECT_GT(Intermediates(*reds), 100);
            }
            EXPECT_GT(std::count(reds->begin(), reds->end(), 255), std::ptrdiff_t(pixels / 4));
        }
        EXPECT_EQ(p.grabbed, p.shown);
        EXPECT_EQ(p.saved, p.shown);
    }
}

// A multisampled panel that grows is drawn, resolved and read at its new
// size, still double-buffered and still shaded at its edges.
TEST(ModernContext, AMultisampledPanelThatGrowsShowsItsNewFrameResolved) {
    PanelHost host;
    TRenderPort& panel = host.panel();
    panel.SetSamples(4);
    panel.OnPaint = [](cls::TObject*) { DrawTiltedTriangle(); };
    ASSERT_TRUE(host.Show());
    host.window().resize(host.window().width() + 60, host.window().height() + 40);
    panel.setGeometry(0, 0, host.window().width(), host.window().height());
    QCoreApplication::processEvents();
    panel.Repaint();
    const Pictures p = ReadPictures(panel);
    ASSERT_EQ(p.shown.size(), std::size_t(panel.DeviceWidth()) * std::size_t(panel.DeviceHeight()));
    EXPECT_GT(Intermediates(p.shown), 100);
    EXPECT_EQ(p.grabbed, p.shown);
    EXPECT_EQ(p.saved, p.shown);
    const RP::TGLFormat granted = panel.GrantedFormat();
    EXPECT_EQ(granted.Samples, 4);
    EXPECT_TRUE(granted.DoubleBuffer);
}

// Drawing outside the callbacks on a multisampled panel, then swapping,
// shows the resolved frame too.
TEST(ModernContext, AMultisampledFrameDrawnOutsideTheCallbacksShowsResolvedOnItsSwap) {
    PanelHost host;
    TRenderPort& panel = host.panel();
    panel.SetSamples(4);
    ASSERT_TRUE(host.Show());
    panel.MakeRenderPortCurrent();
    glViewport(0, 0, panel.DeviceWidth(), panel.DeviceHeight());
    DrawTiltedTriangle();
    panel.SwapBuffers();
    panel.MakeRenderPortNotCurrent();
    const rptest::Image shown = rptest::ShownPixels(panel);
    int shaded = 0;
    int white = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            const int red = shown.At(x, y)[0];
            shaded += red > 0 && red < 255 ? 1 : 0;
            white += red == 255 ? 1 : 0;
        }
    EXPECT_GT(shaded, 100);
    EXPECT_GT(white, shown.width * shown.height / 4);
}

// A 0.5 grey drawn with GL_FRAMEBUFFER_SRGB on (the right half) is stored
// encoded (about 188) in an sRGB-capable framebuffer, and as it is (128) in a
// linear one; a 0.25 grey drawn with the switch off (the left half) as it is
// (64) in either. Every reader shows the stored values. (Drawn, not cleared:
// Mesa 22.3 clears with the switch as it was at the draw before.)
// With SRGBCapable the framebuffer is sRGB; without, it is what GrantedFormat
// reports (Mesa makes every window sRGB-capable).
TEST(ModernContext, AnSRGBFramebufferEncodesWhatIsWrittenWithFramebufferSRGBOn) {
    for (bool srgb : {false, true}) {
        SCOPED_TRACE(srgb ? "SRGBCapable" : "not SRGBCapable");
        PanelHost host;
        TRenderPort& panel = host.panel();
        panel.SetSRGBCapable(srgb);
        panel.OnPaint = [](cls::TObject*) {
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glColor3f(0.25f, 0.25f, 0.25f);
            glRectf(-1.0f, -1.0f, 0.0f, 1.0f);
            glEnable(GL_FRAMEBUFFER_SRGB);
            glColor3f(0.5f, 0.5f, 0.5f);
            glRectf(0.0f, -1.0f, 1.0f, 1.0f);
            glDisable(GL_FRAMEBUFFER_SRGB);
        };
        ASSERT_TRUE(host.Show());
        const bool encoded = panel.GrantedFormat().SRGB;
        if (srgb) {
            EXPECT_TRUE(encoded);
        }
        const Pictures p = ReadPictures(panel);
        const int width = panel.DeviceWidth();
        const std::size_t row = std::size_t(panel.DeviceHeight() / 2) * std::size_t(width);
        for (const std::vector<int>* reds : {&p.shown, &p.grabbed, &p.saved}) {
            ASSERT_EQ(reds->size(), std::size_t(width) * std::size_t(panel.DeviceHeight()));
            EXPECT_NEAR((*reds)[row + std::size_t(width / 4)], 64, 1);
            EXPECT_NEAR((*reds)[row + std::size_t(width * 3 / 4)], encoded ? 188 : 128, 2);
        }
    }
}

}  // namespace
