// Rendering contexts under EGL (egl.h): compatibility-profile OpenGL contexts
// made for a window's pixel format, bound to its drawing surface, shared and
// swapped; and the binding's table.
#include <memory>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "bindings.h"
#include "dc_object.h"
#include "egl.h"
#include "font_ops.h"

using namespace winapi;

namespace platform {

namespace egl {

// Puts the WGL context calls on top of EGL. A context is made here, stored in the handle table as
// a ContextObject, and bound by wglMakeCurrent to the surface of a device context's window when
// both have the same format number; SwapBuffers then turns the back buffer into the frame on show
// and asks the host to repaint. The flags everCurrent and sharedFrom, set along the way, decide
// whether wglShareLists may still replace a context. DestroyAllContexts leaves the handles in
// place, so code that finds a ContextObject must also check it for EGL_NO_CONTEXT.
EGLContext CreateContext(EGLConfig config, EGLContext share,
                         const std::vector<EGLint>& attributes) {
    EGLDisplay display = Connection();
    // EGL keeps the bound API per thread and starts with OpenGL ES, so it is set before each
    // creation.
    if (display == EGL_NO_DISPLAY || !eglBindAPI(EGL_OPENGL_API)) return EGL_NO_CONTEXT;
    // A caller's list must end in EGL_NONE and is tried once as it stands, with no fallback, so a
    // requested version or profile is never silently changed.
    if (!attributes.empty()) return eglCreateContext(display, config, share, attributes.data());
    // Fixed-function code, display lists and the fonts need the compatibility profile.
    const EGLint compatibility[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                    EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, share, compatibility);
    // A display that refuses the profile attribute still gets a chance with EGL's default context.
    if (context == EGL_NO_CONTEXT) context = eglCreateContext(display, config, share, nullptr);
    return context;
}

// Works on the calling thread only; a context current on another thread stays bound there.
void ReleaseCurrent() {
    EGLDisplay display = Connection();
    if (display != EGL_NO_DISPLAY && eglGetCurrentContext() != EGL_NO_CONTEXT)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// Runs when the handle is removed, or when creation fails before a handle exists; in that case
// there is no EGL context and it returns at once.
ContextObject::~ContextObject() {
    EGLDisplay display = Connection();
    if (context == EGL_NO_CONTEXT || display == EGL_NO_DISPLAY) return;
    // EGL puts off destroying a context that is still current, so it is unbound from this thread
    // first.
    if (eglGetCurrentContext() == context) ReleaseCurrent();
    ForgetContextLayers(context);
    eglDestroyContext(display, context);
}

// Destroys the EGL contexts but keeps their objects, so old handles are still found and then
// refused for having no context.
void DestroyAllContexts() {
    ReleaseCurrent();
    EGLDisplay display = Connection();
    ForEachHandle(HandleKind::RenderContext, [display](HANDLE, HandleObject* object) {
        auto* context = static_cast<ContextObject*>(object);
        ForgetContextLayers(context->context);
        if (display != EGL_NO_DISPLAY && context->context != EGL_NO_CONTEXT)
            eglDestroyContext(display, context->context);
        // Clearing the field keeps the destructor from destroying the same context a second time.
        context->context = EGL_NO_CONTEXT;
    });
}

// Picks a context that can draw on the surface: the one last bound to it if still usable,
// otherwise the first in handle order with the same format, or nullptr.
ContextObject* ContextFor(const Surface& surface) {
    // The surface keeps a handle, not a pointer, so a context deleted since is simply not found.
    if (auto* last = Find<ContextObject>(surface.lastContext, HandleKind::RenderContext))
        if (last->format == surface.format && last->context != EGL_NO_CONTEXT) return last;
    ContextObject* any = nullptr;
    ForEachHandle(HandleKind::RenderContext, [&](HANDLE, HandleObject* object) {
        auto* context = static_cast<ContextObject*>(object);
        // The walk has no early exit, so testing for an earlier match is what keeps the first one.
        if (!any && context->format == surface.format && context->context != EGL_NO_CONTEXT)
            any = context;
    });
    return any;
}

}  // namespace egl

using namespace egl;

// The format comes from the window's surface, so a pixel format must have been set before;
// otherwise the call fails with ERROR_INVALID_PIXEL_FORMAT.
HGLRC egl::wglCreateContext(HDC dc) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, HGLRC{});
    const Surface* surface = egl::FindSurface(object->window);
    if (!surface) return Fail(ERROR_INVALID_PIXEL_FORMAT, HGLRC{});
    auto context = std::make_unique<ContextObject>();
    context->format = surface->format;
    context->context = CreateContext(surface->pixelFormat->config, EGL_NO_CONTEXT);
    if (context->context == EGL_NO_CONTEXT) return Fail(ERROR_INVALID_PIXEL_FORMAT, HGLRC{});
    return AddHandle(std::move(context));
}

