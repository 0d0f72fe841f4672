// The real backend: the window-system operations on Xlib and GLX. Its member
// functions are defined by concern: x11_backend_dc.cpp (device contexts and
// device capabilities), x11_backend_pixel_format.cpp, x11_backend_context.cpp
// (rendering contexts and swaps), x11_backend_palette.cpp (palettes and GDI
// objects), x11_backend_window.cpp (repaints and display settings) and
// x11_backend_fonts.cpp (forwarded to platform::fonts).
#pragma once

#include "platform/backend.h"

using namespace winapi;

namespace platform {

class X11Backend final : public Backend {
public:
    HDC GetDC(HWND window) override;
    int ReleaseDC(HWND window, HDC dc) override;

    int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) override;
    BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor) override;
    int DescribePixelFormat(HDC dc, int format, UINT bytes,
                            PIXELFORMATDESCRIPTOR* descriptor) override;

    HGLRC wglCreateContext(HDC dc) override;
    BOOL wglMakeCurrent(HDC dc, HGLRC context) override;
    BOOL wglDeleteContext(HGLRC context) override;
    BOOL wglShareLists(HGLRC source, HGLRC target) override;
    BOOL SwapBuffers(HDC dc) override;

    HPALETTE CreatePalette(const LOGPALETTE* palette) override;
    HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground) override;
    UINT RealizePalette(HDC dc) override;
    HGDIOBJ GetStockObject(int index) override;
    BOOL DeleteObject(HGDIOBJ object) override;
    BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) override;

    HFONT CreateFontIndirectA(const LOGFONTA* font) override;
    int GetObjectA(HGDIOBJ object, int bytes, void* buffer) override;
    HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) override;
    BOOL wglUseFontOutlinesA(HDC dc, DWORD first, DWORD count, DWORD listBase, FLOAT deviation,
                             FLOAT extrusion, int format, GLYPHMETRICSFLOAT* metrics) override;
    BOOL wglUseFontBitmapsA(HDC dc, DWORD first, DWORD count, DWORD listBase) override;

    int GetDeviceCaps(HDC dc, int index) override;
    LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) override;
    int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                      int ySrc, int srcWidth, int srcHeight, const void* bits,
                      const BITMAPINFO* info, UINT usage, DWORD rop) override;
};

// Sets the calling thread's last-error code and returns `result`: the one
// way the backend reports a failure.
template <typename T>
T Fail(DWORD code, T result) {
    ::SetLastError(code);
    return result;
}

// The bits per pixel of the default screen's depth, from the X server's
// pixmap formats (32 on a 24-bit screen); 0 without a connection.
int ScreenBitsPerPixel();

}  // namespace platform
