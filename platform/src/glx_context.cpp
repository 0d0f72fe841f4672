// The GLX binding's rendering contexts (glx.h): creation for a window's pixel
// format, binding to a device context's surface, deletion, sharing of
// display lists, buffer swaps; the binding's end, where what it holds on the
// X server is freed while the connection is still open; and its table.
#include <memory>
#include <string_view>
#include <vector>

#include "bindings.h"
#include "dc_object.h"
#include "font_ops.h"
#include "glx.h"
#include "x_connection.h"

using namespace winapi;

namespace platform::glx {

namespace {

int RenderType(const PixelFormat& format) {
    return format.descriptor.iPixelType == PFD_TYPE_RGBA ? GLX_RGBA_TYPE : GLX_COLOR_INDEX_TYPE;
}

// Leaves no context current on the calling thread.
void ReleaseCurrent(::Display* display) {
    if (display && glXGetCurrentContext()) glXMakeContextCurrent(display, 0, 0, nullptr);
}

GLXContext TryCreate(::Display* display, GLXFBConfig config, int renderType, GLXContext share,
                     bool direct) {
    x11::ErrorTrap trap(display);
    GLXContext context = glXCreateNewContext(display, config, renderType, share, direct);
    if (trap.Sync() && context) {
        glXDestroyContext(display, context);
        context = nullptr;
    }
    return context;
}

// A context of `format` to swap `surface` with when none of the thread is
// bound to it: the one last made current there, or any other of the format.
RenderContextObject* ContextFor(const WindowSurface& surface) {
    if (auto* last = Find<RenderContextObject>(surface.lastContext, HandleKind::RenderContext))
        if (last->format == surface.format) return last;
    RenderContextObject* any = nullptr;
    ForEachHandle(HandleKind::RenderContext, [&](HANDLE, HandleObject* object) {
        auto* context = static_cast<RenderContextObject*>(object);
        if (!any && context->format == surface.format) any = context;
    });
    return any;
}

}  // namespace

GLXContext CreateLegacyContext(::Display* display, GLXFBConfig config, bool rgba, GLXContext share,
                               bool* direct) {
    const int renderType = rgba ? GLX_RGBA_TYPE : GLX_COLOR_INDEX_TYPE;
    // A shared context must be of the same kind as the one it shares with.
    const bool wantDirect = share ? glXIsDirect(display, share) : true;
    GLXContext context = TryCreate(display, config, renderType, share, wantDirect);
    if (!context && !share && wantDirect)
        context = TryCreate(display, config, renderType, nullptr, false);
    if (context && direct) *direct = glXIsDirect(display, context);
    return context;
}

RenderContextObject::~RenderContextObject() {
    if (!display || !context) return;
    if (glXGetCurrentContext() == context) glXMakeContextCurrent(display, 0, 0, nullptr);
    x11::ErrorTrap trap(display);
    glXDestroyContext(display, context);
    trap.Sync();
}

void DestroyAllGlxContexts(::Display* display) {
    ReleaseCurrent(display);
    ForEachHandle(HandleKind::RenderContext, [display](HANDLE, HandleObject* object) {
        auto* context = static_cast<RenderContextObject*>(object);
        if (display && context->context) {
            x11::ErrorTrap trap(display);
            glXDestroyContext(display, context->context);
            trap.Sync();
        }
        context->context = nullptr;
        context->display = nullptr;
    });
}

HGLRC wglCreateContext(HDC dc) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, HGLRC{});
    const WindowSurface* surface = FindSurface(object->window);
    ::Display* display = x11::Connection();
    if (!surface || !display) return Fail(ERROR_INVALID_PIXEL_FORMAT, HGLRC{});

    auto context = std::make_unique<RenderContextObject>();
    context->display = display;
    context->format = surface->format;
    context->context = CreateLegacyContext(display, surface->pixelFormat->config,
                                           RenderType(*surface->pixelFormat) == GLX_RGBA_TYPE,
                                           nullptr, &context->direct);
    if (!context->context) return Fail(ERROR_INVALID_PIXEL_FORMAT, HGLRC{});
    return AddHandle(std::move(context));
}

