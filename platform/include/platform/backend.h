// The seam between the window-system calls and what carries them out.
//
// Every call the binding offers is listed once, below: the old window-system
// operations of winapi.h (PLATFORM_OPERATIONS) and the services its hosts use
// (PLATFORM_HOST_SERVICES, documented in platform.h). From the two lists come
// the Backend interface, the free functions that forward to the installed
// backend, the Op numbers and names, and Decorator, a backend that passes
// every call on to another one. A new call is added to a list and to each
// real backend (what means the same on every binding is written once for all
// of them, over hooks each binding fills in: platform/src/object_backend.h); a
// decorator (a test's fault injector, a call recorder) overrides what it
// watches and nothing else.
//
// Real backends: GLX on X11 (the default there) and EGL (on Wayland, and on
// X11 when asked), chosen at start-up (see platform.h, SelectBinding). Tests
// install a decorator over the real backend to make single calls fail or to
// watch their arguments while everything else stays real:
//
//   class Watch : public platform::Decorator {
//       Verdict Before(platform::Op op) override { ... }
//   };
//   Watch watch(platform::CurrentBackend());
//   platform::InstallBackend(&watch);  // until InstallBackend(nullptr)
#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>

#include "platform/platform.h"
#include "platform/winapi.h"

// X(result type, name, (parameters), (arguments), value returned on failure).
// The operations; those that make contexts current or delete them are
// forwarded by hand, as the forwarding also keeps what is current on the
// thread (wglGetCurrentContext, wglGetCurrentDC) whichever backend is installed.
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
    X(winapi::BOOL, DeleteDeviceDC, (winapi::HDC dc), (dc), 0)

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

class Backend {
public:
    virtual ~Backend() = default;
#define PLATFORM_DECLARE_PURE(result, name, parameters, arguments, failure) \
    virtual result name parameters = 0;
    PLATFORM_OPERATIONS(PLATFORM_DECLARE_PURE)
    PLATFORM_HOST_SERVICES(PLATFORM_DECLARE_PURE)
#undef PLATFORM_DECLARE_PURE
};

// A backend that passes every call on to `next`. Before each call it asks
// Before(), which may make the call fail with a last-error code, without
// reaching `next` or after it ran; a failed call returns the failure value of
// its list entry. Subclasses override Before() and the calls they watch
// (calling Decorator's to pass them on).
class Decorator : public Backend {
public:
    explicit Decorator(Backend& next) : next_(next) {}

    struct Verdict {
        winapi::DWORD failWith = winapi::ERROR_SUCCESS;  // ERROR_SUCCESS: the call goes on as it is
        bool callFirst = false;                          // the call runs below, then fails
    };

#define PLATFORM_DECORATE(result, name, parameters, arguments, failure)              \
    result name parameters override {                                                \
        return Pass<result>(                                                         \
            Op::name, [&] { return next_.name arguments; }, [] { return failure; }); \
    }
    PLATFORM_OPERATIONS(PLATFORM_DECORATE)
    PLATFORM_HOST_SERVICES(PLATFORM_DECORATE)
#undef PLATFORM_DECORATE

protected:
    Backend& Next() const { return next_; }
    // What becomes of the call `op` about to pass on.
    virtual Verdict Before(Op) { return {}; }
    // Called after Before() made `op` fail (with the last-error code set).
    virtual void Failed(Op) {}

private:
    template <typename Result, typename Call, typename Failure>
    Result Pass(Op op, Call call, Failure failure) {
        const Verdict verdict = Before(op);
        if (verdict.failWith == winapi::ERROR_SUCCESS) return call();
        if (verdict.callFirst) call();
        winapi::SetLastError(verdict.failWith);
        Failed(op);
        winapi::SetLastError(verdict.failWith);
        if constexpr (!std::is_void_v<Result>) return failure();
    }

    Backend& next_;
};

// The real backend of the binding chosen (SelectBinding); lives for the
// whole process.
Backend& RealBackend();

// Installs `backend` for every following call; nullptr puts the real one back.
// The caller keeps ownership.
void InstallBackend(Backend* backend);
Backend& CurrentBackend();

}  // namespace platform
