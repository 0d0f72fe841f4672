// Realising palettes in the colormaps of palette-based X visuals, and
// freeing the colours a palette was given there.
#include <X11/Xutil.h>

#include <algorithm>

#include "dc_object.h"
#include "palette_object.h"
#include "window_surface.h"
#include "x11_backend.h"
#include "x_connection.h"

using namespace winapi;

namespace platform {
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

PaletteObject::~PaletteObject() {
    ::Display* display = x11::Connection();
    if (!display) return;
    x11::ErrorTrap trap(display);
    for (Allocation& allocation : allocations)
        XFreeColors(display, allocation.colormap, allocation.pixels.data(),
                    static_cast<int>(allocation.pixels.size()), 0);
    if (!allocations.empty()) trap.Sync();
}

UINT glx::RealizePalette(HDC dc) {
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

}  // namespace platform
