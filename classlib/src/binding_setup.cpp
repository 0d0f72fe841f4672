#include "binding_setup.h"

#include <QtGui/qguiapplication_platform.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "platform/platform.h"

namespace classlib {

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
