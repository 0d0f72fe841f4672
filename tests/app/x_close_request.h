// Asks a top-level window to close as a window manager does when its close
// box is clicked: a WM_DELETE_WINDOW client message. Include it after Qt's
// headers, as Xlib's macros would clash with them.
#pragma once

#include <X11/Xlib.h>

namespace apptest {

inline void RequestClose(Display* display, Window window) {
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

}  // namespace apptest
