// Device contexts: of a window, of the whole screen (window 0), and of devices
// the binding does not draw on itself (printers); and what they report.
#include <memory>

#include "dc_object.h"
#include "window_surface.h"
#include "x11_backend.h"
#include "x_connection.h"

using namespace winapi;

namespace platform {

HDC X11Backend::GetDC(HWND window) {
    ::Display* display = x11::Connection();
    if (!display) return Fail(ERROR_NOT_SUPPORTED, HDC{});
    if (window != 0 && !WindowExists(window)) return Fail(ERROR_INVALID_WINDOW_HANDLE, HDC{});
    // A good moment to forget the surfaces of windows gone meanwhile.
    ReapSurfaces();
    auto dc = std::make_unique<DeviceContextObject>();
    dc->window = window;
    return AddHandle(std::move(dc));
}

int X11Backend::ReleaseDC(HWND window, HDC dc) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, 0);
    // Device contexts of devices are freed with DeleteDeviceDC, and a device
    // context is released only with the window it belongs to.
    if (object->device || object->window != window) return Fail(ERROR_DC_NOT_FOUND, 0);
    RemoveHandle(dc);
    // The surfaces of windows closed since are freed here too, not only this
    // window's: a window is often destroyed after its last device context is
    // released, and a program that closes many windows and opens none would
    // otherwise keep all their surfaces.
    ReapSurfaces();
    return 1;
}

HDC ObjectBackend::CreateDeviceDC(Device* device) {
    if (!device) return Fail(ERROR_INVALID_PARAMETER, HDC{});
    auto dc = std::make_unique<DeviceContextObject>();
    dc->device = device;
    return AddHandle(std::move(dc));
}

BOOL ObjectBackend::DeleteDeviceDC(HDC dc) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object || !object->device) return Fail(ERROR_INVALID_HANDLE, 0);
    RemoveHandle(dc);
    return 1;
}

int ScreenBitsPerPixel() {
    ::Display* display = x11::Connection();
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

int X11Backend::GetDeviceCaps(HDC dc, int index) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, 0);
    if (object->device) return object->device->caps(index);
    // Window device contexts answer like the screen they are on.
    ::Display* display = x11::Connection();
    if (!display) return 0;
    const int screen = DefaultScreen(display);
    switch (index) {
    case BITSPIXEL:
        return ScreenBitsPerPixel();
    case PLANES:
        return 1;
    case HORZRES:
        return DisplayWidth(display, screen);
    case VERTRES:
        return DisplayHeight(display, screen);
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    default:
        return 0;
    }
}

int ObjectBackend::StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight,
                              int xSrc, int ySrc, int srcWidth, int srcHeight, const void* bits,
                              const BITMAPINFO* info, UINT usage, DWORD rop) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, 0);
    // Windows are drawn on with OpenGL only.
    if (!object->device) return Fail(ERROR_NOT_SUPPORTED, 0);
    return object->device->stretchDIBits(xDest, yDest, destWidth, destHeight, xSrc, ySrc,
                                         srcWidth, srcHeight, bits, info, usage, rop);
}

}  // namespace platform
