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
    HDC GetDC(HWND window) override;
    int ReleaseDC(HWND window, HDC dc) override;
    int GetDeviceCaps(HDC dc, int index) override;
    LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) override;

    int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) override;
    BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor) override;
    int DescribePixelFormat(HDC dc, int format, UINT bytes,
                            PIXELFORMATDESCRIPTOR* descriptor) override;

    HPALETTE CreatePalette(const LOGPALETTE* palette) override;
    HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground) override;
    HGDIOBJ GetStockObject(int index) override;
    BOOL DeleteObject(HGDIOBJ object) override;

    HFONT CreateFontIndirectA(const LOGFONTA* font) override;
    int GetObjectA(HGDIOBJ object, int bytes, void* buffer) override;
    HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) override;
    BOOL wglUseFontOutlinesA(HDC dc, DWORD first, DWORD count, DWORD listBase, FLOAT deviation,
                             FLOAT extrusion, int format, GLYPHMETRICSFLOAT* metrics) override;
    BOOL wglUseFontBitmapsA(HDC dc, DWORD first, DWORD count, DWORD listBase) override;

    int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                      int ySrc, int srcWidth, int srcHeight, const void* bits,
                      const BITMAPINFO* info, UINT usage, DWORD rop) override;
    BOOL wglChoosePixelFormatARB(HDC dc, const int* attributes, const FLOAT* floatAttributes,
                                 UINT maxFormats, int* formats, UINT* count) override;
    void PreparePixelFormats() override { FormatCount(); }
    HDC CreateDeviceDC(Device* device) override;
    BOOL DeleteDeviceDC(HDC dc) override;

protected:
    // ERROR_SUCCESS when device contexts of `window` (0: the screen) can be
    // made, else the code GetDC fails with.
    virtual DWORD CheckWindow(HWND window) = 0;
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
    virtual int ChooseFor(const PIXELFORMATDESCRIPTOR& request, const FormatExtras& extras) = 0;
    // The pixel format of the surface of `window`, 0 while it has none; and
    // giving it one (ERROR_SUCCESS or the last-error code of the failure).
    virtual int SurfaceFormat(HWND window) = 0;
    virtual DWORD MakeSurface(HWND window, int format) = 0;

    // Whether the calling thread has a context of this binding current: the
    // glyph lists are compiled into it.
    virtual bool HasCurrentContext() = 0;
};

// Sets the calling thread's last-error code and returns `result`: the one
// way a backend reports a failure.
template <typename T>
T Fail(DWORD code, T result) {
    ::SetLastError(code);
    return result;
}

}  // namespace platform
