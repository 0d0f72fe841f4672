// The unshown native windows the EGL binding draws on. Only a window surface
// has a front and a back buffer of its own (GL_DOUBLEBUFFER 1, GL_FRONT apart
// from GL_BACK); pbuffers have one buffer (and Wayland's displays have none).
// So each double-buffered drawing surface is an EGL window surface on a
// native window that is never shown: a wl_surface with no role (Wayland) or
// an unmapped X window (X11). They are made on the toolkit's connection when
// the toolkit gave its EGL display (UseToolkitEgl), as an EGL display's
// window surfaces must be of its own connection, and the toolkit can adopt
// only contexts of its display; else on a connection of the binding's own.
// Nothing is ever committed or mapped: the frames reach the screen through
// the host (ShownFrame), never through the window system.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <wayland-client.h>
#include <wayland-egl.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>

#include "egl.h"
#include "platform/platform.h"

namespace platform::egl {

ToolkitEgl toolkit;  // what UseToolkitEgl gave

namespace {

wl_display* wayland = nullptr;
wl_compositor* compositor = nullptr;
::Display* x = nullptr;
// The connection in use is the toolkit's: it is neither read nor closed here.
bool onToolkit = false;

void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && compositor == nullptr)
        compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, version < 4 ? version : 4));
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

bool ConnectWayland() {
    wayland = wl_display_connect(nullptr);
    if (wayland == nullptr) return false;
    wl_registry* registry = wl_display_get_registry(wayland);
    wl_registry_add_listener(registry, &kRegistry, nullptr);
    wl_display_roundtrip(wayland);
    wl_registry_destroy(registry);
    if (compositor != nullptr) return true;
    wl_display_disconnect(wayland);
    wayland = nullptr;
    return false;
}

// Reads and handles what the compositor sent on the default queue (the ids of
// destroyed objects given back) without waiting, so that it never piles up.
void DrainWayland() {
    if (wayland == nullptr) return;
    // The toolkit reads its own connection; what is sent is only flushed.
    if (onToolkit) {
        wl_display_flush(wayland);
        return;
    }
    while (wl_display_prepare_read(wayland) != 0) wl_display_dispatch_pending(wayland);
    wl_display_flush(wayland);
    pollfd ready{wl_display_get_fd(wayland), POLLIN, 0};
    if (poll(&ready, 1, 0) > 0)
        wl_display_read_events(wayland);
    else
        wl_display_cancel_read(wayland);
    wl_display_dispatch_pending(wayland);
}

// No X error may end the process: the windows are plain and of a visual the
// server offered, and a failure shows as no surface.
int IgnoreXError(::Display*, XErrorEvent*) { return 0; }

EGLDisplay Initialised(EGLDisplay display) {
    EGLint major = 0;
    EGLint minor = 0;
    return display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor) ? display
                                                                               : EGL_NO_DISPLAY;
}

// The toolkit's display on its own connection, or EGL_NO_DISPLAY.
EGLDisplay ToolkitDisplay() {
    const auto display = static_cast<EGLDisplay>(toolkit.display);
    if (display == EGL_NO_DISPLAY) return EGL_NO_DISPLAY;
    // Initialising an initialised display only answers its version.
    if (Initialised(display) == EGL_NO_DISPLAY) return EGL_NO_DISPLAY;
    onToolkit = true;
    if (toolkit.wlDisplay != nullptr && toolkit.wlCompositor != nullptr) {
        wayland = static_cast<wl_display*>(toolkit.wlDisplay);
        compositor = static_cast<wl_compositor*>(toolkit.wlCompositor);
    } else if (toolkit.wlDisplay == nullptr) {
        // No native windows without the toolkit's X connection: pbuffers only.
        x = static_cast<::Display*>(platform::Display());
    }
    return display;
}

}  // namespace

bool OnToolkitDisplay() { return onToolkit; }

