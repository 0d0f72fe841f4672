// What device contexts need of the X server: which windows they can be made
// for, and the screen they report.
#include "window_surface.h"
#include "x11_backend.h"
#include "x_connection.h"

using namespace winapi;

namespace platform {

// Answers, over the shared X connection, whether a window can carry a device context and what the
// default screen measures; without a connection these queries report an error, 0 or false.
DWORD X11Backend::CheckWindow(HWND window) {
    if (!x11::Connection()) return ERROR_NOT_SUPPORTED;
    // Window 0 skips the existence check, so it succeeds whenever there is a connection.
    if (window != 0 && !WindowExists(window)) return ERROR_INVALID_WINDOW_HANDLE;
    return ERROR_SUCCESS;
}

void X11Backend::ReapGoneSurfaces() { ReapSurfaces(); }

int ScreenBitsPerPixel() {
    ::Display* display = x11::Connection();
    if (!display) return 0;
    const int depth = DefaultDepth(display, DefaultScreen(display));
    int count = 0;
    // Depth counts the meaningful bits, the pixmap format the bits stored: a depth of 24 listed
    // with 32 bits per pixel gives 32. Without a matching format the depth itself is returned.
    int bits = depth;
    if (XPixmapFormatValues* formats = XListPixmapFormats(display, &count)) {
        for (int i = 0; i < count; ++i)
            if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
        XFree(formats);
    }
    return bits;
}

bool X11Backend::CurrentScreen(ScreenInfo* info) {
    ::Display* display = x11::Connection();
    if (!display) return false;
    const int screen = DefaultScreen(display);
    info->bitsPerPixel = ScreenBitsPerPixel();
    info->width = DisplayWidth(display, screen);
    info->height = DisplayHeight(display, screen);
    return true;
}

}  // namespace platform
