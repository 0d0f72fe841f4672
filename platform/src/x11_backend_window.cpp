// Repainting windows and the display's mode.
#include <cstring>

#include "window_surface.h"
#include "x11_backend.h"
#include "x_connection.h"

using namespace winapi;

namespace platform {
namespace {

// Makes the server send Expose for `area` of `window`: XClearArea paints
// nothing where the background is None (as on surfaces) and reports the area
// as exposed, which the host turns into a repaint.
void ExposeArea(::Display* display, ::Window window, const RECT* rect) {
    if (!rect) {
        XClearArea(display, window, 0, 0, 0, 0, True);
        return;
    }
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    // X reads a width or height of 0 as "to the edge": an empty rectangle
    // must not turn into the whole window.
    if (width <= 0 || height <= 0) return;
    XClearArea(display, window, rect->left, rect->top, static_cast<unsigned>(width),
               static_cast<unsigned>(height), True);
}

}  // namespace

BOOL X11Backend::InvalidateRect(HWND window, const RECT* rect, BOOL) {
    ::Display* display = x11::Connection();
    if (!display) return Fail(ERROR_NOT_SUPPORTED, 0);
    x11::ErrorTrap trap(display);
    if (window == 0) {
        // Every window: here, every surface the binding drew on.
        ForEachSurface([&](WindowSurface& surface) { ExposeArea(display, surface.surface, rect); });
        trap.Sync();
        return 1;
    }
    const WindowSurface* surface = FindSurface(window);
    ExposeArea(display, surface ? surface->surface : window, rect);
    if (trap.Sync()) return Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
    return 1;
}

LONG X11Backend::ChangeDisplaySettingsA(DEVMODEA* mode, DWORD) {
    // Null: back to the stored mode, which is the one the screen runs.
    if (!mode) return DISP_CHANGE_SUCCESSFUL;
    if (mode->dmSize != sizeof(DEVMODEA)) return DISP_CHANGE_BADMODE;
    ::Display* display = x11::Connection();
    if (!display) return DISP_CHANGE_FAILED;
    // An X server cannot change the depth (or size) of a running screen: only
    // a request for what the screen already is succeeds.
    const int screen = DefaultScreen(display);
    const DWORD known = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    if (mode->dmFields & ~known) return DISP_CHANGE_BADMODE;
    if ((mode->dmFields & DM_BITSPERPEL) &&
        mode->dmBitsPerPel != static_cast<DWORD>(ScreenBitsPerPixel()))
        return DISP_CHANGE_BADMODE;
    if ((mode->dmFields & DM_PELSWIDTH) &&
        mode->dmPelsWidth != static_cast<DWORD>(DisplayWidth(display, screen)))
        return DISP_CHANGE_BADMODE;
    if ((mode->dmFields & DM_PELSHEIGHT) &&
        mode->dmPelsHeight != static_cast<DWORD>(DisplayHeight(display, screen)))
        return DISP_CHANGE_BADMODE;
    return DISP_CHANGE_SUCCESSFUL;
}

}  // namespace platform
