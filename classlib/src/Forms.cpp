// The application object: the binding is tied to it from the start, and no
// exception escapes an event handler into Qt's event loop.
#include "classlib/Forms.h"

#include "binding_setup.h"
#include "classlib/Handlers.h"
#include "platform/platform.h"

using namespace cls;

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Panels do this as they are made; the program's own calls into the
    // binding before the first panel (the pixel formats, the display's
    // depth) need it too.
    classlib::ConnectBindingToApplication();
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
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        ShowHandlerException();
    }
    return true;  // the operation that raised stops there; the program goes on
}