namespace {

bool HasGlxExtension(::Display* display, const char* name) {
    const char* list = glXQueryExtensionsString(display, DefaultScreen(display));
    if (!list) return false;
    const std::string_view all(list);
    const std::string_view wanted(name);
    for (std::size_t at = all.find(wanted); at != std::string_view::npos;
         at = all.find(wanted, at + 1)) {
        const std::size_t end = at + wanted.size();
        if ((at == 0 || all[at - 1] == ' ') && (end == all.size() || all[end] == ' ')) return true;
    }
    return false;
}

// The attribute names and values of the two extensions are the same numbers;
// only the list is copied, so that a list without its zero end is not read
// past its pairs by the driver.
std::vector<int> GlxAttributes(const int* attributes) {
    std::vector<int> list;
    for (const int* a = attributes; a && a[0] != 0; a += 2) list.insert(list.end(), {a[0], a[1]});
    list.push_back(0);
    return list;
}

bool AsksForEs(const std::vector<int>& list) {
    for (std::size_t i = 0; i + 1 < list.size(); i += 2)
        if (list[i] == WGL_CONTEXT_PROFILE_MASK_ARB &&
            (list[i + 1] & WGL_CONTEXT_ES2_PROFILE_BIT_EXT))
            return true;
    return false;
}

// A context of the attribute list, null when the driver refuses it.
GLXContext CreateAttribsContext(::Display* display, GLXFBConfig config, GLXContext share,
                                const std::vector<int>& list) {
    auto create = reinterpret_cast<PFNGLXCREATECONTEXTATTRIBSARBPROC>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
    if (!create) return nullptr;
    x11::ErrorTrap trap(display);
    const Bool direct = share ? glXIsDirect(display, share) : True;
    GLXContext context = create(display, config, share, direct, list.data());
    if (trap.Sync() && context) {
        glXDestroyContext(display, context);
        context = nullptr;
    }
    return context;
}

}  // namespace

// Through glXCreateContextAttribsARB; a refusal is an X error (BadMatch,
// GLXBadProfileARB, BadValue), caught and reported as the version or the
// profile not offered. Never falls back to another kind of context.
HGLRC wglCreateContextAttribsARB(HDC dc, HGLRC shareHandle, const int* attributes) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, HGLRC{});
    const WindowSurface* surface = FindSurface(object->window);
    ::Display* display = x11::Connection();
    if (!surface || !display) return Fail(ERROR_INVALID_PIXEL_FORMAT, HGLRC{});
    GLXContext share = nullptr;
    if (shareHandle) {
        auto* source = Find<RenderContextObject>(shareHandle, HandleKind::RenderContext);
        if (!source || !source->context) return Fail(ERROR_INVALID_HANDLE, HGLRC{});
        share = source->context;
    }
    const std::vector<int> list = GlxAttributes(attributes);
    if (!HasGlxExtension(display, "GLX_ARB_create_context_profile"))
        return Fail(ERROR_INVALID_VERSION_ARB, HGLRC{});
    if (AsksForEs(list) && !HasGlxExtension(display, "GLX_EXT_create_context_es2_profile"))
        return Fail(ERROR_INVALID_PROFILE_ARB, HGLRC{});

    auto context = std::make_unique<RenderContextObject>();
    context->display = display;
    context->format = surface->format;
    context->context = CreateAttribsContext(display, surface->pixelFormat->config, share, list);
    if (!context->context)
        return Fail(AsksForEs(list) ? ERROR_INVALID_PROFILE_ARB : ERROR_INVALID_VERSION_ARB,
                    HGLRC{});
    context->direct = glXIsDirect(display, context->context);
    context->attributes = list;
    if (share) Find<RenderContextObject>(shareHandle, HandleKind::RenderContext)->sharedFrom = true;
    return AddHandle(std::move(context));
}

