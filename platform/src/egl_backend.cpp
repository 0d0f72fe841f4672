// The EGL backend's device contexts, pixel-format calls, palettes, repaints,
// display queries and host services. What only an X server can tell is
// answered from what the toolkit said of the screen (UseScreen).
#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "dc_object.h"
#include "egl_backend.h"

using namespace winapi;

namespace platform {

using namespace egl;

namespace {

ScreenInfo screen;
RepaintHandler repaint = nullptr;
bool shutDown = false;

// Sizes hosts gave for windows that have no surface yet: a surface is made at
// its window's size.
std::unordered_map<HWND, std::pair<int, int>>& PendingSizes() {
    static auto* sizes = new std::unordered_map<HWND, std::pair<int, int>>;
    return *sizes;
}

bool Available() { return !shutDown && Connection() != EGL_NO_DISPLAY; }

}  // namespace

namespace egl {
void RequestRepaint(HWND window) {
    if (repaint && window != 0) repaint(window);
}
}  // namespace egl

HDC EglBackend::GetDC(HWND window) {
    if (!Available()) return Fail(ERROR_NOT_SUPPORTED, HDC{});
    if (window != 0 && IsGone(window)) return Fail(ERROR_INVALID_WINDOW_HANDLE, HDC{});
    ReapSurfaces();
    auto dc = std::make_unique<DeviceContextObject>();
    dc->window = window;
    return AddHandle(std::move(dc));
}

int EglBackend::ReleaseDC(HWND window, HDC dc) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, 0);
    if (object->device || object->window != window) return Fail(ERROR_DC_NOT_FOUND, 0);
    RemoveHandle(dc);
    ReapSurfaces();
    return 1;
}

int EglBackend::ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, 0);
    if (!descriptor) return Fail(ERROR_INVALID_PARAMETER, 0);
    if (object->device) return Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    const int format = ChooseFormat(Formats(), *descriptor);
    if (format == 0) return Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    return format;
}

BOOL EglBackend::SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, 0);
    if (object->window == 0 || !FormatAt(format)) return Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    if (const Surface* surface = egl::FindSurface(object->window))
        return surface->format == format ? 1 : Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    auto& pending = PendingSizes();
    const auto size = pending.find(object->window);
    const int width = size == pending.end() ? 1 : size->second.first;
    const int height = size == pending.end() ? 1 : size->second.second;
    const DWORD code = CreateSurface(object->window, format, width, height);
    if (code != ERROR_SUCCESS) return Fail(code, 0);
    pending.erase(object->window);
    return 1;
}

int EglBackend::DescribePixelFormat(HDC dc, int format, UINT bytes,
                                    PIXELFORMATDESCRIPTOR* descriptor) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, 0);
    const int count = object->device ? 0 : static_cast<int>(Formats().size());
    if (!descriptor) return count;
    const Format* pixelFormat = object->device ? nullptr : FormatAt(format);
    if (!pixelFormat) return Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    std::memcpy(descriptor, &pixelFormat->descriptor,
                std::min<std::size_t>(bytes, sizeof(PIXELFORMATDESCRIPTOR)));
    return count;
}

UINT EglBackend::RealizePalette(HDC dc) {
    // Every format is true colour: realising changes no entry.
    if (!Find<DeviceContextObject>(dc, HandleKind::DeviceContext))
        return Fail(ERROR_INVALID_HANDLE, GDI_ERROR);
    return 0;
}

BOOL EglBackend::InvalidateRect(HWND window, const RECT* rect, BOOL) {
    if (!Available()) return Fail(ERROR_NOT_SUPPORTED, 0);
    if (rect && (rect->right <= rect->left || rect->bottom <= rect->top)) return 1;
    if (window == 0) {
        ForEachSurface([](Surface& surface) { RequestRepaint(surface.window); });
        return 1;
    }
    if (IsGone(window)) return Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
    RequestRepaint(window);
    return 1;
}

int EglBackend::GetDeviceCaps(HDC dc, int index) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, 0);
    if (object->device) return object->device->caps(index);
    switch (index) {
    case BITSPIXEL:
        return screen.bitsPerPixel;
    case PLANES:
        return 1;
    case HORZRES:
        return screen.width;
    case VERTRES:
        return screen.height;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    default:
        return 0;
    }
}

LONG EglBackend::ChangeDisplaySettingsA(DEVMODEA* mode, DWORD) {
    if (!mode) return DISP_CHANGE_SUCCESSFUL;
    if (mode->dmSize != sizeof(DEVMODEA)) return DISP_CHANGE_BADMODE;
    // The screen's mode is the compositor's: only what it already is succeeds.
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

void EglBackend::UseScreen(const ScreenInfo& info) { screen = info; }

void EglBackend::Shutdown() {
    if (shutDown) return;
    DestroyAllContexts();
    FreeAllSurfaces();
    EndConnection();
    shutDown = true;
}

void EglBackend::SetSurfaceSize(HWND window, int width, int height) {
    if (window == 0) return;
    if (Surface* surface = egl::FindSurface(window)) {
        if (Available()) ResizeSurface(*surface, width, height);
        return;
    }
    PendingSizes()[window] = {width, height};
}

void EglBackend::WindowGone(HWND window) {
    MarkGone(window);
    PendingSizes().erase(window);
    ReapSurfaces();
}

bool EglBackend::ShownFrame(HWND window, FrameView* frame) {
    Surface* surface = egl::FindSurface(window);
    if (!surface || !frame || !Available()) return false;
    // What a single buffer holds is on show as it is drawn.
    if (!(surface->pixelFormat->descriptor.dwFlags & PFD_DOUBLEBUFFER)) CaptureFrame(*surface);
    if (surface->shown.empty()) return false;
    frame->width = surface->shownWidth;
    frame->height = surface->shownHeight;
    frame->rgba = surface->shown.data();
    return true;
}

bool EglBackend::ReadWindowPixels(HWND window, int width, int height, unsigned char* rgba) {
    if (width <= 0 || height <= 0 || !rgba || IsGone(window)) return false;
    FrameView frame;
    if (!ShownFrame(window, &frame) || frame.width < width || frame.height < height) return false;
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba + std::size_t(y) * width * 4, frame.rgba + std::size_t(y) * frame.width * 4,
                    std::size_t(width) * 4);
    return true;
}

void EglBackend::SetRepaintHandler(RepaintHandler handler) { repaint = handler; }

std::size_t EglBackend::LiveSurfaceCount() { return SurfaceCount(); }

}  // namespace platform
