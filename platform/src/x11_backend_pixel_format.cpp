// Choosing, setting and describing pixel formats. The formats are the
// screen's (pixel_formats.h); screen and window device contexts offer them,
// device contexts of printers none.
#include <algorithm>
#include <cstring>

#include "dc_object.h"
#include "pixel_formats.h"
#include "window_surface.h"
#include "x11_backend.h"

using namespace winapi;

namespace platform {

int X11Backend::ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, 0);
    if (!descriptor) return Fail(ERROR_INVALID_PARAMETER, 0);
    if (object->device) return Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    const int format = ChoosePixelFormatFor(*descriptor);
    if (format == 0) return Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    return format;
}

BOOL X11Backend::SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    // The descriptor only records the request, as in the old binding.
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, 0);
    if (object->window == 0 || !PixelFormatAt(format)) return Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    // Once per window: the same format again is no change, another one is refused.
    if (const WindowSurface* surface = FindSurface(object->window))
        return surface->format == format ? 1 : Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    const DWORD code = CreateSurface(object->window, format);
    if (code != ERROR_SUCCESS) return Fail(code, 0);
    return 1;
}

int X11Backend::DescribePixelFormat(HDC dc, int format, UINT bytes,
                                    PIXELFORMATDESCRIPTOR* descriptor) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, 0);
    const int count = object->device ? 0 : PixelFormatCount();
    if (!descriptor) return count;
    const PixelFormat* pixelFormat = object->device ? nullptr : PixelFormatAt(format);
    if (!pixelFormat) return Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    // No more than the caller's record holds.
    std::memcpy(descriptor, &pixelFormat->descriptor,
                std::min<std::size_t>(bytes, sizeof(PIXELFORMATDESCRIPTOR)));
    return count;
}

}  // namespace platform