BOOL wglMakeCurrent(HDC dc, HGLRC handle) {
    ::Display* display = x11::Connection();
    // The null context releases whatever is current; the DC is not looked at.
    if (!handle) {
        ReleaseCurrent(display);
        return 1;
    }
    // On any failure the thread is left with no current context, as the old
    // binding documents.
    auto* context = Find<RenderContextObject>(handle, HandleKind::RenderContext);
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!context || !object) {
        ReleaseCurrent(display);
        return Fail(ERROR_INVALID_HANDLE, 0);
    }
    WindowSurface* surface = FindSurface(object->window);
    if (!surface || surface->format != context->format) {
        ReleaseCurrent(display);
        return Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    }
    x11::ErrorTrap trap(display);
    const Bool bound =
        glXMakeContextCurrent(display, surface->glxWindow, surface->glxWindow, context->context);
    if (!bound || trap.Error()) {
        const DWORD code = trap.Error() ? trap.Code() : ERROR_INVALID_PIXEL_FORMAT;
        ReleaseCurrent(display);
        return Fail(code, 0);
    }
    // GLX would bind to a window that is gone and fail only later, at drawing.
    // Mesa's bind usually asks the server for the window's size, and then the
    // error of a gone window has been caught above; only a bind that asked
    // nothing needs the question asked here.
    if (!trap.Answered() && !WindowExists(surface->surface)) {
        ReleaseCurrent(display);
        return Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
    }
    context->everCurrent = true;
    surface->lastContext = handle;
    return 1;
}

BOOL wglDeleteContext(HGLRC handle) {
    if (!Find<RenderContextObject>(handle, HandleKind::RenderContext))
        return Fail(ERROR_INVALID_HANDLE, 0);
    RemoveHandle(handle);  // released first if current (~RenderContextObject)
    return 1;
}

BOOL wglShareLists(HGLRC sourceHandle, HGLRC targetHandle) {
    auto* source = Find<RenderContextObject>(sourceHandle, HandleKind::RenderContext);
    auto* target = Find<RenderContextObject>(targetHandle, HandleKind::RenderContext);
    if (!source || !target) return Fail(ERROR_INVALID_HANDLE, 0);
    if (source == target) return 1;
    // Contexts of a connection that is shut down or lost are gone.
    if (!source->context || !target->context || !x11::Connection())
        return Fail(ERROR_INVALID_HANDLE, 0);
    // GLX shares lists only when a context is made: the target is made anew
    // sharing the source's lists, which it may only while it can hold no
    // lists of its own (never made current) and no other context shares its.
    if (target->everCurrent || target->sharedFrom) return Fail(ERROR_BUSY, 0);
    const PixelFormat* format = PixelFormatAt(target->format);
    if (!format) return Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    bool direct = true;
    GLXContext replacement =
        target->attributes.empty()
            ? CreateLegacyContext(target->display, format->config,
                                  RenderType(*format) == GLX_RGBA_TYPE, source->context, &direct)
            : CreateAttribsContext(target->display, format->config, source->context,
                                   target->attributes);
    if (!replacement) return Fail(ERROR_INVALID_PARAMETER, 0);
    if (!target->attributes.empty()) direct = glXIsDirect(target->display, replacement);
    {
        x11::ErrorTrap trap(target->display);
        glXDestroyContext(target->display, target->context);
        trap.Sync();
    }
    target->context = replacement;
    target->direct = direct;
    source->sharedFrom = true;
    return 1;
}

BOOL SwapBuffers(HDC dc) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, 0);
    WindowSurface* surface = FindSurface(object->window);
    ::Display* display = x11::Connection();
    if (!surface || !display) return Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    // A single buffer is always on show.
    if (!(surface->pixelFormat->descriptor.dwFlags & PFD_DOUBLEBUFFER)) return 1;

    x11::ErrorTrap trap(display);
    if (glXGetCurrentDrawable() == surface->glxWindow) {
        glXSwapBuffers(display, surface->glxWindow);
    } else {
        // Mesa swaps only a drawable that a context of the thread is bound to:
        // bind one of the surface's format for the swap, then restore what
        // was current. The back buffer belongs to the GLX window, so nothing
        // drawn is lost by the change of binding.
        if (!WindowExists(surface->surface)) return Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
        const GLXContext previous = glXGetCurrentContext();
        const GLXDrawable previousDraw = glXGetCurrentDrawable();
        const GLXDrawable previousRead = glXGetCurrentReadDrawable();
        RenderContextObject* context = ContextFor(*surface);
        GLXContext scratch = nullptr;
        if (!context) {
            // Nothing of this format can have drawn since its contexts went;
            // a scratch context still shows what the back buffer holds.
            scratch = CreateLegacyContext(display, surface->pixelFormat->config,
                                          RenderType(*surface->pixelFormat) == GLX_RGBA_TYPE,
                                          nullptr, nullptr);
            if (!scratch) return Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
        }
        GLXContext swapper = context ? context->context : scratch;
        if (glXMakeContextCurrent(display, surface->glxWindow, surface->glxWindow, swapper))
            glXSwapBuffers(display, surface->glxWindow);
        if (previous)
            glXMakeContextCurrent(display, previousDraw, previousRead, previous);
        else
            glXMakeContextCurrent(display, 0, 0, nullptr);
        if (scratch) glXDestroyContext(display, scratch);
    }
    if (trap.Sync()) return Fail(trap.Code(), 0);
    return 1;
}

