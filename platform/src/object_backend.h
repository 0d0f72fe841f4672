// The part of every real backend that means the same on every binding: device
// contexts and what they report, the pixel-format calls, palettes as records,
// stock objects, object deletion and selection, fonts and their glyph lists
// (drawn with whatever context the binding made current), device contexts of
// devices the binding does not draw on (printers) and drawing on them. Each
// binding supplies only what it alone knows, through the hooks below.
// Definitions: object_backend_dc.cpp (device contexts, device caps, display
// settings), object_backend_pixel_format.cpp, object_backend_objects.cpp
// (palettes and the object calls), object_backend_fonts.cpp.
#pragma once

#include "format_choice.h"
#include "platform/backend.h"

namespace platform {

class ObjectBackend : public Backend {
public:
    winapi::HDC GetDC(winapi::HWND window) override;
    int ReleaseDC(winapi::HWND window, winapi::HDC dc) override;
    int GetDeviceCaps(winapi::HDC dc, int index) override;
    winapi::LONG ChangeDisplaySettingsA(winapi::DEVMODEA* mode, winapi::DWORD flags) override;

    int ChoosePixelFormat(winapi::HDC dc, const winapi::PIXELFORMATDESCRIPTOR* descriptor) override;
    winapi::BOOL SetPixelFormat(winapi::HDC dc, int format,
                                const winapi::PIXELFORMATDESCRIPTOR* descriptor) override;
    int DescribePixelFormat(winapi::HDC dc, int format, winapi::UINT bytes,
                            winapi::PIXELFORMATDESCRIPTOR* descriptor) override;

    winapi::HPALETTE CreatePalette(const winapi::LOGPALETTE* palette) override;
    winapi::HPALETTE SelectPalette(winapi::HDC dc, winapi::HPALETTE palette,
                                   winapi::BOOL forceBackground) override;
    winapi::HGDIOBJ GetStockObject(int index) override;
    winapi::BOOL DeleteObject(winapi::HGDIOBJ object) override;

    winapi::HFONT CreateFontIndirectA(const winapi::LOGFONTA* font) override;
    int GetObjectA(winapi::HGDIOBJ object, int bytes, void* buffer) override;
    winapi::HGDIOBJ SelectObject(winapi::HDC dc, winapi::HGDIOBJ object) override;
    winapi::BOOL wglUseFontOutlinesA(winapi::HDC dc, winapi::DWORD first, winapi::DWORD count,
                                     winapi::DWORD listBase, winapi::FLOAT deviation,
                                     winapi::FLOAT extrusion, int format,
                                     winapi::GLYPHMETRICSFLOAT* metrics) override;
    winapi::BOOL wglUseFontBitmapsA(winapi::HDC dc, winapi::DWORD first, winapi::DWORD count,
                                    winapi::DWORD listBase) override;

    int StretchDIBits(winapi::HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                      int ySrc, int srcWidth, int srcHeight, const void* bits,
                      const winapi::BITMAPINFO* info, winapi::UINT usage,
                      winapi::DWORD rop) override;
    winapi::BOOL wglChoosePixelFormatARB(winapi::HDC dc, const int* attributes,
                                         const winapi::FLOAT* floatAttributes,
                                         winapi::UINT maxFormats, int* formats,
                                         winapi::UINT* count) override;
    void PreparePixelFormats() override { FormatCount(); }
    winapi::HDC CreateDeviceDC(Device* device) override;
    winapi::BOOL DeleteDeviceDC(winapi::HDC dc) override;

protected:
    // ERROR_SUCCESS when device contexts of `window` (0: the screen) can be
    // made, else the code GetDC fails with.
    virtual winapi::DWORD CheckWindow(winapi::HWND window) = 0;
    // Frees the surfaces of windows that are gone and have no device context
    // left; GetDC and ReleaseDC call it.
    virtual void ReapGoneSurfaces() = 0;
    // The screen the window device contexts are on; false when the binding
    // knows of none (no connection).
    virtual bool CurrentScreen(ScreenInfo* screen) = 0;

    // The pixel formats, numbered from 1: how many there are, one described
    // in full (nullptr when there is none of that number), and the number
    // that best matches a request (ChooseFormatAmong's rule, 0: none).
    virtual int FormatCount() = 0;
    virtual const FormatTraits* DescribedFormat(int format) = 0;
    virtual int ChooseFor(const winapi::PIXELFORMATDESCRIPTOR& request,
                          const FormatExtras& extras) = 0;
    // The pixel format of the surface of `window`, 0 while it has none; and
    // giving it one (ERROR_SUCCESS or the last-error code of the failure).
    virtual int SurfaceFormat(winapi::HWND window) = 0;
    virtual winapi::DWORD MakeSurface(winapi::HWND window, int format) = 0;

    // Whether the calling thread has a context of this binding current: the
    // glyph lists are compiled into it.
    virtual bool HasCurrentContext() = 0;
};

// Sets the calling thread's last-error code and returns `result`: the one
// way a backend reports a failure.
template <typename T>
T Fail(winapi::DWORD code, T result) {
    winapi::SetLastError(code);
    return result;
}

}  // namespace platform
