// Under the EGL binding the panel's contexts are made on Qt's own EGL
// display, the one display whose contexts Qt adopts (QEGLContext::fromNative
// refuses any other).
#include <EGL/egl.h>
#include <gtest/gtest.h>

#include <QtGui/qopenglcontext_platform.h>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <memory>

#include "panel_test_util.h"
#include "platform/platform.h"

namespace {

TEST(QtEglDisplay, PanelContextsAreOnQtsDisplayAndQtAdoptsThem) {
    if (platform::SelectedBinding() != platform::Binding::Egl) GTEST_SKIP() << "GLX binding";
    // Qt's display, as a context Qt makes itself names it.
    QOpenGLContext qtContext;
    ASSERT_TRUE(qtContext.create());
    auto* qtEgl = qtContext.nativeInterface<QNativeInterface::QEGLContext>();
    // The binding chooses Qt's EGL integration unless the process named another.
    if (qtEgl == nullptr && qEnvironmentVariable("QT_XCB_GL_INTEGRATION") != "xcb_egl")
        GTEST_SKIP() << "Qt draws with GLX: the binding uses an EGL display of its own";
    ASSERT_NE(qtEgl, nullptr);

    rptest::PanelHost host;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    host.panel().OnPaint = [&](cls::TObject*) {
        display = eglGetCurrentDisplay();
        context = eglGetCurrentContext();
    };
    ASSERT_TRUE(host.Show());
    ASSERT_NE(context, EGL_NO_CONTEXT);
    EXPECT_EQ(display, qtEgl->display());

    // Qt 6.4's Wayland integration adopts no EGL context at all; xcb's EGL
    // integration adopts those of its display.
    std::unique_ptr<QOpenGLContext> adopted(
        QNativeInterface::QEGLContext::fromNative(context, display));
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        ASSERT_NE(adopted, nullptr);
    }
    if (adopted) {
        EXPECT_TRUE(adopted->isValid());
        EXPECT_EQ(adopted->nativeInterface<QNativeInterface::QEGLContext>()->nativeContext(),
                  context);
    }
}

}  // namespace
