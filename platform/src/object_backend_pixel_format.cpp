// Choosing, setting and describing pixel formats. Screen and window device
// contexts offer the binding's formats, device contexts of printers none.
#include <algorithm>
#include <cstring>

#include "dc_object.h"
#include "object_backend.h"

using namespace winapi;

namespace platform {

int ObjectBackend::ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, 0);
    if (!descriptor) return Fail(ERROR_INVALID_PARAMETER, 0);
    if (object->device) return Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    const int format = ChooseFor(*descriptor);
    if (format == 0) return Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    return format;
}

BOOL ObjectBackend::SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    // The descriptor only records the request, as in the old binding.
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, 0);
    if (object->window == 0 || !DescribedFormat(format)) return Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    // Once per window: the same format again is no change, another one is refused.
    if (const int set = SurfaceFormat(object->window))
        return set == format ? 1 : Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    const DWORD code = MakeSurface(object->window, format);
    if (code != ERROR_SUCCESS) return Fail(code, 0);
    return 1;
}

int ObjectBackend::DescribePixelFormat(HDC dc, int format, UINT bytes,
                                       PIXELFORMATDESCRIPTOR* descriptor) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, 0);
    const int count = object->device ? 0 : FormatCount();
    if (!descriptor) return count;
    const FormatTraits* described = object->device ? nullptr : DescribedFormat(format);
    if (!described) return Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    // No more than the caller's record holds.
    std::memcpy(descriptor, &described->descriptor,
                std::min<std::size_t>(bytes, sizeof(PIXELFORMATDESCRIPTOR)));
    return count;
}

}  // namespace platform
