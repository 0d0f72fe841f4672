// The GLX binding's surfaces of windows (glx.h): device contexts and the
// surfaces of gone windows freed as they come and go; making, sizing and
// freeing surfaces; repaints; palettes realised in the colormaps of
// palette-based visuals; and reading back what the X server shows for a
// window, as R, G, B, 255 rows from the top (to capture the panel's image for
// printing and saving, and for tests: the server holds what the last swap or
// flush put on show).
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "dc_object.h"
#include "glx.h"
#include "palette_object.h"
#include "x_connection.h"

using namespace winapi;

namespace platform::glx {

// ------------------------------------------------------------ surfaces

namespace {

std::unordered_map<HWND, WindowSurface>& Surfaces() {
    static auto* surfaces = new std::unordered_map<HWND, WindowSurface>;
    return *surfaces;
}

// A DirectColor visual shows nothing sensible through an empty colormap: give
// it the identity ramp, so that it shows colours as a TrueColor visual would.
void FillIdentityRamp(::Display* display, Colormap colormap, const XVisualInfo& visual) {
    const int entries = visual.colormap_size;
    for (int i = 0; i < entries; ++i) {
        XColor colour{};
        const unsigned long level = entries > 1 ? static_cast<unsigned long>(i) * 65535ul /
                                                      static_cast<unsigned long>(entries - 1)
                                                : 0;
        auto place = [&](unsigned long mask) {
            return mask ? (static_cast<unsigned long>(i) << std::countr_zero(mask)) & mask : 0ul;
        };
        colour.pixel = place(visual.red_mask) | place(visual.green_mask) | place(visual.blue_mask);
        colour.red = colour.green = colour.blue = static_cast<unsigned short>(level);
        colour.flags = DoRed | DoGreen | DoBlue;
        XStoreColor(display, colormap, &colour);
    }
}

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
    return display && window && WindowSize(display, window);
}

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
    s.colormap =
        XCreateColormap(display, parent.root, visual.visual, directColour ? AllocAll : AllocNone);
    if (directColour) FillIdentityRamp(display, s.colormap, visual);

    XSetWindowAttributes attributes{};
    attributes.colormap = s.colormap;
    attributes.background_pixmap = None;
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
    if (!trap.Sync())
        s.glxWindow = glXCreateWindow(display, pixelFormat->config, s.surface, nullptr);
    if (trap.Sync() || !s.glxWindow) {
        const DWORD code = trap.Error() ? trap.Code() : ERROR_INVALID_PIXEL_FORMAT;
        FreeSurfaceResources(display, s);
        return code;
    }
    Surfaces()[window] = s;
    return ERROR_SUCCESS;
}

void ReapSurface(HWND window) {
    WindowSurface* s = FindSurface(window);
    if (!s || HasDeviceContext(window) || WindowExists(s->surface)) return;
    if (::Display* display = x11::Connection()) FreeSurfaceResources(display, *s);
    Surfaces().erase(window);
}

void ReapSurfaces() {
    std::vector<HWND> windows;
    for (const auto& entry : Surfaces()) windows.push_back(entry.first);
    for (HWND window : windows) ReapSurface(window);
}

void FreeAllSurfaces(::Display* display) {
    if (display)
        for (const auto& entry : Surfaces()) FreeSurfaceResources(display, entry.second);
    Surfaces().clear();
}

void ForEachSurface(const std::function<void(WindowSurface&)>& visit) {
    for (auto& entry : Surfaces()) visit(entry.second);
}

std::size_t SurfaceCount() { return Surfaces().size(); }

