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

namespace platform {

class X11Backend final : public ObjectBackend {
public:
    winapi::HGLRC wglCreateContext(winapi::HDC dc) override;
    winapi::HGLRC wglCreateContextAttribsARB(winapi::HDC dc, winapi::HGLRC share,
                                             const int* attributes) override;
    winapi::BOOL wglMakeCurrent(winapi::HDC dc, winapi::HGLRC context) override;
    winapi::BOOL wglDeleteContext(winapi::HGLRC context) override;
    winapi::BOOL wglShareLists(winapi::HGLRC source, winapi::HGLRC target) override;
    winapi::BOOL SwapBuffers(winapi::HDC dc) override;

    winapi::UINT RealizePalette(winapi::HDC dc) override;
    winapi::BOOL InvalidateRect(winapi::HWND window, const winapi::RECT* rect,
                                winapi::BOOL erase) override;

    void UseScreen(const ScreenInfo&) override {}  // the X server knows its screen
    void Shutdown() override;
    bool HostPaintsFrames() override { return false; }
    void SetSurfaceSize(winapi::HWND window, int width, int height) override;
    void WindowGone(winapi::HWND) override {}  // the X server tells (ReapSurfaces)
    winapi::HWND SurfaceOwner(unsigned long nativeWindow) override;
    bool ShownFrame(winapi::HWND, FrameView*) override { return false; }  // the X server shows it
    bool ReadWindowPixels(winapi::HWND window, int width, int height, unsigned char* rgba) override;
    void SetRepaintHandler(RepaintHandler) override {}  // repaints come as Expose events

protected:
    winapi::DWORD CheckWindow(winapi::HWND window) override;
    void ReapGoneSurfaces() override;
    bool CurrentScreen(ScreenInfo* screen) override;
    int FormatCount() override;
    const FormatTraits* DescribedFormat(int format) override;
    int ChooseFor(const winapi::PIXELFORMATDESCRIPTOR& request,
                  const FormatExtras& extras) override;
    int SurfaceFormat(winapi::HWND window) override;
    winapi::DWORD MakeSurface(winapi::HWND window, int format) override;
    bool HasCurrentContext() override;
};

// The bits per pixel of the default screen's depth, from the X server's
// pixmap formats (32 on a 24-bit screen); 0 without a connection.
int ScreenBitsPerPixel();

}  // namespace platform
