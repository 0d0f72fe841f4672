// Repainting windows.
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

BOOL glx::InvalidateRect(HWND window, const RECT* rect, BOOL) {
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

}  // namespace platform