namespace {
void ResizeSurface(::Display* display, WindowSurface& s, int width, int height) {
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
    const std::optional<WindowExtent> size = WindowSize(display, window);
    if (!size) return;  // gone: the surface went with it
    ResizeSurface(display, *s, static_cast<int>(size->width), static_cast<int>(size->height));
}

void SetSurfaceSize(HWND window, int width, int height) {
    WindowSurface* s = FindSurface(window);
    ::Display* display = x11::Connection();
    if (!s || !display) return;
    ResizeSurface(display, *s, width, height);
}

HWND SurfaceOwner(unsigned long xWindow) {
    if (!xWindow) return 0;
    for (const auto& entry : Surfaces())
        if (entry.second.surface == xWindow) return entry.first;
    return 0;
}

// ------------------------------------------------------------ device contexts

namespace {

DWORD CheckWindow(HWND window) {
    if (!x11::Connection()) return ERROR_NOT_SUPPORTED;
    if (window != 0 && !WindowExists(window)) return ERROR_INVALID_WINDOW_HANDLE;
    return ERROR_SUCCESS;
}

}  // namespace

// What the shared GetDC and ReleaseDC ask of the binding.
constexpr shared::BindingWindows kWindows = {.check = CheckWindow, .reap = ReapSurfaces};

// ------------------------------------------------------------ repaints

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

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL) {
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

// ------------------------------------------------------------ palettes

namespace {

// The visual and colormap that a device context's drawing shows through.
bool VisualOf(const DeviceContextObject& dc, Visual** visual, Colormap* colormap) {
    ::Display* display = x11::Connection();
    if (!display) return false;
    if (const WindowSurface* surface = FindSurface(dc.window)) {
        *visual = surface->pixelFormat->visual.visual;
        *colormap = surface->colormap;
        return true;
    }
    if (dc.window != 0) {
        x11::ErrorTrap trap(display);
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, dc.window, &attributes) || trap.Error()) return false;
        *visual = attributes.visual;
        *colormap = attributes.colormap;
        return true;
    }
    const int screen = DefaultScreen(display);
    *visual = DefaultVisual(display, screen);
    *colormap = DefaultColormap(display, screen);
    return true;
}

}  // namespace

UINT RealizePalette(HDC dc) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, GDI_ERROR);
    if (object->device) return 0;
    Visual* visual = nullptr;
    Colormap colormap = 0;
    if (!VisualOf(*object, &visual, &colormap)) return Fail(ERROR_INVALID_WINDOW_HANDLE, GDI_ERROR);
    // A true-colour (or direct-colour) visual shows every colour as it is:
    // realising changes no entry.
    const int visualClass = visual->c_class;
    if (visualClass != PseudoColor && visualClass != GrayScale) return 0;
    auto* palette = Find<PaletteObject>(object->palette, HandleKind::Palette);
    if (!palette) return 0;  // the default palette is always realised
    const bool realisedHere =
        std::any_of(palette->allocations.begin(), palette->allocations.end(),
                    [&](const PaletteObject::Allocation& a) { return a.colormap == colormap; });
    if (realisedHere) return 0;

    // A palette-based visual: give the palette's colours cells in the
    // colormap; the entries changed are the colours that got one.
    ::Display* display = x11::Connection();
    x11::ErrorTrap trap(display);
    PaletteObject::Allocation allocation{colormap, {}};
    for (const PALETTEENTRY& entry : palette->entries) {
        XColor colour{};
        colour.red = static_cast<unsigned short>(entry.peRed * 257);
        colour.green = static_cast<unsigned short>(entry.peGreen * 257);
        colour.blue = static_cast<unsigned short>(entry.peBlue * 257);
        if (XAllocColor(display, colormap, &colour)) allocation.pixels.push_back(colour.pixel);
    }
    const UINT changed = static_cast<UINT>(allocation.pixels.size());
    palette->allocations.push_back(std::move(allocation));
    return changed;
}

// ------------------------------------------------------------ reading back

namespace {

struct Channel {
    unsigned long mask = 0;
    int shift = 0;
    unsigned long maximum = 0;

    explicit Channel(unsigned long m)
        : mask(m), shift(m ? std::countr_zero(m) : 0), maximum(m ? m >> shift : 0) {}
    unsigned char operator()(unsigned long pixel) const {
        if (!maximum) return 0;
        return static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / maximum);
    }
};