EGLDisplay OpenNativeDisplay() {
    if (const EGLDisplay display = ToolkitDisplay(); display != EGL_NO_DISPLAY) return display;
    // Wayland where the session has it, X11 otherwise.
    if (std::getenv("WAYLAND_DISPLAY") != nullptr && ConnectWayland()) {
        const EGLDisplay display =
            Initialised(eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, wayland, nullptr));
        if (display != EGL_NO_DISPLAY) return display;
        CloseNativeConnection();
    }
    if (std::getenv("DISPLAY") != nullptr && (x = XOpenDisplay(nullptr)) != nullptr) {
        const EGLDisplay display =
            Initialised(eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, x, nullptr));
        if (display != EGL_NO_DISPLAY) return display;
        CloseNativeConnection();
    }
    return EGL_NO_DISPLAY;
}

void CloseNativeConnection() {
    if (onToolkit) {
        // The toolkit closes its connection itself, later.
        if (wayland != nullptr) wl_display_flush(wayland);
        wayland = nullptr;
        compositor = nullptr;
        x = nullptr;
        return;
    }
    if (compositor != nullptr) wl_compositor_destroy(compositor);
    compositor = nullptr;
    if (wayland != nullptr) wl_display_disconnect(wayland);
    wayland = nullptr;
    if (x != nullptr) XCloseDisplay(x);
    x = nullptr;
}

bool HasNativeWindows() { return wayland != nullptr || x != nullptr; }

bool NativeIsWayland() { return wayland != nullptr; }

EGLSurface MakeNativeWindow(EGLDisplay display, EGLConfig config, int width, int height,
                            NativeWindow* window) {
    *window = NativeWindow{};
    EGLSurface surface = EGL_NO_SURFACE;
    if (wayland != nullptr) {
        window->surface = wl_compositor_create_surface(compositor);
        if (window->surface == nullptr) return EGL_NO_SURFACE;
        window->eglWindow =
            wl_egl_window_create(static_cast<wl_surface*>(window->surface), width, height);
        if (window->eglWindow != nullptr)
            surface = eglCreatePlatformWindowSurface(display, config, window->eglWindow, nullptr);
    } else if (x != nullptr) {
        EGLint visualId = 0;
        eglGetConfigAttrib(display, config, EGL_NATIVE_VISUAL_ID, &visualId);
        XVisualInfo wanted{};
        wanted.visualid = static_cast<VisualID>(visualId);
        int count = 0;
        XVisualInfo* visual = XGetVisualInfo(x, VisualIDMask, &wanted, &count);
        if (visual == nullptr) return EGL_NO_SURFACE;
        auto* previous = XSetErrorHandler(IgnoreXError);
        const ::Window root = DefaultRootWindow(x);
        XSetWindowAttributes attributes{};
        attributes.colormap = XCreateColormap(x, root, visual->visual, AllocNone);
        window->colormap = attributes.colormap;
        window->xWindow = XCreateWindow(
            x, root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
            visual->depth, InputOutput, visual->visual, CWColormap | CWBorderPixel, &attributes);
        XFree(visual);
        XSync(x, False);
        XSetErrorHandler(previous);
        ::Window native = window->xWindow;
        if (native != 0)
            surface = eglCreatePlatformWindowSurface(display, config, &native, nullptr);
    }
    if (surface == EGL_NO_SURFACE) FreeNativeWindow(*window);
    return surface;
}

void FreeNativeWindow(NativeWindow& window) {
    if (window.eglWindow != nullptr)
        wl_egl_window_destroy(static_cast<wl_egl_window*>(window.eglWindow));
    // A surface outlives its connection only when the connection broke.
    if (wayland != nullptr && window.surface != nullptr) {
        wl_surface_destroy(static_cast<wl_surface*>(window.surface));
        DrainWayland();
    }
    if (x != nullptr && window.xWindow != 0) XDestroyWindow(x, window.xWindow);
    if (x != nullptr && window.colormap != 0) XFreeColormap(x, window.colormap);
    if (x != nullptr && (window.xWindow != 0 || window.colormap != 0)) XFlush(x);
    window = NativeWindow{};
}

}  // namespace platform::egl

namespace platform {

void UseToolkitEgl(const ToolkitEgl& egl) {
    // Only before the binding's display is opened.
    if (egl::HasNativeWindows() || egl::OnToolkitDisplay()) return;
    egl::toolkit = egl;
}

}  // namespace platform
