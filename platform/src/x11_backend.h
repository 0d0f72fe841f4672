// The GLX binding: the window-system operations on Xlib and GLX. Its calls
// are defined by concern: x11_backend_dc.cpp (which windows device contexts
// can be made for, and the screen they report), x11_backend_pixel_format.cpp
// (the binding's table), x11_backend_context.cpp (rendering contexts and
// swaps), x11_backend_palette.cpp (realising palettes), x11_backend_window.cpp
// (repaints), window_surface.cpp (the surfaces), window_pixels.cpp (reading
// them back) and shutdown.cpp.
#pragma once

#include "platform/platform.h"
#include "platform/winapi.h"
#include "shared_calls.h"

namespace platform {

namespace glx {

winapi::HDC GetDC(winapi::HWND window);
int ReleaseDC(winapi::HWND window, winapi::HDC dc);
// The screen the window device contexts are on; false without a connection.
bool CurrentScreen(ScreenInfo* screen);

winapi::HGLRC wglCreateContext(winapi::HDC dc);
winapi::HGLRC wglCreateContextAttribsARB(winapi::HDC dc, winapi::HGLRC share,
                                         const int* attributes);
winapi::BOOL wglMakeCurrent(winapi::HDC dc, winapi::HGLRC context);
winapi::BOOL wglDeleteContext(winapi::HGLRC context);
winapi::BOOL wglShareLists(winapi::HGLRC source, winapi::HGLRC target);
winapi::BOOL SwapBuffers(winapi::HDC dc);
// Whether the calling thread has a GLX context current: the glyph lists are
// compiled into it.
bool HasCurrentContext();

winapi::UINT RealizePalette(winapi::HDC dc);
winapi::BOOL InvalidateRect(winapi::HWND window, const winapi::RECT* rect, winapi::BOOL erase);

void Shutdown();
void SetSurfaceSize(winapi::HWND window, int width, int height);
winapi::HWND SurfaceOwner(unsigned long nativeWindow);
bool ReadWindowPixels(winapi::HWND window, int width, int height, unsigned char* rgba);

// The pixel formats and the surfaces of windows, for the pixel-format calls.
extern const shared::BindingFormats kFormats;

}  // namespace glx

// The bits per pixel of the default screen's depth, from the X server's
// pixmap formats (32 on a 24-bit screen); 0 without a connection.
int ScreenBitsPerPixel();

}  // namespace platform