PROC wglGetProcAddress(const char* name) {
    if (!name || !*name) return Fail(ERROR_PROC_NOT_FOUND, PROC{});
    const PROC found = glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name));
    return found ? found : Fail(ERROR_PROC_NOT_FOUND, PROC{});
}

namespace {

// The swap-control extension the connection offers: GLX_EXT_swap_control sets
// and reports a drawable's interval, GLX_MESA_swap_control the current one's.
enum class SwapControl { Absent, Ext, Mesa };

SwapControl SwapControlOf(::Display* display) {
    if (HasGlxExtension(display, "GLX_EXT_swap_control")) return SwapControl::Ext;
    if (HasGlxExtension(display, "GLX_MESA_swap_control")) return SwapControl::Mesa;
    return SwapControl::Absent;
}

template <typename Function>
Function GlxFunction(const char* name) {
    return reinterpret_cast<Function>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

}  // namespace

BOOL wglSwapIntervalEXT(int interval) {
    if (interval < 0) return Fail(ERROR_INVALID_DATA, 0);
    ::Display* display = x11::Connection();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !glXGetCurrentContext() || !drawable) return Fail(ERROR_DC_NOT_FOUND, 0);
    x11::ErrorTrap trap(display);
    switch (SwapControlOf(display)) {
        case SwapControl::Ext:
            if (auto set = GlxFunction<PFNGLXSWAPINTERVALEXTPROC>("glXSwapIntervalEXT"))
                set(display, drawable, interval);
            break;
        case SwapControl::Mesa:
            if (auto set = GlxFunction<PFNGLXSWAPINTERVALMESAPROC>("glXSwapIntervalMESA"))
                if (set(static_cast<unsigned>(interval)) != 0) return Fail(ERROR_NOT_SUPPORTED, 0);
            break;
        case SwapControl::Absent: return Fail(ERROR_NOT_SUPPORTED, 0);
    }
    if (trap.Sync()) return Fail(ERROR_NOT_SUPPORTED, 0);
    return 1;
}

int wglGetSwapIntervalEXT() {
    ::Display* display = x11::Connection();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !glXGetCurrentContext() || !drawable) return Fail(ERROR_DC_NOT_FOUND, -1);
    switch (SwapControlOf(display)) {
        case SwapControl::Ext: {
            unsigned int interval = 0;
            x11::ErrorTrap trap(display);
            glXQueryDrawable(display, drawable, GLX_SWAP_INTERVAL_EXT, &interval);
            if (trap.Sync()) return Fail(ERROR_NOT_SUPPORTED, -1);
            return static_cast<int>(interval);
        }
        case SwapControl::Mesa:
            if (auto get = GlxFunction<PFNGLXGETSWAPINTERVALMESAPROC>("glXGetSwapIntervalMESA"))
                return get();
            break;
        case SwapControl::Absent: break;
    }
    return Fail(ERROR_NOT_SUPPORTED, -1);
}

bool HasCurrentContext() { return glXGetCurrentContext() != nullptr; }

bool NativeContext(HGLRC handle, NativeContextHandles* handles) {
    if (!handles) return false;
    *handles = {};
    auto* object = Find<RenderContextObject>(handle, HandleKind::RenderContext);
    const PixelFormat* format = object ? PixelFormatAt(object->format) : nullptr;
    if (!object || !object->context || !object->display || !format) return false;
    *handles = {Binding::Glx, object->display, object->context, format->config};
    return true;
}

// ------------------------------------------------------------ the end

void Shutdown() {
    // nullptr when the connection is lost (nothing can be freed on the server
    // then, and it has freed everything itself) or Shutdown ran already.
    ::Display* display = x11::Connection();
    DestroyAllGlxContexts(display);
    // The windows may be gone already (the host destroyed them first): the
    // surfaces are freed under an error trap, whatever is left of them.
    FreeAllSurfaces(display);
    x11::EndConnection();
}

// ------------------------------------------------------------ the table