// Through EGL_KHR_create_context (EGL 1.5 names the same numbers). OpenGL ES
// contexts are not made by this binding: its surfaces and frames are drawn
// with desktop OpenGL.
HGLRC egl::wglCreateContextAttribsARB(HDC dc, HGLRC shareHandle, const int* attributes) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, HGLRC{});
    const Surface* surface = egl::FindSurface(object->window);
    if (!surface) return Fail(ERROR_INVALID_PIXEL_FORMAT, HGLRC{});
    EGLContext share = EGL_NO_CONTEXT;
    if (shareHandle) {
        auto* source = Find<ContextObject>(shareHandle, HandleKind::RenderContext);
        // A source whose EGL context was already destroyed is refused; passing EGL_NO_CONTEXT on
        // would quietly create an unshared context.
        if (!source || source->context == EGL_NO_CONTEXT)
            return Fail(ERROR_INVALID_HANDLE, HGLRC{});
        share = source->context;
    }
    std::vector<EGLint> list;
    // Name and value pairs up to a 0 name: major 3, minor 2, 0 becomes the EGL names with 3 and 2,
    // then EGL_NONE. A null list gives EGL_NONE alone, which is not empty, so CreateContext does
    // not add its compatibility profile.
    for (const int* a = attributes; a && a[0] != 0; a += 2) {
        switch (a[0]) {
            case WGL_CONTEXT_MAJOR_VERSION_ARB:
                list.insert(list.end(), {EGL_CONTEXT_MAJOR_VERSION, a[1]});
                break;
            case WGL_CONTEXT_MINOR_VERSION_ARB:
                list.insert(list.end(), {EGL_CONTEXT_MINOR_VERSION, a[1]});
                break;
            case WGL_CONTEXT_FLAGS_ARB:
                // The flag bits are the same numbers in both extensions.
                list.insert(list.end(), {EGL_CONTEXT_FLAGS_KHR, a[1]});
                break;
            case WGL_CONTEXT_PROFILE_MASK_ARB:
                // One ES bit is enough to refuse the request, even beside desktop profile bits.
                if (a[1] & WGL_CONTEXT_ES2_PROFILE_BIT_EXT)
                    return Fail(ERROR_INVALID_PROFILE_ARB, HGLRC{});
                // The core and compatibility bits have the same values in WGL and EGL, so the mask
                // passes unchanged.
                list.insert(list.end(), {EGL_CONTEXT_OPENGL_PROFILE_MASK, a[1]});
                break;
            case WGL_CONTEXT_OPENGL_NO_ERROR_ARB:
                list.insert(list.end(), {EGL_CONTEXT_OPENGL_NO_ERROR_KHR, a[1]});
                break;
            // An attribute not handled above fails the whole call, so the caller never gets a
            // context that ignores part of its request.
            default: return Fail(ERROR_INVALID_PARAMETER, HGLRC{});
        }
    }
    list.push_back(EGL_NONE);
    auto context = std::make_unique<ContextObject>();
    context->format = surface->format;
    context->context = CreateContext(surface->pixelFormat->config, share, list);
    if (context->context == EGL_NO_CONTEXT) return Fail(ERROR_INVALID_VERSION_ARB, HGLRC{});
    // Kept so that wglShareLists can make the context again with the same attributes.
    context->attributes = std::move(list);
    // Marked only once creation has succeeded; from then on wglShareLists will not replace the
    // source, which would part it from the new context.
    if (share) Find<ContextObject>(shareHandle, HandleKind::RenderContext)->sharedFrom = true;
    return AddHandle(std::move(context));
}

