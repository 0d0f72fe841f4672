// The unshown native windows the EGL binding draws on. Only a window surface
// has a front and a back buffer of its own (GL_DOUBLEBUFFER 1, GL_FRONT apart
// from GL_BACK); pbuffers have one buffer. So each double-buffered drawing
// surface is an EGL window surface on a native window that is never shown: a
// wl_surface with no role (Wayland) or an unmapped X window (X11), made on a
// connection of the binding's own, so that the toolkit's connection, event
// queue and EGL display stay untouched. Nothing is ever committed or mapped:
// the frames reach the screen through the host (ShownFrame), never through
// the window system.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <wayland-client.h>
#include <wayland-egl.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>

#include "egl_backend.h"

namespace platform::egl {
namespace {

wl_display* wayland = nullptr;
wl_compositor* compositor = nullptr;
::Display* x = nullptr;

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

}  // namespace

EGLDisplay OpenNativeDisplay() {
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
