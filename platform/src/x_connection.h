// The X connection of the GLX binding (glx.h), the screen it reports, and the
// trap that turns X protocol errors into last-error codes instead of letting
// Xlib end the process.
#pragma once

#include <X11/Xlib.h>

#include "platform/platform.h"
#include "platform/winapi.h"

namespace platform::x11 {

// The connection every call uses: the toolkit's when one was passed with
// UseDisplay, otherwise $DISPLAY, opened on first use. nullptr when no X
// server can be reached, when the connection has broken (the server went
// away: GLX would then follow state it never finished reading) and after
// Shutdown.
::Display* Connection();

// True when the X server can no longer be reached on `display`: the
// connection failed or broke, whichever request found it.
bool Broken(::Display* display);

// Makes Connection() answer nullptr from now on, and closes the connection
// when the binding opened it itself. Part of Shutdown.
void EndConnection();

// True when the connection is the toolkit's: the toolkit reads its events, so
// the binding may select events on its windows for the toolkit to route.
bool IsToolkitConnection();

// The bits per pixel of the default screen's depth, from the X server's
// pixmap formats (32 on a 24-bit screen); 0 without a connection.
int ScreenBitsPerPixel();

// The screen the binding's window device contexts are on; false without a
// connection.
bool CurrentScreen(ScreenInfo* screen);

// While a trap lives, X protocol errors of the requests made on its display
// are recorded instead of reaching the process's error handler (which, left to
// Xlib's default, would end the process). Traps nest; errors of requests made
// before the trap was set go on to the previous handler.
//
//   ErrorTrap trap(display);
//   XMapWindow(display, window);
//   if (trap.Sync()) return Fail(trap.Code());
class ErrorTrap {
public:
    explicit ErrorTrap(::Display* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits until the server has handled every request made so far; returns
    // the X error code of the first error caught since the trap was set, or 0.
    // Costs no round trip when the last reply read already shows the server
    // caught up (the GL library often waits for one itself).
    int Sync();
    // Whether every request made on the display so far has been handled by the
    // server, and so any error of it caught, as far as replies already read
    // show; asks the server nothing.
    bool CaughtUp() const;
    // Whether a request made since the trap was set has been answered and the
    // server has caught up (CaughtUp).
    bool Answered() const;
    // The first error caught so far without waiting for the server (0: none).
    int Error() const { return error_; }
    // The last-error code that stands for the error caught (ERROR_SUCCESS: none).
    winapi::DWORD Code() const;

private:
    friend int TrapHandler(::Display*, XErrorEvent*);

    ::Display* display_;
    unsigned long firstSerial_;
    int error_ = 0;
    ErrorTrap* outer_;
    int (*previousHandler_)(::Display*, XErrorEvent*) = nullptr;
};

// The last-error code for an X (or GLX) protocol error code on `display`:
// a window or drawable that is gone, a mismatch of visual or format, a lack of
// server memory, a bad value, a resource held by another client or thread.
winapi::DWORD CodeForXError(::Display* display, int errorCode);

}  // namespace platform::x11