BOOL egl::wglMakeCurrent(HDC dc, HGLRC handle) {
    // A null context means release, whatever the device context is, and succeeds even if nothing
    // was current.
    if (!handle) {
        ReleaseCurrent();
        return 1;
    }
    // On any failure the thread is left with no current context.
    auto* context = Find<ContextObject>(handle, HandleKind::RenderContext);
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!context || !object) {
        ReleaseCurrent();
        return Fail(ERROR_INVALID_HANDLE, 0);
    }
    Surface* surface = egl::FindSurface(object->window);
    // Numbers are compared, not EGL configurations: an sRGB format shares its configuration with
    // the plain one it was copied from, yet a context made for one cannot be bound to the other.
    if (!surface || surface->format != context->format) {
        ReleaseCurrent();
        return Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    }
    if (IsGone(surface->window)) {
        ReleaseCurrent();
        return Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
    }
    if (context->context == EGL_NO_CONTEXT || !Bind(*surface, context->context)) {
        ReleaseCurrent();
        return Fail(ERROR_INVALID_HANDLE, 0);
    }
    // Never reset: once current, a context may own lists and textures, so wglShareLists no longer
    // accepts it as a target.
    context->everCurrent = true;
    // Lets ContextFor prefer this context when the surface needs one later.
    surface->lastContext = handle;
    // The owner may draw on what the window shows (a single buffer, GL_FRONT).
    surface->showStale = true;
    // Where drawing shows without a swap, no later call here announces it, so the host is told at
    // bind time.
    if (ShowsDrawing(*surface)) RequestRepaint(surface->window, FrameChange::Drawing);
    return 1;
}

// The kind is checked first, so a handle of another kind is refused, not removed. Removing the
// handle runs the destructor, which also unbinds the context if it is current on this thread.
BOOL egl::wglDeleteContext(HGLRC handle) {
    if (!Find<ContextObject>(handle, HandleKind::RenderContext))
        return Fail(ERROR_INVALID_HANDLE, 0);
    RemoveHandle(handle);
    return 1;
}

// The target keeps its handle and object; only the EGL context inside is exchanged, so handles the
// caller already holds stay valid.
BOOL egl::wglShareLists(HGLRC sourceHandle, HGLRC targetHandle) {
    auto* source = Find<ContextObject>(sourceHandle, HandleKind::RenderContext);
    auto* target = Find<ContextObject>(targetHandle, HandleKind::RenderContext);
    if (!source || !target) return Fail(ERROR_INVALID_HANDLE, 0);
    // A context already shares with itself, so this succeeds before the busy check could refuse
    // it.
    if (source == target) return 1;
    if (source->context == EGL_NO_CONTEXT || target->context == EGL_NO_CONTEXT)
        return Fail(ERROR_INVALID_HANDLE, 0);
    // As with GLX, lists are shared when a context is made: the target is made
    // anew sharing the source's, which it may only while it holds none.
    if (target->everCurrent || target->sharedFrom) return Fail(ERROR_BUSY, 0);
    const Format* format = FormatAt(target->format);
    if (!format) return Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    // Made before the old context is destroyed, so a failure leaves the target as it was. For a
    // context from wglCreateContext the attributes are empty, which selects the compatibility
    // profile again.
    EGLContext replacement = CreateContext(format->config, source->context, target->attributes);
    if (replacement == EGL_NO_CONTEXT) return Fail(ERROR_INVALID_PARAMETER, 0);
    ForgetContextLayers(target->context);
    eglDestroyContext(Connection(), target->context);
    target->context = replacement;
    source->sharedFrom = true;
    return 1;
}

