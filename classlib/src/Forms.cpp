// The application object: the binding shares Qt's X connection, and no
// exception escapes an event handler into Qt's event loop.
#include "classlib/Forms.h"

#include <QtGui/qguiapplication_platform.h>
#include <exception>

#include "classlib/Dialogs.h"
#include "platform/platform.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Windows, contexts and their events must live on one connection, so the
    // binding is told of Qt's before any panel can call it.
    if (auto* x11 = nativeInterface<QNativeInterface::QX11Application>())
        platform::UseDisplay(x11->display());
    // A panel's native window would otherwise make all its siblings native too.
    setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
}

namespace {

void showException(const char* Text) {
    try {
        ShowErrorBox(Text);
    } catch (...) {
        // The box itself failed; there is no one left to tell.
    }
}

}  // namespace

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
    // The innermost dispatch catches: a handler that runs inside a nested loop
    // (a modal dialog) is shown there once and never reaches the outer loop.
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception& error) {
        showException(error.what());
    } catch (...) {
        showException("Unknown exception");
    }
    return true;  // the operation that raised stops there; the program goes on
}
