// The seam between the window-system calls and the bindings that carry them
// out.
//
// Every call a binding supplies is listed once, below: the old window-system
// operations of winapi.h (PLATFORM_OPERATIONS) and the services its hosts use
// (PLATFORM_HOST_SERVICES, documented in platform.h). From the two lists come
// Table, the plain table of functions each binding fills in, one entry per
// call; the free functions of winapi.h and platform.h, which forward to the
// table of the binding chosen; the Op numbers and names; and the test
// decorator (platform/testing.h). A new call is added to a list and to each
// binding's table. What means the same on every binding (device-context,
// palette and font objects, the pixel-format calls) is written once, as plain
// functions the bindings call (platform/src/shared_calls.h).
//
// Bindings: GLX on X11 (the default there) and EGL (on Wayland, and on X11
// when asked), chosen at start-up (see platform.h, SelectBinding).
#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>

#include "platform/platform.h"
#include "platform/winapi.h"

// X(result type, name, (parameters), (arguments), value returned on failure).
// The operations; those that make contexts current or delete them are
// forwarded by hand, as the forwarding also keeps what is current on the
// thread (wglGetCurrentContext, wglGetCurrentDC) whichever binding or decorator
// answers them.
#define PLATFORM_OPERATIONS(X) PLATFORM_FORWARDED_OPERATIONS(X) PLATFORM_CURRENCY_OPERATIONS(X)

#define PLATFORM_CURRENCY_OPERATIONS(X)                                                        \
    X(winapi::BOOL, wglMakeCurrent, (winapi::HDC dc, winapi::HGLRC context), (dc, context), 0) \
    X(winapi::BOOL, wglDeleteContext, (winapi::HGLRC context), (context), 0)

#define PLATFORM_FORWARDED_OPERATIONS(X)                                                           \
    X(winapi::HDC, GetDC, (winapi::HWND window), (window), winapi::HDC{})                          \
    X(int, ReleaseDC, (winapi::HWND window, winapi::HDC dc), (window, dc), 0)                      \
    X(int, ChoosePixelFormat, (winapi::HDC dc, const winapi::PIXELFORMATDESCRIPTOR* descriptor),   \
      (dc, descriptor), 0)                                                                         \
    X(winapi::BOOL, SetPixelFormat,                                                                \
      (winapi::HDC dc, int format, const winapi::PIXELFORMATDESCRIPTOR* descriptor),               \
      (dc, format, descriptor), 0)                                                                 \
    X(int, DescribePixelFormat,                                                                    \
      (winapi::HDC dc, int format, winapi::UINT bytes, winapi::PIXELFORMATDESCRIPTOR* descriptor), \
      (dc, format, bytes, descriptor), 0)                                                          \
    X(winapi::HGLRC, wglCreateContext, (winapi::HDC dc), (dc), winapi::HGLRC{})                    \
    X(winapi::BOOL, wglChoosePixelFormatARB,                                                       \
      (winapi::HDC dc, const int* attributes, const winapi::FLOAT* floatAttributes,                \
       winapi::UINT maxFormats, int* formats, winapi::UINT* count),                                \
      (dc, attributes, floatAttributes, maxFormats, formats, count), 0)                            \
    X(winapi::HGLRC, wglCreateContextAttribsARB,                                                   \
      (winapi::HDC dc, winapi::HGLRC share, const int* attributes), (dc, share, attributes),       \
      winapi::HGLRC{})                                                                             \
    X(winapi::BOOL, wglShareLists, (winapi::HGLRC source, winapi::HGLRC target), (source, target), \
      0)                                                                                           \
    X(winapi::BOOL, SwapBuffers, (winapi::HDC dc), (dc), 0)                                        \
    X(winapi::PROC, wglGetProcAddress, (const char* name), (name), winapi::PROC{})                 \
    X(winapi::BOOL, wglSwapIntervalEXT, (int interval), (interval), 0)                             \
    X(int, wglGetSwapIntervalEXT, (), (), -1)                                                      \
    X(winapi::HPALETTE, CreatePalette, (const winapi::LOGPALETTE* palette), (palette),             \
      winapi::HPALETTE{})                                                                          \
    X(winapi::HPALETTE, SelectPalette,                                                             \
      (winapi::HDC dc, winapi::HPALETTE palette, winapi::BOOL forceBackground),                    \
      (dc, palette, forceBackground), winapi::HPALETTE{})                                          \
    X(winapi::UINT, RealizePalette, (winapi::HDC dc), (dc), winapi::GDI_ERROR)                     \
    X(winapi::HGDIOBJ, GetStockObject, (int index), (index), winapi::HGDIOBJ{})                    \
    X(winapi::BOOL, DeleteObject, (winapi::HGDIOBJ object), (object), 0)                           \
    X(winapi::BOOL, InvalidateRect,                                                                \
      (winapi::HWND window, const winapi::RECT* rect, winapi::BOOL erase), (window, rect, erase),  \
      0)                                                                                           \
    X(winapi::HFONT, CreateFontIndirectA, (const winapi::LOGFONTA* font), (font), winapi::HFONT{}) \
    X(int, GetObjectA, (winapi::HGDIOBJ object, int bytes, void* buffer), (object, bytes, buffer), \
      0)                                                                                           \
    X(winapi::HGDIOBJ, SelectObject, (winapi::HDC dc, winapi::HGDIOBJ object), (dc, object),       \
      winapi::HGDIOBJ{})                                                                           \
    X(winapi::BOOL, wglUseFontOutlinesA,                                                           \
      (winapi::HDC dc, winapi::DWORD first, winapi::DWORD count, winapi::DWORD listBase,           \
       winapi::FLOAT deviation, winapi::FLOAT extrusion, int format,                               \
       winapi::GLYPHMETRICSFLOAT* metrics),                                                        \
      (dc, first, count, listBase, deviation, extrusion, format, metrics), 0)                      \
    X(winapi::BOOL, wglUseFontBitmapsA,                                                            \
      (winapi::HDC dc, winapi::DWORD first, winapi::DWORD count, winapi::DWORD listBase),          \
      (dc, first, count, listBase), 0)                                                             \
    X(int, GetDeviceCaps, (winapi::HDC dc, int index), (dc, index), 0)                             \
    X(winapi::LONG, ChangeDisplaySettingsA, (winapi::DEVMODEA * mode, winapi::DWORD flags),        \
      (mode, flags), winapi::LONG{winapi::DISP_CHANGE_FAILED})                                     \
    X(int, StretchDIBits,                                                                          \
      (winapi::HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,    \
       int srcWidth, int srcHeight, const void* bits, const winapi::BITMAPINFO* info,              \
       winapi::UINT usage, winapi::DWORD rop),                                                     \
      (dc, xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight, bits, info,       \
       usage, rop),                                                                                \
      0)

