// What the EGL binding alone knows of device contexts, pixel formats,
// palettes, repaints and the screen, its host services, and its table. What
// only an X server can tell is answered from what the toolkit said of the
// screen (UseScreen).
#include <cstring>
#include <unordered_map>

#include "bindings.h"
#include "dc_object.h"
#include "egl_backend.h"
#include "font_ops.h"

using namespace winapi;

namespace platform {

using namespace egl;

namespace {

// Hands out window device contexts, answers palette, repaint and screen requests, and gives
// finished frames to the host. A size the host reports is kept until a pixel format is set; the
// surface is then made at that size through the functions in kFormats. Drawing, swaps and
// invalidation reach the host through RequestRepaint, and the host fetches the pixels with
// ShownFrame or ReadWindowPixels. The screen record, repaint handler, pending sizes and shut-down
// flag are shared by these calls without locking here.
ScreenInfo screen;
RepaintHandler repaint = nullptr;
bool shutDown = false;

// Sizes hosts gave for windows that have no surface yet: a surface is made at
// its window's size.
std::unordered_map<HWND, std::pair<int, int>>& PendingSizes() {
    // Never deleted, so a call that arrives while static objects are being destroyed still finds a
    // live map.
    static auto* sizes = new std::unordered_map<HWND, std::pair<int, int>>;
    return *sizes;
}

// The flag is tested first, so nothing asks for the display again after Shutdown. Before that,
// this check may itself open the display, since Connection opens it on first use.
bool Available() { return !shutDown && Connection() != EGL_NO_DISPLAY; }

}  // namespace

namespace egl {
// The handler runs inside this call, so a host can be called back before the swap or bind that
// caused the repaint has returned. Without a handler the request is dropped, not queued.
void RequestRepaint(HWND window, FrameChange change) {
    if (repaint && window != 0) repaint(window, change);
}
}  // namespace egl

namespace {

// Returns the code instead of setting it, so the caller picks its own failure value. Window 0
// passes, as it cannot be gone.
DWORD CheckWindow(HWND window) {
    if (!Available()) return ERROR_NOT_SUPPORTED;
    if (window != 0 && IsGone(window)) return ERROR_INVALID_WINDOW_HANDLE;
    return ERROR_SUCCESS;
}

int FormatCount() { return static_cast<int>(Formats().size()); }

const FormatTraits* DescribedFormat(int format) { return FormatAt(format); }

int ChooseFor(const PIXELFORMATDESCRIPTOR& request, const FormatExtras& extras) {
    return ChooseFormat(Formats(), request, extras);
}

// Format numbers start at 1, so 0 can stand for a window that has no format yet.
int SurfaceFormat(HWND window) {
    const Surface* surface = egl::FindSurface(window);
    return surface ? surface->format : 0;
}

// If the host reported 640 by 480 beforehand, the surface is made at that size; with no report it
// starts at 1 by 1 and grows with the next SetSurfaceSize.
DWORD MakeSurface(HWND window, int format) {
    auto& pending = PendingSizes();
    const auto size = pending.find(window);
    const int width = size == pending.end() ? 1 : size->second.first;
    const int height = size == pending.end() ? 1 : size->second.second;
    const DWORD code = CreateSurface(window, format, width, height);
    // The size is forgotten only on success, so another attempt after a failure still finds it.
    if (code == ERROR_SUCCESS) pending.erase(window);
    return code;
}

}  // namespace

// The shared pixel format calls take this record as an argument and work on EGL's formats and
// surfaces through it. Numbers count from 1, so the count is also the highest valid format.
constexpr shared::BindingFormats egl::kFormats = {
    .count = FormatCount,
    .described = DescribedFormat,
    .choose = ChooseFor,
    .ofWindow = SurfaceFormat,
    .giveWindow = MakeSurface,
};

HDC egl::GetDC(HWND window) {
    if (const DWORD code = CheckWindow(window); code != ERROR_SUCCESS) return Fail(code, HDC{});
    // A good moment to forget the surfaces of windows gone meanwhile.
    ReapSurfaces();
    return shared::NewWindowDC(window);
}

int egl::ReleaseDC(HWND window, HDC dc) {
    if (!shared::ReleaseWindowDC(window, dc)) return 0;
    // The surfaces of windows gone since are freed too, not only this one's.
    ReapSurfaces();
    return 1;
}

bool egl::CurrentScreen(ScreenInfo* info) {
    *info = screen;
    return true;
}

// Success is 0, the number of entries changed, so callers must compare with GDI_ERROR to detect
// failure.
UINT egl::RealizePalette(HDC dc) {
    // Every format is true colour: realising changes no entry.
    if (!Find<DeviceContextObject>(dc, HandleKind::DeviceContext))
        return Fail(ERROR_INVALID_HANDLE, GDI_ERROR);
    return 0;
}

// The rectangle only decides whether there is anything to do; a repaint always covers the whole
// window.
BOOL egl::InvalidateRect(HWND window, const RECT* rect, BOOL) {
    if (!Available()) return Fail(ERROR_NOT_SUPPORTED, 0);
    // An empty rectangle, such as left 10 and right 10, succeeds without a repaint, even for a
    // window that is gone, because this comes before that check.
    if (rect && (rect->right <= rect->left || rect->bottom <= rect->top)) return 1;
    // As on Windows, no window means all of them, here each one that has a surface.
    if (window == 0) {
        ForEachSurface(
            [](Surface& surface) { RequestRepaint(surface.window, FrameChange::Invalidated); });
        return 1;
    }
    if (IsGone(window)) return Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
    RequestRepaint(window, FrameChange::Invalidated);
    return 1;
}

void egl::UseScreen(const ScreenInfo& info) { screen = info; }

// The order matters: contexts are released and destroyed before the surfaces they draw on, and
// both need the display that EndConnection closes. The flag is set last, so Available does not
// refuse work done during these steps.
void egl::Shutdown() {
    if (shutDown) return;
    DestroyAllContexts();
    FreeAllSurfaces();
    EndConnection();
    shutDown = true;
}

void egl::SetSurfaceSize(HWND window, int width, int height) {
    if (window == 0) return;
    if (Surface* surface = egl::FindSurface(window)) {
        // After shutdown the new size is dropped, not kept as pending.
        if (Available()) ResizeSurface(*surface, width, height);
        return;
    }
    PendingSizes()[window] = {width, height};
}

// The mark must come first, since ReapSurfaces frees the surfaces of windows known to be gone.
// Erasing the pending size keeps a later window with the same handle from inheriting it.
void egl::WindowGone(HWND window) {
    MarkGone(window);
    PendingSizes().erase(window);
    ReapSurfaces();
}

// The view points into the surface's own pixels and is no copy, so it holds only until they change
// or the surface is freed.
bool egl::ShownFrame(HWND window, FrameView* frame) {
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

bool egl::ReadWindowPixels(HWND window, int width, int height, unsigned char* rgba) {
    if (width <= 0 || height <= 0 || !rgba || IsGone(window)) return false;
    FrameView frame;
    // A larger frame is cropped to its first rows and columns; a smaller one is refused, not
    // padded.
    if (!egl::ShownFrame(window, &frame) || frame.width < width || frame.height < height)
        return false;
    // Rows have different strides: reading 100 pixels from a frame 128 wide steps 512 bytes in the
    // source and 400 in the target.
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba + std::size_t(y) * width * 4,
                    frame.rgba + std::size_t(y) * frame.width * 4, std::size_t(width) * 4);
    return true;
}

void egl::SetRepaintHandler(RepaintHandler handler) { repaint = handler; }

namespace {

// Lambdas without captures convert to plain function pointers, which lets the table be built at
// compile time while they add this binding's formats, screen or current-context state to the
// shared calls.
constexpr Table MakeEglTable() {
    Table t;
    t.GetDC = egl::GetDC;
    t.ReleaseDC = egl::ReleaseDC;
    t.ChoosePixelFormat = [](HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
        return shared::ChoosePixelFormat(egl::kFormats, dc, descriptor);
    };
    // The descriptor only records the request, as in the old binding.
    t.SetPixelFormat = [](HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
        return shared::SetPixelFormat(egl::kFormats, dc, format);
    };
    t.DescribePixelFormat = [](HDC dc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* descriptor) {
        return shared::DescribePixelFormat(egl::kFormats, dc, format, bytes, descriptor);
    };
    t.wglCreateContext = egl::wglCreateContext;
    t.wglChoosePixelFormatARB = [](HDC dc, const int* attributes, const FLOAT*, UINT maxFormats,
                                   int* formats, UINT* count) {
        return shared::ChoosePixelFormatARB(egl::kFormats, dc, attributes, maxFormats, formats,
                                            count);
    };
    t.wglCreateContextAttribsARB = egl::wglCreateContextAttribsARB;
    t.wglShareLists = egl::wglShareLists;
    t.SwapBuffers = egl::SwapBuffers;
    t.CreatePalette = shared::CreatePalette;
    t.SelectPalette = shared::SelectPalette;
    t.RealizePalette = egl::RealizePalette;
    t.GetStockObject = shared::GetStockObject;
    t.DeleteObject = shared::DeleteObject;
    t.InvalidateRect = egl::InvalidateRect;
    t.CreateFontIndirectA = fonts::CreateFontIndirect;
    t.GetObjectA = shared::GetObjectA;
    t.SelectObject = shared::SelectObject;
    t.wglUseFontOutlinesA = [](HDC dc, DWORD first, DWORD count, DWORD listBase, FLOAT deviation,
                               FLOAT extrusion, int format, GLYPHMETRICSFLOAT* metrics) {
        return fonts::UseFontOutlines(egl::HasCurrentContext(), dc, first, count, listBase,
                                      deviation, extrusion, format, metrics);
    };
    t.wglUseFontBitmapsA = [](HDC dc, DWORD first, DWORD count, DWORD listBase) {
        return fonts::UseFontBitmaps(egl::HasCurrentContext(), dc, first, count, listBase);
    };
    t.GetDeviceCaps = [](HDC dc, int index) {
        return shared::GetDeviceCaps(dc, index, egl::CurrentScreen);
    };
    t.ChangeDisplaySettingsA = [](DEVMODEA* mode, DWORD flags) {
        return shared::ChangeDisplaySettings(mode, flags, egl::CurrentScreen);
    };
    t.StretchDIBits = shared::StretchDIBits;
    t.wglMakeCurrent = egl::wglMakeCurrent;
    t.wglDeleteContext = egl::wglDeleteContext;

    t.UseScreen = egl::UseScreen;
    t.Shutdown = egl::Shutdown;
    // Called for its side effect: the first count builds the format list, so later calls find it
    // ready.
    t.PreparePixelFormats = [] { FormatCount(); };
    t.HostPaintsFrames = [] { return true; };
    t.SetSurfaceSize = egl::SetSurfaceSize;
    t.WindowGone = egl::WindowGone;
    t.SurfaceOwner = [](unsigned long) { return HWND{0}; };  // no native surfaces
    t.ShownFrame = egl::ShownFrame;
    t.ReadWindowPixels = egl::ReadWindowPixels;
    t.SetRepaintHandler = egl::SetRepaintHandler;
    t.CreateDeviceDC = shared::CreateDeviceDC;
    t.DeleteDeviceDC = shared::DeleteDeviceDC;
    return t;
}

constexpr Table kEglTable = MakeEglTable();
static_assert(IsComplete(kEglTable));

}  // namespace

const Table& EglTable() { return kEglTable; }

}  // namespace platform
