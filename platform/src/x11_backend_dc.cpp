// Device contexts under GLX: which windows they can be made for, the surfaces
// of gone windows freed as they come and go, and the screen they report.
#include "window_surface.h"
#include "x11_backend.h"
#include "x_connection.h"

using namespace winapi;

namespace platform {

HDC glx::GetDC(HWND window) {
    if (!x11::Connection()) return Fail(ERROR_NOT_SUPPORTED, HDC{});
    if (window != 0 && !WindowExists(window)) return Fail(ERROR_INVALID_WINDOW_HANDLE, HDC{});
    // A good moment to forget the surfaces of windows gone meanwhile.
    ReapSurfaces();
    return shared::NewWindowDC(window);
}

int glx::ReleaseDC(HWND window, HDC dc) {
    if (!shared::ReleaseWindowDC(window, dc)) return 0;
    // The surfaces of windows closed since are freed here too, not only this
    // window's: a window is often destroyed after its last device context is
    // released, and a program that closes many windows and opens none would
    // otherwise keep all their surfaces.
    ReapSurfaces();
    return 1;
}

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

bool glx::CurrentScreen(ScreenInfo* info) {
    ::Display* display = x11::Connection();
    if (!display) return false;
    const int screen = DefaultScreen(display);
    info->bitsPerPixel = ScreenBitsPerPixel();
    info->width = DisplayWidth(display, screen);
    info->height = DisplayHeight(display, screen);
    return true;
}

}  // namespace platform