// The services of platform.h, in the same form.
#define PLATFORM_HOST_SERVICES(X)                                                                \
    X(void, UseScreen, (const ScreenInfo& screen), (screen), )                                   \
    X(void, Shutdown, (), (), )                                                                  \
    X(void, PreparePixelFormats, (), (), )                                                       \
    X(bool, HostPaintsFrames, (), (), false)                                                     \
    X(void, SetSurfaceSize, (winapi::HWND window, int width, int height),                        \
      (window, width, height), )                                                                 \
    X(void, WindowGone, (winapi::HWND window), (window), )                                       \
    X(winapi::HWND, SurfaceOwner, (unsigned long nativeWindow), (nativeWindow), 0)               \
    X(bool, ShownFrame, (winapi::HWND window, FrameView * frame), (window, frame), false)        \
    X(bool, ReadWindowPixels, (winapi::HWND window, int width, int height, unsigned char* rgba), \
      (window, width, height, rgba), false)                                                      \
    X(void, SetRepaintHandler, (RepaintHandler handler), (handler), )                            \
    X(winapi::HDC, CreateDeviceDC, (Device * device), (device), winapi::HDC{})                   \
    X(winapi::BOOL, DeleteDeviceDC, (winapi::HDC dc), (dc), 0)                                   \
    X(bool, NativeContext, (winapi::HGLRC context, NativeContextHandles * handles),              \
      (context, handles), false)

namespace platform {

// Every call of both lists, in their order: the operations first.
enum class Op {
#define PLATFORM_OP_ENUM(result, name, parameters, arguments, failure) name,
    PLATFORM_OPERATIONS(PLATFORM_OP_ENUM) PLATFORM_HOST_SERVICES(PLATFORM_OP_ENUM)
#undef PLATFORM_OP_ENUM
};
inline constexpr std::size_t kOperationCount = 0
// NOLINTNEXTLINE(bugprone-macro-parentheses): the expansions are terms of one sum.
#define PLATFORM_OP_COUNT(result, name, parameters, arguments, failure) +1
    PLATFORM_OPERATIONS(PLATFORM_OP_COUNT);
inline constexpr std::size_t kCallCount = kOperationCount PLATFORM_HOST_SERVICES(PLATFORM_OP_COUNT);
#undef PLATFORM_OP_COUNT

// Whether `op` is one of the old window-system operations (not a host service).
constexpr bool IsOperation(Op op) { return static_cast<std::size_t>(op) < kOperationCount; }
// The name of `op` ("SetPixelFormat"); the Op of a name, false when none is called so.
std::string_view NameOf(Op op);
bool OpNamed(std::string_view name, Op* op);

// The functions of one binding, one per call of the two lists, each with the
// call's own signature. Every entry of a binding's table is set (IsComplete).
struct Table {
// The expansion is a declarator: its parts take no parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define PLATFORM_TABLE_ENTRY(result, name, parameters, arguments, failure) \
    result(*name) parameters = nullptr;
    // NOLINTEND(bugprone-macro-parentheses)
    PLATFORM_OPERATIONS(PLATFORM_TABLE_ENTRY)
    PLATFORM_HOST_SERVICES(PLATFORM_TABLE_ENTRY)
#undef PLATFORM_TABLE_ENTRY
};

// Whether every entry of `table` is set.
constexpr bool IsComplete(const Table& table) {
    return true
// NOLINTNEXTLINE(bugprone-macro-parentheses): the expansions are terms of one conjunction.
#define PLATFORM_TABLE_SET(result, name, parameters, arguments, failure) &&table.name != nullptr
        PLATFORM_OPERATIONS(PLATFORM_TABLE_SET) PLATFORM_HOST_SERVICES(PLATFORM_TABLE_SET);
#undef PLATFORM_TABLE_SET
}

// The table of the binding chosen (SelectBinding): what every call reaches
// unless a test installed a decorator over it (platform/testing.h).
const Table& BindingTable();

}  // namespace platform
