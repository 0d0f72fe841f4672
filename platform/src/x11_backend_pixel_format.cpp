// The GLX pixel formats behind the pixel-format calls: the screen's
// (pixel_formats.h), and the surfaces that windows get of them.
#include "pixel_formats.h"
#include "window_surface.h"
#include "x11_backend.h"

using namespace winapi;

namespace platform {

int X11Backend::FormatCount() { return PixelFormatCount(); }

const FormatTraits* X11Backend::DescribedFormat(int format) { return PixelFormatAt(format); }

int X11Backend::ChooseFor(const PIXELFORMATDESCRIPTOR& request, const FormatExtras& extras) {
    return ChoosePixelFormatFor(request, extras);
}

int X11Backend::SurfaceFormat(HWND window) {
    const WindowSurface* surface = FindSurface(window);
    return surface ? surface->format : 0;
}

DWORD X11Backend::MakeSurface(HWND window, int format) { return CreateSurface(window, format); }

}  // namespace platform
