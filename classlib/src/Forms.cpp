// The application object: the binding shares Qt's X connection, and no
// exception escapes an event handler into Qt's event loop.
#include "classlib/Forms.h"

#include <QtGui/qguiapplication_platform.h>
#include <QPointer>
#include <QScreen>

#include "classlib/Handlers.h"
#include "frame_callback_wait.h"
#include "platform/platform.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The binding follows Qt's platform (GLX on X11, EGL elsewhere) and is
    // chosen before any panel can call it.
    const QByteArray qtPlatform = platformName().toUtf8();
    platform::SelectBinding(platform::BindingFor(qtPlatform.constData()));
    // Windows, contexts and their events must live on one connection, so the
    // binding is told of Qt's.
    if (auto* x11 = nativeInterface<QNativeInterface::QX11Application>())
        platform::UseDisplay(x11->display());
    // Where the binding cannot ask a display server, it answers from the screen.
    if (const QScreen* screen = primaryScreen()) {
        const QSize size = screen->size() * screen->devicePixelRatio();
        platform::UseScreen(
            {screen->depth() >= 24 ? 32 : screen->depth(), size.width(), size.height()});
    }
    // A panel's native window would otherwise make all its siblings native too.
    setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
}

TApplication::~TApplication() {
    // Qt closes its X connection once this object is gone; what the binding
    // made on it (contexts, drawing surfaces) is freed before, while the
    // server still answers. Windows Qt destroys later only find their
    // handles without server resources.
    platform::Shutdown();
}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
    // The last resort: the project's handlers are called through
    // InvokeHandler, which catches before the toolkit's code is unwound. What
    // still arrives here (a handler of the toolkit's own kind, such as an
    // event override) is shown once by the innermost dispatch, so one raised
    // inside a nested loop (a modal dialog) never reaches the outer loop.
    try {
        // Closing hides the window: on Wayland, only once its last frame is
        // answered (see frame_callback_wait.h).
        if (Event->type() == QEvent::Close && classlib::WaitForFrameCallbackBeforeClose(Receiver)) {
            const QPointer<QObject> receiver(Receiver);
            const bool result = QApplication::notify(Receiver, Event);
            if (receiver) classlib::RestoreUpdateRequest(receiver);
            return result;
        }
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        ShowHandlerException();
    }
    return true;  // the operation that raised stops there; the program goes on
}
