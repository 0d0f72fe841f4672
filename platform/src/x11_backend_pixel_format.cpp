// The GLX binding's table: its own calls, the shared ones, and the GLX pixel
// formats (pixel_formats.h) with the surfaces that windows get of them for
// the shared pixel-format calls.
#include "bindings.h"
#include "font_ops.h"
#include "pixel_formats.h"
#include "window_surface.h"
#include "x11_backend.h"

using namespace winapi;

namespace platform {

// MakeGlxTable passes this one object to the shared pixel-format calls, which reach the GLX
// formats and the windows' surfaces through its hooks.
constexpr shared::BindingFormats glx::kFormats = {
    .count = PixelFormatCount,
    .described = [](int format) -> const FormatTraits* { return PixelFormatAt(format); },
    .choose = ChoosePixelFormatFor,
    .ofWindow =
        [](HWND window) {
            const WindowSurface* surface = FindSurface(window);
            // A window without a surface answers 0, which stands for no format set.
            return surface ? surface->format : 0;
        },
    .giveWindow = CreateSurface,
};

namespace {

// Runs at compile time, so whatever is assigned here must be a constant expression; the lambdas
// capture nothing and keep no state between calls.
constexpr Table MakeGlxTable() {
    Table t;
    t.GetDC = glx::GetDC;
    t.ReleaseDC = glx::ReleaseDC;
    // The Win32 signature has no room for the binding's formats, so the lambda adds kFormats as
    // the first argument.
    t.ChoosePixelFormat = [](HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
        return shared::ChoosePixelFormat(glx::kFormats, dc, descriptor);
    };
    // The descriptor only records the request, as in the old binding.
    t.SetPixelFormat = [](HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
        return shared::SetPixelFormat(glx::kFormats, dc, format);
    };
    t.DescribePixelFormat = [](HDC dc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* descriptor) {
        return shared::DescribePixelFormat(glx::kFormats, dc, format, bytes, descriptor);
    };
    t.wglCreateContext = glx::wglCreateContext;
    // The float attribute list is dropped here: only the integer attributes reach the choice, and
    // a caller passing floats is not told.
    t.wglChoosePixelFormatARB = [](HDC dc, const int* attributes, const FLOAT*, UINT maxFormats,
                                   int* formats, UINT* count) {
        return shared::ChoosePixelFormatARB(glx::kFormats, dc, attributes, maxFormats, formats,
                                            count);
    };
    t.wglCreateContextAttribsARB = glx::wglCreateContextAttribsARB;
    t.wglShareLists = glx::wglShareLists;
    t.SwapBuffers = glx::SwapBuffers;
    t.CreatePalette = shared::CreatePalette;
    t.SelectPalette = shared::SelectPalette;
    t.RealizePalette = glx::RealizePalette;
    t.GetStockObject = shared::GetStockObject;
    t.DeleteObject = shared::DeleteObject;
    t.InvalidateRect = glx::InvalidateRect;
    t.CreateFontIndirectA = fonts::CreateFontIndirect;
    t.GetObjectA = shared::GetObjectA;
    t.SelectObject = shared::SelectObject;
    t.wglUseFontOutlinesA = [](HDC dc, DWORD first, DWORD count, DWORD listBase, FLOAT deviation,
                               FLOAT extrusion, int format, GLYPHMETRICSFLOAT* metrics) {
        // HasCurrentContext() is asked on each call, not when the table is built, so the answer
        // fits the moment the lists are made.
        return fonts::UseFontOutlines(glx::HasCurrentContext(), dc, first, count, listBase,
                                      deviation, extrusion, format, metrics);
    };
    t.wglUseFontBitmapsA = [](HDC dc, DWORD first, DWORD count, DWORD listBase) {
        return fonts::UseFontBitmaps(glx::HasCurrentContext(), dc, first, count, listBase);
    };
    t.GetDeviceCaps = [](HDC dc, int index) {
        // CurrentScreen is passed as a function, not as a result: it reads the X connection when
        // called and returns false when there is none.
        return shared::GetDeviceCaps(dc, index, glx::CurrentScreen);
    };
    t.ChangeDisplaySettingsA = [](DEVMODEA* mode, DWORD flags) {
        return shared::ChangeDisplaySettings(mode, flags, glx::CurrentScreen);
    };
    t.StretchDIBits = shared::StretchDIBits;
    t.wglMakeCurrent = glx::wglMakeCurrent;
    t.wglDeleteContext = glx::wglDeleteContext;

    t.UseScreen = [](const ScreenInfo&) {};  // the X server knows its screen
    t.Shutdown = glx::Shutdown;
    // The count is discarded, so a caller cannot learn from this hook whether any format was
    // found.
    t.PreparePixelFormats = [] { PixelFormatCount(); };
    t.HostPaintsFrames = [] { return false; };
    t.SetSurfaceSize = glx::SetSurfaceSize;
    // Nothing is freed at this call; GetDC and ReleaseDC run ReapSurfaces later.
    t.WindowGone = [](HWND) {};  // the X server tells (ReapSurfaces)
    t.SurfaceOwner = glx::SurfaceOwner;
    // The FrameView is left untouched, so callers must check the result before reading it.
    t.ShownFrame = [](HWND, FrameView*) { return false; };  // the X server shows it
    t.ReadWindowPixels = glx::ReadWindowPixels;
    // The handler is not stored, so it is never called from here; glx::InvalidateRect has the
    // server send Expose instead.
    t.SetRepaintHandler = [](RepaintHandler) {};  // repaints come as Expose events
    t.CreateDeviceDC = shared::CreateDeviceDC;
    t.DeleteDeviceDC = shared::DeleteDeviceDC;
    return t;
}

constexpr Table kGlxTable = MakeGlxTable();
// A table that IsComplete rejects stops the build.
static_assert(IsComplete(kGlxTable));

}  // namespace

// The table is a compile-time constant, so the reference stays valid for the whole run.
const Table& GlxTable() { return kGlxTable; }

}  // namespace platform
