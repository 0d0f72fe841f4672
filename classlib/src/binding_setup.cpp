#include "binding_setup.h"

#include <QtGui/qguiapplication_platform.h>
#include <QtGui/qopenglcontext_platform.h>
#include <qpa/qplatformnativeinterface.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPointer>
#include <QScreen>

#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace classlib {
namespace {

// Qt chooses its OpenGL integration on xcb as the application object is
// made, and adopts EGL contexts there only under its EGL one. A process that
// asks for the EGL binding gets that integration, unless it named one itself;
// this runs as the library loads, before any application object exists.
const bool kXcbEglIntegrationChosen = [] {
    const char* binding = std::getenv("RENDERPORT_BINDING");
    return binding != nullptr && std::strcmp(binding, "egl") == 0 &&
           setenv("QT_XCB_GL_INTEGRATION", "xcb_egl", 0) == 0;
}();

// Qt's own EGL display and, on Wayland, the connection it is on; all null
// where Qt draws with GLX or has no OpenGL.
platform::ToolkitEgl QtEgl() {
    platform::ToolkitEgl egl;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (native == nullptr) return egl;
    egl.display = native->nativeResourceForIntegration("egldisplay");
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        egl.wlDisplay = native->nativeResourceForIntegration("wl_display");
        egl.wlCompositor = native->nativeResourceForIntegration("compositor");
        if (egl.wlDisplay == nullptr || egl.wlCompositor == nullptr) return {};
    }
    if (egl.display != nullptr) return egl;
    // xcb names no display of its own: a context of Qt's tells it.
    QOpenGLContext probe;
    if (!probe.create()) return egl;
    if (auto* context = probe.nativeInterface<QNativeInterface::QEGLContext>())
        egl.display = context->display();
    return egl;
}

}  // namespace

void ConnectBindingToApplication() {
    static QPointer<QCoreApplication> connectedTo;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr || connectedTo == app) return;
    connectedTo = app;
    // The binding follows Qt's platform and is chosen before any panel can
    // call it.
    const QByteArray qtPlatform = QGuiApplication::platformName().toUtf8();
    platform::SelectBinding(platform::BindingFor(qtPlatform.constData()));
    // Windows, contexts and their events must live on one connection, so the
    // binding is told of Qt's.
    if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>())
        platform::UseDisplay(x11->display());
    // EGL contexts on Qt's display are ones Qt can adopt.
    if (platform::SelectedBinding() == platform::Binding::Egl) platform::UseToolkitEgl(QtEgl());
    // Where the binding cannot ask a display server, it answers from the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->size() * screen->devicePixelRatio();
        platform::UseScreen(
            {screen->depth() >= 24 ? 32 : screen->depth(), size.width(), size.height()});
    }
    // Qt runs its post routines in ~QCoreApplication, after ~QApplication has
    // destroyed the native windows still open (their panels free their
    // contexts then) and before the platform plugin closes its connection:
    // what the binding made on that connection is freed while the server
    // still answers. Shutdown does nothing the second time (TApplication
    // runs it in its destructor).
    qAddPostRoutine(platform::Shutdown);
}

}  // namespace classlib
