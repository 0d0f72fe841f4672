// What the EGL backend alone knows of device contexts, pixel formats,
// palettes, repaints and the screen, and its host services. What only an X
// server can tell is answered from what the toolkit said of the screen
// (UseScreen).
#include <cstring>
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
void RequestRepaint(HWND window, FrameChange change) {
    if (repaint && window != 0) repaint(window, change);
}
}  // namespace egl

DWORD EglBackend::CheckWindow(HWND window) {
    if (!Available()) return ERROR_NOT_SUPPORTED;
    if (window != 0 && IsGone(window)) return ERROR_INVALID_WINDOW_HANDLE;
    return ERROR_SUCCESS;
}

void EglBackend::ReapGoneSurfaces() { ReapSurfaces(); }

bool EglBackend::CurrentScreen(ScreenInfo* info) {
    *info = screen;
    return true;
}

int EglBackend::FormatCount() { return static_cast<int>(Formats().size()); }

const FormatTraits* EglBackend::DescribedFormat(int format) { return FormatAt(format); }

// Multisampled and sRGB drawing are not offered yet: the frames are drawn
// into single-sampled linear buffers and read back from there, so such a
// request meets no format rather than being quietly downgraded.
int EglBackend::ChooseFor(const PIXELFORMATDESCRIPTOR& request, const FormatExtras& extras) {
    if (extras.samples > 0 || extras.srgb) return 0;
    return ChooseFormat(Formats(), request, extras);
}

int EglBackend::SurfaceFormat(HWND window) {
    const Surface* surface = egl::FindSurface(window);
    return surface ? surface->format : 0;
}

DWORD EglBackend::MakeSurface(HWND window, int format) {
    auto& pending = PendingSizes();
    const auto size = pending.find(window);
    const int width = size == pending.end() ? 1 : size->second.first;
    const int height = size == pending.end() ? 1 : size->second.second;
    const DWORD code = CreateSurface(window, format, width, height);
    if (code == ERROR_SUCCESS) pending.erase(window);
    return code;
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
        ForEachSurface(
            [](Surface& surface) { RequestRepaint(surface.window, FrameChange::Invalidated); });
        return 1;
    }
    if (IsGone(window)) return Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
    RequestRepaint(window, FrameChange::Invalidated);
    return 1;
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
    // What a single buffer or the front buffer holds is on show as it is drawn.
    RefreshShown(*surface);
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
        std::memcpy(rgba + std::size_t(y) * width * 4,
                    frame.rgba + std::size_t(y) * frame.width * 4, std::size_t(width) * 4);
    return true;
}

void EglBackend::SetRepaintHandler(RepaintHandler handler) { repaint = handler; }

}  // namespace platform
