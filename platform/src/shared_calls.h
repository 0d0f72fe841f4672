// What every binding does the same way, as plain functions the bindings call
// or put into their tables as they are: device contexts and what they report,
// the pixel-format calls, palettes as records, stock objects, object deletion
// and selection, device contexts of devices no binding draws on (printers)
// and drawing on them. Fonts and their glyph lists are platform::fonts
// (font_ops.h). What only a binding knows it passes in: its formats
// (BindingFormats) and the screen its window device contexts are on.
// Definitions: shared_dc.cpp (device contexts, device caps, display
// settings), shared_pixel_formats.cpp, shared_objects.cpp (palettes and the
// object calls).
#pragma once

#include "format_choice.h"
#include "platform/platform.h"
#include "platform/winapi.h"

namespace platform {

// Sets the calling thread's last-error code and returns `result`: the one
// way a binding reports a failure.
template <typename T>
T Fail(winapi::DWORD code, T result) {
    winapi::SetLastError(code);
    return result;
}

namespace shared {

// ------------------------------------------------------------ device contexts

// What GetDC and ReleaseDC ask of a binding: whether it can draw on a
// window, and freeing the surfaces of windows gone meanwhile.
struct BindingWindows {
    // ERROR_SUCCESS when `window` (0: the screen) can have a device context,
    // else the last-error code of why not.
    winapi::DWORD (*check)(winapi::HWND window);
    // Frees the surfaces of windows that are gone and have no device context
    // left.
    void (*reap)();
};

// A device context of `window` (0: the screen) once `windows.check` lets it;
// null with the last-error code set otherwise.
winapi::HDC GetDC(const BindingWindows& windows, winapi::HWND window);
// Frees `dc` when it is a device context of `window`; 1, or 0 with the
// last-error code set.
int ReleaseDC(const BindingWindows& windows, winapi::HWND window, winapi::HDC dc);

winapi::HDC CreateDeviceDC(Device* device);
winapi::BOOL DeleteDeviceDC(winapi::HDC dc);

// Fills in the screen the window device contexts are on; false when the
// binding knows of none (no connection). Asked only when a call needs it.
using ScreenQuery = bool (*)(ScreenInfo* screen);

int GetDeviceCaps(winapi::HDC dc, int index, ScreenQuery screen);
winapi::LONG ChangeDisplaySettings(winapi::DEVMODEA* mode, winapi::DWORD flags, ScreenQuery screen);
int StretchDIBits(winapi::HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                  int ySrc, int srcWidth, int srcHeight, const void* bits,
                  const winapi::BITMAPINFO* info, winapi::UINT usage, winapi::DWORD rop);

// -------------------------------------------------------------- pixel formats

// A binding's pixel formats, numbered from 1, and the formats its windows
// have, as the pixel-format calls need them.
struct BindingFormats {
    // How many there are.
    int (*count)();
    // One described in full; nullptr when there is none of that number.
    const FormatTraits* (*described)(int format);
    // The number that best matches a request (ChooseFormatAmong's rule, 0: none).
    int (*choose)(const winapi::PIXELFORMATDESCRIPTOR& request, const FormatExtras& extras);
    // The pixel format of the surface of `window`, 0 while it has none.
    int (*ofWindow)(winapi::HWND window);
    // Gives `window` a surface of `format`: ERROR_SUCCESS or the last-error
    // code of the failure.
    winapi::DWORD (*giveWindow)(winapi::HWND window, int format);
};

int ChoosePixelFormat(const BindingFormats& formats, winapi::HDC dc,
                      const winapi::PIXELFORMATDESCRIPTOR* descriptor);
winapi::BOOL SetPixelFormat(const BindingFormats& formats, winapi::HDC dc, int format);
int DescribePixelFormat(const BindingFormats& formats, winapi::HDC dc, int format,
                        winapi::UINT bytes, winapi::PIXELFORMATDESCRIPTOR* descriptor);
winapi::BOOL ChoosePixelFormatARB(const BindingFormats& formats, winapi::HDC dc,
                                  const int* attributes, winapi::UINT maxFormats, int* chosen,
                                  winapi::UINT* count);

// ------------------------------------------------------- palettes and objects

winapi::HPALETTE CreatePalette(const winapi::LOGPALETTE* palette);
winapi::HPALETTE SelectPalette(winapi::HDC dc, winapi::HPALETTE palette,
                               winapi::BOOL forceBackground);
winapi::HGDIOBJ GetStockObject(int index);
winapi::BOOL DeleteObject(winapi::HGDIOBJ object);
int GetObjectA(winapi::HGDIOBJ object, int bytes, void* buffer);
winapi::HGDIOBJ SelectObject(winapi::HDC dc, winapi::HGDIOBJ object);

}  // namespace shared
}  // namespace platform
