/*
 * Keeps one record per window in a process-wide map, together with the X and GLX resources that
 * the record names. CreateSurface enters a record only after the server has accepted all of its
 * parts. Reaping and the final cleanup both release the resources through FreeSurfaceResources
 * before the record is dropped. Windows can vanish on the server at any moment, so requests that
 * name them run under an x11::ErrorTrap. Lookups hand out pointers into the map, which hold until
 * the record is erased.
 */
#include "window_surface.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <optional>
#include <unordered_map>
#include <vector>

#include "dc_object.h"
#include "x11_backend.h"
#include "x_connection.h"

using namespace winapi;

namespace platform {
namespace {

std::unordered_map<HWND, WindowSurface>& Surfaces() {
    // Allocated once and not destroyed, so the map can still be used while static objects are
    // being torn down at exit.
    static auto* surfaces = new std::unordered_map<HWND, WindowSurface>;
    return *surfaces;
}

// A DirectColor visual shows nothing sensible through an empty colormap: give
// it the identity ramp, so that it shows colours as a TrueColor visual would.
void FillIdentityRamp(::Display* display, Colormap colormap, const XVisualInfo& visual) {
    const int entries = visual.colormap_size;
    for (int i = 0; i < entries; ++i) {
        XColor colour{};
        // Spreads the entries evenly over the 16-bit range: with 256 entries, entry 128 gets 128 *
        // 65535 / 255 = 32896. A single entry gets 0 rather than a division by zero.
        const unsigned long level = entries > 1 ? static_cast<unsigned long>(i) * 65535ul /
                                                      static_cast<unsigned long>(entries - 1)
                                                : 0;
        // Puts index i into the field of each channel, so that one XStoreColor call sets the entry
        // in all three ramps. For mask 0xFF00, index 128 becomes 0x8000.
        auto place = [&](unsigned long mask) {
            return mask ? (static_cast<unsigned long>(i) << std::countr_zero(mask)) & mask : 0ul;
        };
        colour.pixel = place(visual.red_mask) | place(visual.green_mask) | place(visual.blue_mask);
        colour.red = colour.green = colour.blue = static_cast<unsigned short>(level);
        colour.flags = DoRed | DoGreen | DoBlue;
        XStoreColor(display, colormap, &colour);
    }
}

// Releases the server's side only; the caller drops the record. Ids that are 0 are skipped, so
// CreateSurface can pass a half-built surface. The GLX window goes before the X window it was made
// on.
void FreeSurfaceResources(::Display* display, const WindowSurface& s) {
    // A GLX window that is still bound would be freed under the context.
    if (s.glxWindow && glXGetCurrentDrawable() == s.glxWindow)
        glXMakeContextCurrent(display, 0, 0, nullptr);
    x11::ErrorTrap trap(display);
    // The X windows are usually gone already with their parent; the errors
    // that releasing them then gives are expected and dropped by the trap.
    if (s.glxWindow) glXDestroyWindow(display, s.glxWindow);
    if (s.surface) XDestroyWindow(display, s.surface);
    if (s.colormap) XFreeColormap(display, s.colormap);
    // X errors arrive asynchronously: waiting here brings them in while the trap is still in
    // place.
    trap.Sync();
}

struct WindowExtent {
    unsigned width = 0;
    unsigned height = 0;
};

// The size of the X window `window`, or nothing when it is gone (one round
// trip).
std::optional<WindowExtent> WindowSize(::Display* display, ::Window window) {
    x11::ErrorTrap trap(display);
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned border = 0;
    unsigned depth = 0;
    WindowExtent size;
    // XGetGeometry waits for its reply, so an error is known at once and no extra sync is needed.
    if (!XGetGeometry(display, window, &root, &x, &y, &size.width, &size.height, &border, &depth) ||
        trap.Error())
        return std::nullopt;
    return size;
}

}  // namespace

WindowSurface* FindSurface(HWND window) {
    auto& surfaces = Surfaces();
    const auto found = surfaces.find(window);
    return found == surfaces.end() ? nullptr : &found->second;
}

bool WindowExists(::Window window) {
    ::Display* display = x11::Connection();
    // Also false without a connection; ReapSurface then goes on and just forgets the record.
    return display && window && WindowSize(display, window);
}

// The window must not have a surface yet: the assignment at the end would replace its record
// without freeing the old resources.
DWORD CreateSurface(HWND window, int format) {
    ::Display* display = x11::Connection();
    const PixelFormat* pixelFormat = PixelFormatAt(format);
    if (!display || !pixelFormat) return ERROR_INVALID_PIXEL_FORMAT;

    x11::ErrorTrap trap(display);
    XWindowAttributes parent{};
    if (!XGetWindowAttributes(display, window, &parent) || trap.Error())
        return ERROR_INVALID_WINDOW_HANDLE;

    const XVisualInfo& visual = pixelFormat->visual;
    WindowSurface s;
    s.window = window;
    s.format = format;
    s.pixelFormat = pixelFormat;
    s.width = std::max(parent.width, 1);
    s.height = std::max(parent.height, 1);
    const bool directColour = visual.c_class == DirectColor;
    // XStoreColor needs writable entries, hence AllocAll for DirectColor. A TrueColor map is
    // read-only and accepts AllocNone only.
    s.colormap =
        XCreateColormap(display, parent.root, visual.visual, directColour ? AllocAll : AllocNone);
    if (directColour) FillIdentityRamp(display, s.colormap, visual);

    XSetWindowAttributes attributes{};
    attributes.colormap = s.colormap;
    attributes.background_pixmap = None;
    // Needed although the border is 0 wide: the default border is copied from the parent, which
    // gives BadMatch when the two depths differ.
    attributes.border_pixel = 0;
    // Exposes are selected only for a toolkit that reads the connection's
    // events and can route them to the window's owner (SurfaceOwner).
    attributes.event_mask = x11::IsToolkitConnection() ? ExposureMask : NoEventMask;
    s.surface =
        XCreateWindow(display, window, 0, 0, static_cast<unsigned>(s.width),
                      static_cast<unsigned>(s.height), 0, visual.depth, InputOutput, visual.visual,
                      CWColormap | CWBackPixmap | CWBorderPixel | CWEventMask, &attributes);
    // Below any child windows the owner has of its own.
    XLowerWindow(display, s.surface);
    XMapWindow(display, s.surface);
    // Makes sure that the X window exists before GLX builds on it. After an error glxWindow stays
    // 0 and the cleanup below runs.
    if (!trap.Sync())
        s.glxWindow = glXCreateWindow(display, pixelFormat->config, s.surface, nullptr);
    if (trap.Sync() || !s.glxWindow) {
        // glXCreateWindow can return 0 without an X error, and the trap then has no code to
        // report.
        const DWORD code = trap.Error() ? trap.Code() : ERROR_INVALID_PIXEL_FORMAT;
        FreeSurfaceResources(display, s);
        return code;
    }
    // Entered last, so after a failure FindSurface still finds nothing for the window.
    Surfaces()[window] = s;
    return ERROR_SUCCESS;
}

void ReapSurface(HWND window) {
    WindowSurface* s = FindSurface(window);
    // The test that costs a round trip comes last. It asks for the child, which the server
    // destroys along with its window. A remaining device context keeps the record, and with it the
    // window's pixel format.
    if (!s || HasDeviceContext(window) || WindowExists(s->surface)) return;
    if (::Display* display = x11::Connection()) FreeSurfaceResources(display, *s);
    Surfaces().erase(window);
}

void ReapSurfaces() {
    // The keys are copied first because ReapSurface erases from the map, which would invalidate
    // the iterator of a loop over it.
    std::vector<HWND> windows;
    for (const auto& entry : Surfaces()) windows.push_back(entry.first);
    for (HWND window : windows) ReapSurface(window);
}

void FreeAllSurfaces(::Display* display) {
    if (display)
        for (const auto& entry : Surfaces()) FreeSurfaceResources(display, entry.second);
    Surfaces().clear();
}

// The visitor may change a record but must not create or reap surfaces, since the loop is walking
// the map itself.
void ForEachSurface(const std::function<void(WindowSurface&)>& visit) {
    for (auto& entry : Surfaces()) visit(entry.second);
}

std::size_t SurfaceCount() { return Surfaces().size(); }

namespace {
void ResizeSurface(::Display* display, WindowSurface& s, int width, int height) {
    // X refuses a window of width or height 0, so sizes are raised to 1 before the comparison: a
    // request for 0 by 0 on a 1 by 1 surface is no change and sends nothing.
    const int w = std::max(width, 1);
    const int h = std::max(height, 1);
    if (w == s.width && h == s.height) return;
    x11::ErrorTrap trap(display);
    XResizeWindow(display, s.surface, static_cast<unsigned>(w), static_cast<unsigned>(h));
    trap.Sync();
    s.width = w;
    s.height = h;
}
}  // namespace

void FitSurfaceToWindow(HWND window) {
    WindowSurface* s = FindSurface(window);
    ::Display* display = x11::Connection();
    if (!s || !display) return;
    // Measures the window itself, not the surface, whose size is the one to be corrected.
    const std::optional<WindowExtent> size = WindowSize(display, window);
    if (!size) return;  // gone: the surface went with it
    ResizeSurface(display, *s, static_cast<int>(size->width), static_cast<int>(size->height));
}

void glx::SetSurfaceSize(HWND window, int width, int height) {
    WindowSurface* s = FindSurface(window);
    ::Display* display = x11::Connection();
    if (!s || !display) return;
    ResizeSurface(display, *s, width, height);
}

// The reverse of FindSurface, by a walk over the records. Gives 0 for an X window that is not a
// surface, which includes the owner's own id.
HWND glx::SurfaceOwner(unsigned long xWindow) {
    if (!xWindow) return 0;
    for (const auto& entry : Surfaces())
        if (entry.second.surface == xWindow) return entry.first;
    return 0;
}

}  // namespace platform
