// Choosing, setting and describing pixel formats. Screen and window device
// contexts offer the binding's formats, device contexts of printers none.
#include <algorithm>
#include <cstring>

#include "dc_object.h"
#include "shared_calls.h"

using namespace winapi;

namespace platform::shared {

int ChoosePixelFormat(const BindingFormats& formats, HDC dc,
                      const PIXELFORMATDESCRIPTOR* descriptor) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, 0);
    if (!descriptor) return Fail(ERROR_INVALID_PARAMETER, 0);
    if (object->device) return Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    const int format = formats.choose(*descriptor, {});
    if (format == 0) return Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    return format;
}

// The attribute list read as the descriptor and extras it stands for: the
// flags asked for as the descriptor's flags, the bit counts as its fields.
// The pixel type is RGBA unless the list says otherwise; a depth buffer is
// only required when WGL_DEPTH_BITS_ARB is above 0.
BOOL ChoosePixelFormatARB(const BindingFormats& formats, HDC dc, const int* attributes,
                          UINT maxFormats, int* chosen, UINT* count) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, 0);
    if (!count || (maxFormats > 0 && !chosen)) return Fail(ERROR_INVALID_PARAMETER, 0);
    *count = 0;
    PIXELFORMATDESCRIPTOR request{};
    request.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    request.nVersion = 1;
    request.iPixelType = PFD_TYPE_RGBA;
    request.dwFlags = PFD_DEPTH_DONTCARE;
    FormatExtras extras;
    auto flag = [&request](int value, DWORD bit) {
        if (value) request.dwFlags |= bit;
    };
    for (const int* a = attributes; a && a[0] != 0; a += 2) {
        const int value = a[1];
        const BYTE bits = static_cast<BYTE>(std::clamp(value, 0, 255));
        switch (a[0]) {
            case WGL_DRAW_TO_WINDOW_ARB: flag(value, PFD_DRAW_TO_WINDOW); break;
            case WGL_SUPPORT_GDI_ARB: flag(value, PFD_SUPPORT_GDI); break;
            case WGL_SUPPORT_OPENGL_ARB: flag(value, PFD_SUPPORT_OPENGL); break;
            case WGL_DOUBLE_BUFFER_ARB: flag(value, PFD_DOUBLEBUFFER); break;
            case WGL_STEREO_ARB: flag(value, PFD_STEREO); break;
            case WGL_PIXEL_TYPE_ARB:
                request.iPixelType =
                    value == WGL_TYPE_COLORINDEX_ARB ? PFD_TYPE_COLORINDEX : PFD_TYPE_RGBA;
                break;
            case WGL_COLOR_BITS_ARB: request.cColorBits = bits; break;
            case WGL_ALPHA_BITS_ARB: request.cAlphaBits = bits; break;
            case WGL_ACCUM_BITS_ARB: request.cAccumBits = bits; break;
            case WGL_DEPTH_BITS_ARB:
                request.cDepthBits = bits;
                if (bits) request.dwFlags &= ~static_cast<DWORD>(PFD_DEPTH_DONTCARE);
                break;
            case WGL_STENCIL_BITS_ARB: request.cStencilBits = bits; break;
            case WGL_SAMPLE_BUFFERS_ARB:
                if (value && extras.samples == 0) extras.samples = 1;
                break;
            case WGL_SAMPLES_ARB: extras.samples = std::max(value, 0); break;
            case WGL_FRAMEBUFFER_SRGB_CAPABLE_ARB: extras.srgb = value != 0; break;
            default: return Fail(ERROR_INVALID_PARAMETER, 0);
        }
    }
    if (object->device) return 1;
    const int format = formats.choose(request, extras);
    if (format == 0 || maxFormats == 0) {
        if (format == 0) ::SetLastError(ERROR_INVALID_PIXEL_FORMAT);
        return 1;
    }
    chosen[0] = format;
    *count = 1;
    return 1;
}

BOOL SetPixelFormat(const BindingFormats& formats, HDC dc, int format) {
    // The descriptor only records the request, as in the old binding.
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, 0);
    if (object->window == 0 || !formats.described(format))
        return Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    // Once per window: the same format again is no change, another one is refused.
    if (const int set = formats.ofWindow(object->window))
        return set == format ? 1 : Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    const DWORD code = formats.giveWindow(object->window, format);
    if (code != ERROR_SUCCESS) return Fail(code, 0);
    return 1;
}

int DescribePixelFormat(const BindingFormats& formats, HDC dc, int format, UINT bytes,
                        PIXELFORMATDESCRIPTOR* descriptor) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, 0);
    const int count = object->device ? 0 : formats.count();
    if (!descriptor) return count;
    const FormatTraits* described = object->device ? nullptr : formats.described(format);
    if (!described) return Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    // No more than the caller's record holds.
    std::memcpy(descriptor, &described->descriptor,
                std::min<std::size_t>(bytes, sizeof(PIXELFORMATDESCRIPTOR)));
    return count;
}

}  // namespace platform::shared
