// The seam between the window-system operations of winapi.h and what carries
// them out. The free functions of winapi.h forward to the installed backend;
// the real one speaks X11/GLX. Tests install a decorator that wraps the real
// backend to make single operations fail or to watch their arguments, while
// everything else stays real.
#pragma once

#include "platform/winapi.h"

using namespace winapi;

namespace platform {

class Backend {
public:
    virtual ~Backend() = default;

    virtual HDC GetDC(HWND window) = 0;
    virtual int ReleaseDC(HWND window, HDC dc) = 0;

    virtual int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) = 0;
    virtual BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor) = 0;
    virtual int DescribePixelFormat(HDC dc, int format, UINT bytes,
                                    PIXELFORMATDESCRIPTOR* descriptor) = 0;

    virtual HGLRC wglCreateContext(HDC dc) = 0;
    virtual BOOL wglMakeCurrent(HDC dc, HGLRC context) = 0;
    virtual BOOL wglDeleteContext(HGLRC context) = 0;
    virtual BOOL wglShareLists(HGLRC source, HGLRC target) = 0;
    virtual BOOL SwapBuffers(HDC dc) = 0;

    virtual HPALETTE CreatePalette(const LOGPALETTE* palette) = 0;
    virtual HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground) = 0;
    virtual UINT RealizePalette(HDC dc) = 0;
    virtual HGDIOBJ GetStockObject(int index) = 0;
    virtual BOOL DeleteObject(HGDIOBJ object) = 0;
    virtual BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) = 0;

    virtual HFONT CreateFontIndirectA(const LOGFONTA* font) = 0;
    virtual int GetObjectA(HGDIOBJ object, int bytes, void* buffer) = 0;
    virtual HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) = 0;
    virtual BOOL wglUseFontOutlinesA(HDC dc, DWORD first, DWORD count, DWORD listBase,
                                     FLOAT deviation, FLOAT extrusion, int format,
                                     GLYPHMETRICSFLOAT* metrics) = 0;
    virtual BOOL wglUseFontBitmapsA(HDC dc, DWORD first, DWORD count, DWORD listBase) = 0;

    virtual int GetDeviceCaps(HDC dc, int index) = 0;
    virtual LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) = 0;
    virtual int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight,
                              int xSrc, int ySrc, int srcWidth, int srcHeight, const void* bits,
                              const BITMAPINFO* info, UINT usage, DWORD rop) = 0;
};

// The X11/GLX backend; lives for the whole process.
Backend& RealBackend();

// Installs `backend` for every following call; nullptr puts the real one back.
// The caller keeps ownership.
void InstallBackend(Backend* backend);
Backend& CurrentBackend();

}  // namespace platform