namespace {

// The calls in the order of the lists (platform/backend.h): what only GLX
// does, the shared calls with the GLX formats and screen, the host services.
constexpr Table MakeGlxTable() {
    Table t;
    t.GetDC = [](HWND window) { return shared::GetDC(kWindows, window); };
    t.ReleaseDC = [](HWND window, HDC dc) { return shared::ReleaseDC(kWindows, window, dc); };
    t.ChoosePixelFormat = [](HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
        return shared::ChoosePixelFormat(kFormats, dc, descriptor);
    };
    // The descriptor only records the request, as in the old binding.
    t.SetPixelFormat = [](HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
        return shared::SetPixelFormat(kFormats, dc, format);
    };
    t.DescribePixelFormat = [](HDC dc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* descriptor) {
        return shared::DescribePixelFormat(kFormats, dc, format, bytes, descriptor);
    };
    t.wglCreateContext = wglCreateContext;
    t.wglChoosePixelFormatARB = [](HDC dc, const int* attributes, const FLOAT*, UINT maxFormats,
                                   int* formats, UINT* count) {
        return shared::ChoosePixelFormatARB(kFormats, dc, attributes, maxFormats, formats, count);
    };
    t.wglCreateContextAttribsARB = wglCreateContextAttribsARB;
    t.wglShareLists = wglShareLists;
    t.SwapBuffers = SwapBuffers;
    t.wglGetProcAddress = wglGetProcAddress;
    t.wglSwapIntervalEXT = wglSwapIntervalEXT;
    t.wglGetSwapIntervalEXT = wglGetSwapIntervalEXT;
    t.CreatePalette = shared::CreatePalette;
    t.SelectPalette = shared::SelectPalette;
    t.RealizePalette = RealizePalette;
    t.GetStockObject = shared::GetStockObject;
    t.DeleteObject = shared::DeleteObject;
    t.InvalidateRect = InvalidateRect;
    t.CreateFontIndirectA = fonts::CreateFontIndirect;
    t.GetObjectA = shared::GetObjectA;
    t.SelectObject = shared::SelectObject;
    t.wglUseFontOutlinesA = [](HDC dc, DWORD first, DWORD count, DWORD listBase, FLOAT deviation,
                               FLOAT extrusion, int format, GLYPHMETRICSFLOAT* metrics) {
        return fonts::UseFontOutlines(HasCurrentContext(), dc, first, count, listBase, deviation,
                                      extrusion, format, metrics);
    };
    t.wglUseFontBitmapsA = [](HDC dc, DWORD first, DWORD count, DWORD listBase) {
        return fonts::UseFontBitmaps(HasCurrentContext(), dc, first, count, listBase);
    };
    t.GetDeviceCaps = [](HDC dc, int index) {
        return shared::GetDeviceCaps(dc, index, x11::CurrentScreen);
    };
    t.ChangeDisplaySettingsA = [](DEVMODEA* mode, DWORD flags) {
        return shared::ChangeDisplaySettings(mode, flags, x11::CurrentScreen);
    };
    t.StretchDIBits = shared::StretchDIBits;
    t.wglMakeCurrent = wglMakeCurrent;
    t.wglDeleteContext = wglDeleteContext;

    t.UseScreen = [](const ScreenInfo&) {};  // the X server knows its screen
    t.Shutdown = Shutdown;
    t.PreparePixelFormats = [] { PixelFormatCount(); };
    t.HostPaintsFrames = [] { return false; };
    t.SetSurfaceSize = SetSurfaceSize;
    t.WindowGone = [](HWND) {};  // the X server tells (ReapSurfaces)
    t.SurfaceOwner = SurfaceOwner;
    t.ShownFrame = [](HWND, FrameView*) { return false; };  // the X server shows it
    t.ReadWindowPixels = ReadWindowPixels;
    t.SetRepaintHandler = [](RepaintHandler) {};  // repaints come as Expose events
    t.CreateDeviceDC = shared::CreateDeviceDC;
    t.DeleteDeviceDC = shared::DeleteDeviceDC;
    t.NativeContext = NativeContext;
    return t;
}

}  // namespace

constexpr Table kTable = MakeGlxTable();
static_assert(IsComplete(kTable));

}  // namespace platform::glx

namespace platform {
const Table& GlxTable() { return glx::kTable; }
}  // namespace platform
