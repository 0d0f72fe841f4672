// What the window-system binding needs of the application a panel lives in.
#pragma once

namespace classlib {

// Ties the binding to the running QGuiApplication, once per application
// object: the binding follows Qt's platform (GLX on xcb, EGL elsewhere), uses
// Qt's X connection and, under EGL, Qt's EGL display (where Qt has one), answers
// display queries from Qt's primary screen, and
// is shut down as the application object goes, before Qt closes its
// connection. Every panel calls it as it is made, so that any QApplication
// (or a subclass) works; TApplication calls it as it starts. Sets no
// application attribute and installs nothing a program would notice.
//
// The binding's choice and connection are settled by the first call into
// the binding: a program that asks the binding anything before its first
// panel (GetDisplayBPP, say) calls this first.
void ConnectBindingToApplication();

}  // namespace classlib
