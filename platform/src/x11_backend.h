// The GLX backend: the window-system operations on Xlib and GLX. Its member
// functions are defined by concern: x11_backend_dc.cpp (which windows device
// contexts can be made for, and the screen they report),
// x11_backend_pixel_format.cpp, x11_backend_context.cpp (rendering contexts
// and swaps), x11_backend_palette.cpp (realising palettes),
// x11_backend_window.cpp (repaints),
// window_surface.cpp (the surfaces), window_pixels.cpp (reading them back)
// and shutdown.cpp.
#pragma once

#include "object_backend.h"

using namespace winapi;

namespace platform {

class X11Backend final : public ObjectBackend {
public:
    HGLRC wglCreateContext(HDC dc) override;
    HGLRC wglCreateContextAttribsARB(HDC dc, HGLRC share, const int* attributes) override;
    BOOL wglMakeCurrent(HDC dc, HGLRC context) override;
    BOOL wglDeleteContext(HGLRC context) override;
    BOOL wglShareLists(HGLRC source, HGLRC target) override;
    BOOL SwapBuffers(HDC dc) override;

    UINT RealizePalette(HDC dc) override;
    BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) override;

    void UseScreen(const ScreenInfo&) override {}  // the X server knows its screen
    void Shutdown() override;
    bool HostPaintsFrames() override { return false; }
    void SyncSurfaceSize(HWND window) override;
    void SetSurfaceSize(HWND window, int width, int height) override;
    void WindowGone(HWND) override {}  // the X server tells (ReapSurfaces)
    HWND SurfaceOwner(unsigned long nativeWindow) override;
    bool ShownFrame(HWND, FrameView*) override { return false; }  // the X server shows it
    bool ReadWindowPixels(HWND window, int width, int height, unsigned char* rgba) override;
    void SetRepaintHandler(RepaintHandler) override {}  // repaints come as Expose events
    std::size_t LiveSurfaceCount() override;

protected:
    DWORD CheckWindow(HWND window) override;
    void ReapGoneSurfaces() override;
    bool CurrentScreen(ScreenInfo* screen) override;
    int FormatCount() override;
    const FormatTraits* DescribedFormat(int format) override;
    int ChooseFor(const PIXELFORMATDESCRIPTOR& request, const FormatExtras& extras) override;
    int SurfaceFormat(HWND window) override;
    DWORD MakeSurface(HWND window, int format) override;
    bool HasCurrentContext() override;
};

// The bits per pixel of the default screen's depth, from the X server's
// pixmap formats (32 on a 24-bit screen); 0 without a connection.
int ScreenBitsPerPixel();

}  // namespace platform
