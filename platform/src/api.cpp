// The free functions of winapi.h: each forwards to the installed backend.
#include "platform/backend.h"
#include "x11_backend.h"

using namespace winapi;

namespace platform {
namespace {

thread_local DWORD lastError = ERROR_SUCCESS;
// What wglMakeCurrent made current on this thread; whichever backend is
// installed, the answer is the same.
thread_local HDC currentDc = nullptr;
thread_local HGLRC currentContext = nullptr;
Backend* installed = nullptr;

}  // namespace

Backend& RealBackend() {
    static X11Backend* backend = new X11Backend;  // lives for the whole process
    return *backend;
}

void InstallBackend(Backend* backend) { installed = backend; }

Backend& CurrentBackend() { return installed ? *installed : RealBackend(); }

}  // namespace platform

namespace winapi {

using platform::CurrentBackend;

DWORD GetLastError() { return platform::lastError; }
void SetLastError(DWORD code) { platform::lastError = code; }

HDC GetDC(HWND window) { return CurrentBackend().GetDC(window); }
int ReleaseDC(HWND window, HDC dc) { return CurrentBackend().ReleaseDC(window, dc); }

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
    return CurrentBackend().ChoosePixelFormat(dc, descriptor);
}
BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor) {
    return CurrentBackend().SetPixelFormat(dc, format, descriptor);
}
int DescribePixelFormat(HDC dc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* descriptor) {
    return CurrentBackend().DescribePixelFormat(dc, format, bytes, descriptor);
}

HGLRC wglCreateContext(HDC dc) { return CurrentBackend().wglCreateContext(dc); }
BOOL wglMakeCurrent(HDC dc, HGLRC context) {
    const BOOL made = CurrentBackend().wglMakeCurrent(dc, context);
    // A failure leaves nothing current; the null context releases.
    platform::currentContext = made ? context : nullptr;
    platform::currentDc = platform::currentContext ? dc : nullptr;
    return made;
}
BOOL wglDeleteContext(HGLRC context) {
    const BOOL deleted = CurrentBackend().wglDeleteContext(context);
    // The current context is released as it goes.
    if (deleted && context == platform::currentContext) {
        platform::currentContext = nullptr;
        platform::currentDc = nullptr;
    }
    return deleted;
}
HGLRC wglGetCurrentContext() { return platform::currentContext; }
HDC wglGetCurrentDC() { return platform::currentDc; }
BOOL wglShareLists(HGLRC source, HGLRC target) {
    return CurrentBackend().wglShareLists(source, target);
}
BOOL SwapBuffers(HDC dc) { return CurrentBackend().SwapBuffers(dc); }

HPALETTE CreatePalette(const LOGPALETTE* palette) { return CurrentBackend().CreatePalette(palette); }
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground) {
    return CurrentBackend().SelectPalette(dc, palette, forceBackground);
}
UINT RealizePalette(HDC dc) { return CurrentBackend().RealizePalette(dc); }
HGDIOBJ GetStockObject(int index) { return CurrentBackend().GetStockObject(index); }
BOOL DeleteObject(HGDIOBJ object) { return CurrentBackend().DeleteObject(object); }
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    return CurrentBackend().InvalidateRect(window, rect, erase);
}

HFONT CreateFontIndirectA(const LOGFONTA* font) { return CurrentBackend().CreateFontIndirectA(font); }
int GetObjectA(HGDIOBJ object, int bytes, void* buffer) {
    return CurrentBackend().GetObjectA(object, bytes, buffer);
}
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) { return CurrentBackend().SelectObject(dc, object); }
BOOL wglUseFontOutlinesA(HDC dc, DWORD first, DWORD count, DWORD listBase, FLOAT deviation,
                         FLOAT extrusion, int format, GLYPHMETRICSFLOAT* metrics) {
    return CurrentBackend().wglUseFontOutlinesA(dc, first, count, listBase, deviation, extrusion,
                                                format, metrics);
}
BOOL wglUseFontBitmapsA(HDC dc, DWORD first, DWORD count, DWORD listBase) {
    return CurrentBackend().wglUseFontBitmapsA(dc, first, count, listBase);
}

int GetDeviceCaps(HDC dc, int index) { return CurrentBackend().GetDeviceCaps(dc, index); }
LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    return CurrentBackend().ChangeDisplaySettingsA(mode, flags);
}
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop) {
    return CurrentBackend().StretchDIBits(dc, xDest, yDest, destWidth, destHeight, xSrc, ySrc,
                                          srcWidth, srcHeight, bits, info, usage, rop);
}

}  // namespace winapi
