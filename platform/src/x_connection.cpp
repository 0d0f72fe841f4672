#include "x_connection.h"

#include <GL/glx.h>
#include <X11/Xlib-xcb.h>

#include "glx.h"
#include "platform/platform.h"

using namespace winapi;

namespace platform {
namespace {

struct ConnectionState {
    ::Display* display = nullptr;
    bool toolkit = false;
    bool opened = false;  // tried to open $DISPLAY already
    bool ended = false;   // Shutdown has run
};

ConnectionState& State() {
    static ConnectionState state;
    return state;
}

// The base handler of a connection the binding opened itself: there is no
// toolkit to set one, and Xlib's default would end the process on an error
// that arrives outside every trap (for instance of a swap on a window that
// went away meanwhile). Such late errors have no caller left to report to.
int IgnoreLateError(::Display*, XErrorEvent*) { return 0; }

}  // namespace

void UseDisplay(void* xDisplay) {
    ConnectionState& state = State();
    if (!xDisplay || state.display) return;  // only before the first use
    state.display = static_cast<::Display*>(xDisplay);
    state.toolkit = true;
    state.opened = true;
}

void* Display() { return x11::Connection(); }

namespace x11 {

::Display* Connection() {
    ConnectionState& state = State();
    if (state.ended) return nullptr;
    if (!state.display && !state.opened) {
        state.opened = true;
        state.display = XOpenDisplay(nullptr);
        if (state.display) XSetErrorHandler(IgnoreLateError);
    }
    // Checked on every call: reading a flag costs nothing, and a request on a
    // broken connection either ends the process (Xlib) or leaves GLX with
    // half-read state that it follows into a crash.
    if (state.display && Broken(state.display)) return nullptr;
    return state.display;
}

bool Broken(::Display* display) {
    if (!display) return true;
    xcb_connection_t* connection = XGetXCBConnection(display);
    return !connection || xcb_connection_has_error(connection) != 0;
}

void EndConnection() {
    ConnectionState& state = State();
    if (state.ended) return;
    // The formats are described from the GL library's state of the connection,
    // which closing it frees.
    glx::DescribeAllPixelFormats();
    state.ended = true;
    if (state.display && !state.toolkit) XCloseDisplay(state.display);
    state.display = nullptr;
}

bool IsToolkitConnection() {
    Connection();
    return State().toolkit;
}

int ScreenBitsPerPixel() {
    ::Display* display = Connection();
    if (!display) return 0;
    const int depth = DefaultDepth(display, DefaultScreen(display));
    int count = 0;
    int bits = depth;
    if (XPixmapFormatValues* formats = XListPixmapFormats(display, &count)) {
        for (int i = 0; i < count; ++i)
            if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
        XFree(formats);
    }
    return bits;
}

bool CurrentScreen(ScreenInfo* info) {
    ::Display* display = Connection();
    if (!display) return false;
    const int screen = DefaultScreen(display);
    info->bitsPerPixel = ScreenBitsPerPixel();
    info->width = DisplayWidth(display, screen);
    info->height = DisplayHeight(display, screen);
    return true;
}

namespace {
ErrorTrap* innermost = nullptr;  // the binding runs on the user-interface thread

// GLX protocol errors, as offsets from the extension's first error code.
enum GlxError {
    kGlxBadContext = 0,
    kGlxBadContextState = 1,
    kGlxBadDrawable = 2,
    kGlxBadPixmap = 3,
    kGlxBadContextTag = 4,
    kGlxBadCurrentWindow = 5,
    kGlxBadFBConfig = 9,
    kGlxBadPbuffer = 10,
    kGlxBadCurrentDrawable = 11,
    kGlxBadWindow = 12,
};
}  // namespace

int TrapHandler(::Display* display, XErrorEvent* event) {
    for (ErrorTrap* trap = innermost; trap; trap = trap->outer_) {
        if (trap->display_ == display && event->serial >= trap->firstSerial_) {
            if (!trap->error_) trap->error_ = event->error_code;
            return 0;
        }
    }
    // Not ours: an error of an earlier request goes where it would have gone.
    ErrorTrap* outermost = innermost;
    while (outermost && outermost->outer_) outermost = outermost->outer_;
    if (outermost && outermost->previousHandler_)
        return outermost->previousHandler_(display, event);
    return 0;
}

ErrorTrap::ErrorTrap(::Display* display)
    : display_(display), firstSerial_(display ? NextRequest(display) : 0), outer_(innermost) {
    if (!outer_) previousHandler_ = XSetErrorHandler(TrapHandler);
    innermost = this;
}

ErrorTrap::~ErrorTrap() {
    innermost = outer_;
    if (!outer_) XSetErrorHandler(previousHandler_);
}

int ErrorTrap::Sync() {
    if (display_ && !CaughtUp()) XSync(display_, False);
    return error_;
}

bool ErrorTrap::CaughtUp() const {
    // Xlib reads the answers in request order and hands each error to the
    // handler as it goes, so once the newest request is known to be handled,
    // every error before it has been seen. XNextRequest also counts requests
    // sent through XCB directly.
    return display_ && XLastKnownRequestProcessed(display_) + 1 >= XNextRequest(display_);
}

bool ErrorTrap::Answered() const {
    // A reply Xlib read for a request made since the trap was set: Xlib's own
    // requests before it all have lower numbers.
    return display_ && XLastKnownRequestProcessed(display_) >= firstSerial_ && CaughtUp();
}

DWORD ErrorTrap::Code() const { return error_ ? CodeForXError(display_, error_) : ERROR_SUCCESS; }

DWORD CodeForXError(::Display* display, int errorCode) {
    switch (errorCode) {
        case BadWindow:
        case BadDrawable: return ERROR_INVALID_WINDOW_HANDLE;
        case BadMatch: return ERROR_INVALID_PIXEL_FORMAT;
        case BadAlloc: return ERROR_NOT_ENOUGH_MEMORY;
        case BadValue: return ERROR_INVALID_PARAMETER;
        case BadAccess: return ERROR_BUSY;
        case BadColor:
        case BadIDChoice: return ERROR_INVALID_HANDLE;
        default: break;
    }
    int glxError = 0;
    int glxEvent = 0;
    if (display && glXQueryExtension(display, &glxError, &glxEvent) && errorCode >= glxError) {
        switch (errorCode - glxError) {
            case kGlxBadContext:
            case kGlxBadContextState:
            case kGlxBadContextTag: return ERROR_INVALID_HANDLE;
            case kGlxBadDrawable:
            case kGlxBadPixmap:
            case kGlxBadPbuffer:
            case kGlxBadCurrentWindow:
            case kGlxBadCurrentDrawable:
            case kGlxBadWindow: return ERROR_INVALID_WINDOW_HANDLE;
            case kGlxBadFBConfig: return ERROR_INVALID_PIXEL_FORMAT;
            default: break;
        }
    }
    return ERROR_INVALID_FUNCTION;
}

}  // namespace x11
}  // namespace platform