// The surface is found through the device context's window; which context is current is not
// checked here.
BOOL egl::SwapBuffers(HDC dc) {
    auto* object = Find<DeviceContextObject>(dc, HandleKind::DeviceContext);
    if (!object) return Fail(ERROR_INVALID_HANDLE, 0);
    Surface* surface = egl::FindSurface(object->window);
    if (!surface) return Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    // A single buffer is always on show: the host reads it when it paints.
    if (!(surface->pixelFormat->descriptor.dwFlags & PFD_DOUBLEBUFFER)) return 1;
    if (IsGone(surface->window)) return Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
    // The finished frame becomes the one on show; the host paints it.
    if (!SwapFrame(*surface)) return Fail(ERROR_INVALID_PIXEL_FORMAT, 0);
    // Comes after SwapFrame, so a host that paints from within the handler already finds the new
    // frame.
    RequestRepaint(surface->window, FrameChange::Swapped);
    return 1;
}

// EGL may return an address for a name the driver does not support, so a result is no proof that
// the function works; callers should check the version or extension string too.
PROC egl::wglGetProcAddress(const char* name) {
    if (!name || !*name) return Fail(ERROR_PROC_NOT_FOUND, PROC{});
    const PROC found = eglGetProcAddress(name);
    return found ? found : Fail(ERROR_PROC_NOT_FOUND, PROC{});
}

// No frame of this binding waits for the display: a swap copies the back
// buffer to the frame on show and the host paints it at its own pace, so the
// only interval there is 0 (the surfaces' own is kept at 0 too, see Bind).
BOOL egl::wglSwapIntervalEXT(int interval) {
    // A negative interval is reported as bad data even without a current context; 1 and above are
    // valid requests that fail as unsupported.
    if (interval < 0) return Fail(ERROR_INVALID_DATA, 0);
    if (eglGetCurrentContext() == EGL_NO_CONTEXT) return Fail(ERROR_DC_NOT_FOUND, 0);
    return interval == 0 ? 1 : Fail(ERROR_NOT_SUPPORTED, 0);
}

int egl::wglGetSwapIntervalEXT() {
    // Failure is -1 because 0 is a real interval.
    if (eglGetCurrentContext() == EGL_NO_CONTEXT) return Fail(ERROR_DC_NOT_FOUND, -1);
    return 0;
}

bool egl::HasCurrentContext() { return eglGetCurrentContext() != EGL_NO_CONTEXT; }

// The handles are lent, not given: the binding still owns the context, and they go stale when it
// is deleted or when wglShareLists replaces it. They are cleared first, so a failure leaves no old
// values behind.
bool egl::NativeContext(HGLRC handle, NativeContextHandles* handles) {
    if (!handles) return false;
    *handles = {};
    auto* object = Find<ContextObject>(handle, HandleKind::RenderContext);
    const Format* format = object ? FormatAt(object->format) : nullptr;
    EGLDisplay display = Connection();
    if (!object || object->context == EGL_NO_CONTEXT || !format || display == EGL_NO_DISPLAY)
        return false;
    *handles = {Binding::Egl, display, object->context, format->config};
    return true;
}

// ------------------------------------------------------------ the table

