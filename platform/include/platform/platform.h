// What the binding needs of its hosts beyond the old window-system calls:
// which X connection to use, how a window's drawing surface follows its size,
// which window an exposed surface belongs to, device contexts for devices the
// binding does not draw on itself (printers), and the live-handle count.
#pragma once

#include <cstddef>

#include "platform/winapi.h"

using namespace winapi;

namespace platform {

// The X connection (an Xlib Display*) every call uses. A host toolkit passes
// its own so that windows, contexts and events share one connection; without
// one, the first call opens a connection to $DISPLAY. Must be set before the
// first call, or not at all.
void UseDisplay(void* xDisplay);
void* Display();

// Frees what the binding holds on the X server (the GLX contexts of rendering
// contexts, the drawing surfaces with their GLX windows and colormaps) and
// stops using the connection, closing it when the binding opened it. A host
// calls it before it closes the connection it passed with UseDisplay. Handles
// stay valid to be freed; every call that needs the X server fails afterwards,
// as without a server.
void Shutdown();

// Number of live entries of the handle table (device contexts, rendering
// contexts, palettes, fonts, devices), stock objects excluded.
std::size_t LiveHandleCount();
// Number of rendering contexts alive.
std::size_t LiveRenderContextCount();
// Number of drawing surfaces the binding keeps for windows whose pixel format
// is set (freed once their window is gone and its device contexts released).
std::size_t LiveSurfaceCount();

// A window whose pixel format is set draws on a surface of the format's visual
// that lies inside it; its host calls this after the window changed size.
void SyncSurfaceSize(HWND window);
// The same for a host that knows the window's new size before the X server
// does (a toolkit applies geometry asynchronously).
void SyncSurfaceSize(HWND window, int width, int height);

// The window whose drawing surface is the X window `xWindow`, or 0 when
// `xWindow` is no such surface. Lets the host route the surface's expose events.
HWND SurfaceOwner(unsigned long xWindow);

// Reads the pixels the X server shows for `window` (its drawing surface when
// its pixel format is set) at `width` x `height` from its top-left corner into
// `rgba` (width * height * 4 bytes, rows top first, R, G, B, 255). False when
// the window is gone or smaller than asked; pixels outside the screen read 0.
bool ReadWindowPixels(HWND window, int width, int height, unsigned char* rgba);

// A device the binding does not draw on itself, such as a printer page: its
// device context answers GetDeviceCaps and StretchDIBits through it.
class Device {
public:
    virtual ~Device() = default;
    virtual int caps(int index) const = 0;
    virtual int stretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                              int ySrc, int srcWidth, int srcHeight, const void* bits,
                              const BITMAPINFO* info, UINT usage, DWORD rop) = 0;
};
// A device context for `device`, which must outlive it; free it with DeleteDeviceDC.
HDC CreateDeviceDC(Device* device);
BOOL DeleteDeviceDC(HDC dc);

}  // namespace platform
