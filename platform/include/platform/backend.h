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

using namespace winapi;

// X(result type, name, (parameters), (arguments), value returned on failure).
// The operations; those that make contexts current or delete them are
// forwarded by hand, as the forwarding also keeps what is current on the
// thread (wglGetCurrentContext, wglGetCurrentDC) whichever backend is installed.
#define PLATFORM_OPERATIONS(X) PLATFORM_FORWARDED_OPERATIONS(X) PLATFORM_CURRENCY_OPERATIONS(X)

#define PLATFORM_CURRENCY_OPERATIONS(X)                                \
    X(BOOL, wglMakeCurrent, (HDC dc, HGLRC context), (dc, context), 0) \
    X(BOOL, wglDeleteContext, (HGLRC context), (context), 0)

#define PLATFORM_FORWARDED_OPERATIONS(X)                                                           \
    X(HDC, GetDC, (HWND window), (window), HDC{})                                                  \
    X(int, ReleaseDC, (HWND window, HDC dc), (window, dc), 0)                                      \
    X(int, ChoosePixelFormat, (HDC dc, const PIXELFORMATDESCRIPTOR* descriptor), (dc, descriptor), \
      0)                                                                                           \
    X(BOOL, SetPixelFormat, (HDC dc, int format, const PIXELFORMATDESCRIPTOR* descriptor),         \
      (dc, format, descriptor), 0)                                                                 \
    X(int, DescribePixelFormat,                                                                    \
      (HDC dc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* descriptor),                         \
      (dc, format, bytes, descriptor), 0)                                                          \
    X(HGLRC, wglCreateContext, (HDC dc), (dc), HGLRC{})                                            \
    X(BOOL, wglChoosePixelFormatARB,                                                               \
      (HDC dc, const int* attributes, const FLOAT* floatAttributes, UINT maxFormats, int* formats, \
       UINT* count),                                                                               \
      (dc, attributes, floatAttributes, maxFormats, formats, count), 0)                            \
    X(HGLRC, wglCreateContextAttribsARB, (HDC dc, HGLRC share, const int* attributes),             \
      (dc, share, attributes), HGLRC{})                                                            \
    X(BOOL, wglShareLists, (HGLRC source, HGLRC target), (source, target), 0)                      \
    X(BOOL, SwapBuffers, (HDC dc), (dc), 0)                                                        \
    X(HPALETTE, CreatePalette, (const LOGPALETTE* palette), (palette), HPALETTE{})                 \
    X(HPALETTE, SelectPalette, (HDC dc, HPALETTE palette, BOOL forceBackground),                   \
      (dc, palette, forceBackground), HPALETTE{})                                                  \
    X(UINT, RealizePalette, (HDC dc), (dc), GDI_ERROR)                                             \
    X(HGDIOBJ, GetStockObject, (int index), (index), HGDIOBJ{})                                    \
    X(BOOL, DeleteObject, (HGDIOBJ object), (object), 0)                                           \
    X(BOOL, InvalidateRect, (HWND window, const RECT* rect, BOOL erase), (window, rect, erase), 0) \
    X(HFONT, CreateFontIndirectA, (const LOGFONTA* font), (font), HFONT{})                         \
    X(int, GetObjectA, (HGDIOBJ object, int bytes, void* buffer), (object, bytes, buffer), 0)      \
    X(HGDIOBJ, SelectObject, (HDC dc, HGDIOBJ object), (dc, object), HGDIOBJ{})                    \
    X(BOOL, wglUseFontOutlinesA,                                                                   \
      (HDC dc, DWORD first, DWORD count, DWORD listBase, FLOAT deviation, FLOAT extrusion,         \
       int format, GLYPHMETRICSFLOAT* metrics),                                                    \
      (dc, first, count, listBase, deviation, extrusion, format, metrics), 0)                      \
    X(BOOL, wglUseFontBitmapsA, (HDC dc, DWORD first, DWORD count, DWORD listBase),                \
      (dc, first, count, listBase), 0)                                                             \
    X(int, GetDeviceCaps, (HDC dc, int index), (dc, index), 0)                                     \
    X(LONG, ChangeDisplaySettingsA, (DEVMODEA * mode, DWORD flags), (mode, flags),                 \
      LONG{DISP_CHANGE_FAILED})                                                                    \
    X(int, StretchDIBits,                                                                          \
      (HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,            \
       int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,          \
       DWORD rop),                                                                                 \
      (dc, xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight, bits, info,       \
       usage, rop),                                                                                \
      0)

// The services of platform.h, in the same form.
#define PLATFORM_HOST_SERVICES(X)                                                            \
    X(void, UseScreen, (const ScreenInfo& screen), (screen), )                               \
    X(void, Shutdown, (), (), )                                                              \
    X(void, PreparePixelFormats, (), (), )                                                   \
    X(bool, HostPaintsFrames, (), (), false)                                                 \
    X(void, SyncSurfaceSize, (HWND window), (window), )                                      \
    X(void, SetSurfaceSize, (HWND window, int width, int height), (window, width, height), ) \
    X(void, WindowGone, (HWND window), (window), )                                           \
    X(HWND, SurfaceOwner, (unsigned long nativeWindow), (nativeWindow), 0)                   \
    X(bool, ShownFrame, (HWND window, FrameView * frame), (window, frame), false)            \
    X(bool, ReadWindowPixels, (HWND window, int width, int height, unsigned char* rgba),     \
      (window, width, height, rgba), false)                                                  \
    X(void, SetRepaintHandler, (RepaintHandler handler), (handler), )                        \
    X(std::size_t, LiveSurfaceCount, (), (), 0)                                              \
    X(HDC, CreateDeviceDC, (Device * device), (device), HDC{})                               \
    X(BOOL, DeleteDeviceDC, (HDC dc), (dc), 0)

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
        DWORD failWith = ERROR_SUCCESS;  // ERROR_SUCCESS: the call goes on as it is
        bool callFirst = false;          // the call runs below, then fails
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
        if (verdict.failWith == ERROR_SUCCESS) return call();
        if (verdict.callFirst) call();
        ::SetLastError(verdict.failWith);
        Failed(op);
        ::SetLastError(verdict.failWith);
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