namespace {

// The calls in the order of the lists (platform/backend.h): what only EGL
// does, the shared calls with the EGL formats and screen, the host services.
constexpr Table MakeEglTable() {
    Table t;
    t.GetDC = [](HWND window) { return shared::GetDC(egl::kWindows, window); };
    t.ReleaseDC = [](HWND window, HDC dc) { return shared::ReleaseDC(egl::kWindows, window, dc); };
    t.ChoosePixelFormat = [](HDC dc, const PIXELFORMATDESCRIPTOR* descriptor) {
        return shared::ChoosePixelFormat(egl::kFormats, dc, descriptor);
    };
    // The descriptor only records the request, as in the old binding.
    t.SetPixelFormat = [](HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
        return shared::SetPixelFormat(egl::kFormats, dc, format);
    };
    t.DescribePixelFormat = [](HDC dc, int format, UINT bytes, PIXELFORMATDESCRIPTOR* descriptor) {
        return shared::DescribePixelFormat(egl::kFormats, dc, format, bytes, descriptor);
    };
    t.wglCreateContext = egl::wglCreateContext;
    // The unnamed parameter is the list of float attributes, which is ignored; only integer
    // attributes take part in the choice.
    t.wglChoosePixelFormatARB = [](HDC dc, const int* attributes, const FLOAT*, UINT maxFormats,
                                   int* formats, UINT* count) {
        return shared::ChoosePixelFormatARB(egl::kFormats, dc, attributes, maxFormats, formats,
                                            count);
    };
    t.wglCreateContextAttribsARB = egl::wglCreateContextAttribsARB;
    t.wglShareLists = egl::wglShareLists;
    t.SwapBuffers = egl::SwapBuffers;
    t.wglGetProcAddress = egl::wglGetProcAddress;
    t.wglSwapIntervalEXT = egl::wglSwapIntervalEXT;
    t.wglGetSwapIntervalEXT = egl::wglGetSwapIntervalEXT;
    t.CreatePalette = shared::CreatePalette;
    t.SelectPalette = shared::SelectPalette;
    t.RealizePalette = egl::RealizePalette;
    t.GetStockObject = shared::GetStockObject;
    t.DeleteObject = shared::DeleteObject;
    t.InvalidateRect = egl::InvalidateRect;
    t.CreateFontIndirectA = fonts::CreateFontIndirect;
    t.GetObjectA = shared::GetObjectA;
    t.SelectObject = shared::SelectObject;
    t.wglUseFontOutlinesA = [](HDC dc, DWORD first, DWORD count, DWORD listBase, FLOAT deviation,
                               FLOAT extrusion, int format, GLYPHMETRICSFLOAT* metrics) {
        // The shared font code knows nothing of EGL, so it is told here whether a context is
        // current to receive the display lists.
        return fonts::UseFontOutlines(egl::HasCurrentContext(), dc, first, count, listBase,
                                      deviation, extrusion, format, metrics);
    };
    t.wglUseFontBitmapsA = [](HDC dc, DWORD first, DWORD count, DWORD listBase) {
        return fonts::UseFontBitmaps(egl::HasCurrentContext(), dc, first, count, listBase);
    };
    t.GetDeviceCaps = [](HDC dc, int index) {
        return shared::GetDeviceCaps(dc, index, egl::CurrentScreen);
    };
    t.ChangeDisplaySettingsA = [](DEVMODEA* mode, DWORD flags) {
        return shared::ChangeDisplaySettings(mode, flags, egl::CurrentScreen);
    };
    t.StretchDIBits = shared::StretchDIBits;
    t.wglMakeCurrent = egl::wglMakeCurrent;
    t.wglDeleteContext = egl::wglDeleteContext;

    t.UseScreen = egl::UseScreen;
    t.Shutdown = egl::Shutdown;
    // The list is built once, on first use; asking early moves that cost, and the opening of the
    // display, to a moment the host chooses.
    t.PreparePixelFormats = [] { Formats(); };
    t.HostPaintsFrames = [] { return true; };
    t.SetSurfaceSize = egl::SetSurfaceSize;
    t.WindowGone = egl::WindowGone;
    t.SurfaceOwner = [](unsigned long) { return HWND{0}; };  // no native surfaces
    t.ShownFrame = egl::ShownFrame;
    t.ReadWindowPixels = egl::ReadWindowPixels;
    t.SetRepaintHandler = egl::SetRepaintHandler;
    t.CreateDeviceDC = shared::CreateDeviceDC;
    t.DeleteDeviceDC = shared::DeleteDeviceDC;
    t.NativeContext = egl::NativeContext;
    return t;
}

constexpr Table kEglTable = MakeEglTable();
// A table that IsComplete rejects stops the build instead of failing at a call.
static_assert(IsComplete(kEglTable));

}  // namespace

// The table is a constant with static lifetime, so the reference stays valid for the whole
// program, also after Shutdown.
const Table& EglTable() { return kEglTable; }

}  // namespace platform
