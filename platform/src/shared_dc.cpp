// Device contexts: of a window, of the whole screen (window 0), and of devices
// the binding does not draw on itself (printers); what they report, and the
// display's mode.
#include <memory>

#include "dc_object.h"
#include "shared_calls.h"

using namespace winapi;

namespace platform {

bool HasDeviceContext(HWND window) {
    bool found = false;
    ForEachHandle(HandleKind::DeviceContext, [&](HANDLE, HandleObject* object) {
        if (static_cast<DeviceContextObject*>(object)->window == window) found = true;
    });
    return found;
}

namespace shared {

HDC GetDC(const BindingWindows& windows, HWND window) {
    if (const DWORD code = windows.check(window); code != ERROR_SUCCESS) return Fail(code, HDC{});
    // A good moment to forget the surfaces of windows gone meanwhile.
    windows.reap();
    auto dc = std::make_unique<DeviceContextObject>();
    dc->window = window;
    return AddHandle(std::move(dc));
}

int ReleaseDC(const BindingWindows& windows, HWND window, HDC dc) {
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
    windows.reap();
    return 1;
}

HDC CreateDeviceDC(Device* device) {
    if (!device) return Fail(ERROR_INVALID_PARAMETER, HDC{});
    auto dc = std::make_unique<DeviceContextObject>();
    dc->device = device;
    return AddHandle(std::move(dc));
}

BOOL DeleteDeviceDC(HDC dc) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object || !object->device) return Fail(ERROR_INVALID_HANDLE, 0);
    RemoveHandle(dc);
    return 1;
}

int GetDeviceCaps(HDC dc, int index, ScreenQuery screenOf) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, 0);
    if (object->device) return object->device->caps(index);
    // Window device contexts answer like the screen they are on.
    ScreenInfo screen;
    if (!screenOf(&screen)) return 0;
    switch (index) {
        case BITSPIXEL: return screen.bitsPerPixel;
        case PLANES: return 1;
        case HORZRES: return screen.width;
        case VERTRES: return screen.height;
        case LOGPIXELSX:
        case LOGPIXELSY: return 96;
        default: return 0;
    }
}

LONG ChangeDisplaySettings(DEVMODEA* mode, DWORD, ScreenQuery screenOf) {
    // Null: back to the stored mode, which is the one the screen runs.
    if (!mode) return DISP_CHANGE_SUCCESSFUL;
    if (mode->dmSize != sizeof(DEVMODEA)) return DISP_CHANGE_BADMODE;
    ScreenInfo screen;
    if (!screenOf(&screen)) return DISP_CHANGE_FAILED;
    // Neither an X server nor a compositor lets a client change the depth (or
    // size) of a running screen: only a request for what it already is succeeds.
    const DWORD known = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    if (mode->dmFields & ~known) return DISP_CHANGE_BADMODE;
    if ((mode->dmFields & DM_BITSPERPEL) && mode->dmBitsPerPel != DWORD(screen.bitsPerPixel))
        return DISP_CHANGE_BADMODE;
    if ((mode->dmFields & DM_PELSWIDTH) && mode->dmPelsWidth != DWORD(screen.width))
        return DISP_CHANGE_BADMODE;
    if ((mode->dmFields & DM_PELSHEIGHT) && mode->dmPelsHeight != DWORD(screen.height))
        return DISP_CHANGE_BADMODE;
    return DISP_CHANGE_SUCCESSFUL;
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, 0);
    // Windows are drawn on with OpenGL only.
    if (!object->device) return Fail(ERROR_NOT_SUPPORTED, 0);
    return object->device->stretchDIBits(xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth,
                                         srcHeight, bits, info, usage, rop);
}

}  // namespace shared
}  // namespace platform
