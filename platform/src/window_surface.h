// The drawing surfaces of windows. A window's visual is fixed when the window
// is made, and a toolkit window has the screen's default visual, so setting a
// pixel format gives the window a surface of the format's visual: a child X
// window that covers it, with its own colormap, no background (nothing is
// erased under the OpenGL image) and no input events (pointer events pass on
// to the window itself), and a GLX window on it that keeps the back buffer
// from one context binding to the next.
//
// A surface lives as long as its window: the X server destroys the child with
// its parent; the binding's record, the GLX window and the colormap are freed
// once the window is found gone and no device context of it is left (see
// ReapSurfaces). That keeps the pixel format of a window fixed for its life.
#pragma once

#include <GL/glx.h>

#include <functional>

#include "pixel_formats.h"
#include "platform/winapi.h"

namespace platform {

struct WindowSurface {
    winapi::HWND window = 0;  // the window whose pixel format is set
    int format = 0;           // its pixel format number
    const PixelFormat* pixelFormat = nullptr;
    ::Window surface = 0;  // the child X window of the format's visual
    GLXWindow glxWindow = 0;
    Colormap colormap = 0;
    int width = 0;
    int height = 0;
    winapi::HGLRC lastContext = nullptr;  // the context last made current on it
};

// The surface of `window`, or nullptr when its pixel format is not set.
WindowSurface* FindSurface(winapi::HWND window);

// Gives `window` a surface of pixel format `format`; ERROR_SUCCESS or the
// last-error code of the failure (nothing is left behind then).
winapi::DWORD CreateSurface(winapi::HWND window, int format);

// Frees the surfaces of windows that are gone and have no device context left.
void ReapSurfaces();

// Frees the surface of `window` if the window is gone and no device context of
// it is left.
void ReapSurface(winapi::HWND window);

// Frees every surface, whether its window is there or gone; with
// `display` null (the connection is lost) only forgets them.
void FreeAllSurfaces(::Display* display);

// Whether the X window `window` exists (one round trip).
bool WindowExists(::Window window);

// Number of surfaces kept.
std::size_t SurfaceCount();

// Gives the surface of `window` the window's present size (one round trip).
void FitSurfaceToWindow(winapi::HWND window);

// Calls `visit` for every surface.
void ForEachSurface(const std::function<void(WindowSurface&)>& visit);

}  // namespace platform