// Pixels of visuals with a colormap go through it; a pixel's colour is
// asked for once.
void ConvertThroughColormap(::Display* display, Colormap colormap, XImage* image,
                            unsigned char* out, int stride) {
    std::unordered_map<unsigned long, XColor> colours;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) colours.emplace(XGetPixel(image, x, y), XColor{});
    std::vector<XColor> query;
    for (auto& [pixel, colour] : colours) {
        XColor c{};
        c.pixel = pixel;
        query.push_back(c);
    }
    XQueryColors(display, colormap, query.data(), static_cast<int>(query.size()));
    for (const XColor& c : query) colours[c.pixel] = c;
    for (int y = 0; y < image->height; ++y) {
        unsigned char* row = out + std::ptrdiff_t{y} * stride;
        for (int x = 0; x < image->width; ++x) {
            const XColor& c = colours[XGetPixel(image, x, y)];
            row[x * 4 + 0] = static_cast<unsigned char>(c.red >> 8);
            row[x * 4 + 1] = static_cast<unsigned char>(c.green >> 8);
            row[x * 4 + 2] = static_cast<unsigned char>(c.blue >> 8);
            row[x * 4 + 3] = 255;
        }
    }
}

void ConvertThroughMasks(const Visual& visual, XImage* image, unsigned char* out, int stride) {
    const Channel red(visual.red_mask);
    const Channel green(visual.green_mask);
    const Channel blue(visual.blue_mask);
    for (int y = 0; y < image->height; ++y) {
        unsigned char* row = out + std::ptrdiff_t{y} * stride;
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            row[x * 4 + 0] = red(pixel);
            row[x * 4 + 1] = green(pixel);
            row[x * 4 + 2] = blue(pixel);
            row[x * 4 + 3] = 255;
        }
    }
}

}  // namespace

bool ReadWindowPixels(HWND window, int width, int height, unsigned char* rgba) {
    ::Display* display = x11::Connection();
    if (!display || !window || width <= 0 || height <= 0 || !rgba) return false;
    const WindowSurface* surface = FindSurface(window);
    const ::Window target = surface ? surface->surface : window;

    x11::ErrorTrap trap(display);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, target, &attributes) || trap.Error()) return false;
    if (attributes.width < width || attributes.height < height) return false;
    if (attributes.map_state != IsViewable) return false;

    // Only what lies on the screen can be read; the rest reads 0.
    int rootX = 0;
    int rootY = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, target, attributes.root, 0, 0, &rootX, &rootY, &child);
    const int screenWidth = WidthOfScreen(attributes.screen);
    const int screenHeight = HeightOfScreen(attributes.screen);
    const int x0 = std::max(0, -rootX);
    const int y0 = std::max(0, -rootY);
    const int x1 = std::min(width, screenWidth - rootX);
    const int y1 = std::min(height, screenHeight - rootY);
    std::memset(rgba, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    if (x1 <= x0 || y1 <= y0) return true;

    XImage* image = XGetImage(display, target, x0, y0, static_cast<unsigned>(x1 - x0),
                              static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
    if (!image || trap.Sync()) {
        if (image) XDestroyImage(image);
        return false;
    }
    const int stride = width * 4;
    unsigned char* out = rgba + std::ptrdiff_t{y0} * stride + std::ptrdiff_t{x0} * 4;
    const int visualClass = attributes.visual->c_class;
    if (visualClass == TrueColor || visualClass == DirectColor)
        ConvertThroughMasks(*attributes.visual, image, out, stride);
    else
        ConvertThroughColormap(display, attributes.colormap, image, out, stride);
    XDestroyImage(image);
    return true;
}

}  // namespace platform::glx

namespace platform {

// Palettes are records of the handle table shared by both bindings; only
// GLX gives them colours in colormaps, and frees those with them.
PaletteObject::~PaletteObject() {
    if (allocations.empty()) return;
    ::Display* display = x11::Connection();
    if (!display) return;
    x11::ErrorTrap trap(display);
    for (Allocation& allocation : allocations)
        XFreeColors(display, allocation.colormap, allocation.pixels.data(),
                    static_cast<int>(allocation.pixels.size()), 0);
    trap.Sync();
}

}  // namespace platform
