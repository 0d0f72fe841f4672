// The EGL binding: the window-system calls on EGL, on Wayland and, when
// asked, on X11.
//
// How it shows frames: each frame is drawn offscreen, on a surface that is
// never shown, read back, and painted by the host into its widget
// (platform.h, HostPaintsFrames, ShownFrame), so that the toolkit clips,
// stacks, scales and grabs it like any widget's content.
//
// Its files:
//   egl_display.cpp       the EGL display, its configurations as pixel
//                         formats, the screen the toolkit reported, and the
//                         binding's end
//   egl_surfaces.cpp      the drawing surfaces of windows (of the window's
//                         size in device pixels) with their device contexts,
//                         their swaps, the frames they show, repaints and the
//                         host services for them
//   egl_context.cpp       rendering contexts, binding, list sharing, swaps,
//                         and the binding's table
//   egl_framebuffers.cpp  the multisampled and sRGB framebuffer objects drawn
//                         into over a surface
//   egl_native.cpp        the unshown native windows double-buffered surfaces
//                         are drawn on
//
// The display is the toolkit's own EGL display where it gave one (so that it
// can adopt the contexts), else the session's window system (Wayland, else
// X11) on a connection of the binding's own, so that double-buffered formats
// are window surfaces with a real front and back buffer (GL_DOUBLEBUFFER 1)
// on native windows that are never shown; where neither can be reached,
// Mesa's surfaceless display, whose pbuffers have one buffer. SwapBuffers copies the
// back buffer to the front buffer, as a window system's swap shows the back
// buffer; the host shows what the front buffer holds (ShownFrame), so drawing
// to GL_FRONT shows too. Single-buffered formats draw on pbuffers where the
// display has them. Contexts are OpenGL compatibility-profile contexts
// (eglBindAPI EGL_OPENGL_API), so fixed-function code and display lists work
// unchanged.
#pragma once

#include <EGL/egl.h>

#include <functional>
#include <vector>

#include "format_choice.h"
#include "handle_table.h"
#include "platform/platform.h"
#include "shared_calls.h"

namespace platform {

namespace egl {

// ------------------------------------------------------------ the calls

// The screen the toolkit reported, whether the binding can draw (its display
// is there and Shutdown has not run), and its end (egl_display.cpp).
void UseScreen(const ScreenInfo& screen);
bool CurrentScreen(ScreenInfo* screen);
bool Available();
void Shutdown();

// The windows for the shared device-context calls, the formats of windows
// for the shared pixel-format calls, palettes, repaints and the host services
// of surfaces (egl_surfaces.cpp).
extern const shared::BindingWindows kWindows;
extern const shared::BindingFormats kFormats;
winapi::UINT RealizePalette(winapi::HDC dc);
winapi::BOOL InvalidateRect(winapi::HWND window, const winapi::RECT* rect, winapi::BOOL erase);
void SetSurfaceSize(winapi::HWND window, int width, int height);
void WindowGone(winapi::HWND window);
bool ShownFrame(winapi::HWND window, FrameView* frame);
bool ReadWindowPixels(winapi::HWND window, int width, int height, unsigned char* rgba);
void SetRepaintHandler(RepaintHandler handler);

// Rendering contexts, binding, list sharing, swaps (egl_context.cpp).
winapi::HGLRC wglCreateContext(winapi::HDC dc);
winapi::HGLRC wglCreateContextAttribsARB(winapi::HDC dc, winapi::HGLRC share,
                                         const int* attributes);
winapi::BOOL wglMakeCurrent(winapi::HDC dc, winapi::HGLRC context);
winapi::BOOL wglDeleteContext(winapi::HGLRC context);
winapi::BOOL wglShareLists(winapi::HGLRC source, winapi::HGLRC target);
winapi::BOOL SwapBuffers(winapi::HDC dc);
winapi::PROC wglGetProcAddress(const char* name);
winapi::BOOL wglSwapIntervalEXT(int interval);
int wglGetSwapIntervalEXT();
// Whether the calling thread has an EGL context current: the glyph lists are
// compiled into it.
bool HasCurrentContext();
// The EGL handles behind a rendering context (platform.h).
bool NativeContext(winapi::HGLRC context, NativeContextHandles* handles);

// ------------------------------------------------------------ display

// Mesa's surfaceless display (not initialised yet), EGL_NO_DISPLAY where
// there is none. Safe on any thread.
EGLDisplay SurfacelessDisplay();

// The display every call uses, initialised on first use; EGL_NO_DISPLAY when
// EGL cannot be initialised or after Shutdown.
EGLDisplay Connection();
// Terminates the display; Connection() answers EGL_NO_DISPLAY from now on.
void EndConnection();

// A configuration offered as a pixel format: each OpenGL-capable configuration
// that can draw offscreen, once double-buffered and once single-buffered.
struct Format : FormatTraits {
    EGLConfig config = nullptr;
    // Drawn on a window surface (front and back buffer) rather than a pbuffer.
    bool windowSurface = false;
    // Drawn into a framebuffer object of the binding's over a single-sampled
    // surface of `config` (egl_framebuffers.cpp): a multisampled or an sRGB
    // format.
    bool throughFramebuffer = false;
};
// The formats, numbered from 1, read once.
const std::vector<Format>& Formats();
const Format* FormatAt(int index);

// ------------------------------------------------------------ native windows

// A window of the binding's own connection that a window surface draws on.
struct NativeWindow {
    void* surface = nullptr;    // wl_surface
    void* eglWindow = nullptr;  // wl_egl_window
    unsigned long xWindow = 0;
    unsigned long colormap = 0;
};

// The toolkit's EGL display (UseToolkitEgl) on the toolkit's connection, else
// the EGL display of the session's window system (Wayland, else X11) on a
// connection of its own; initialised. EGL_NO_DISPLAY when none is there.
EGLDisplay OpenNativeDisplay();
// Whether OpenNativeDisplay answered the toolkit's display, which the toolkit
// owns (it is not terminated here).
bool OnToolkitDisplay();
extern ToolkitEgl toolkit;
void CloseNativeConnection();
// Whether OpenNativeDisplay's connection is open, and to a Wayland compositor.
bool HasNativeWindows();
bool NativeIsWayland();
// A window surface of `config` on a new unshown native window of the size;
// EGL_NO_SURFACE (and no window) on failure.
EGLSurface MakeNativeWindow(EGLDisplay display, EGLConfig config, int width, int height,
                            NativeWindow* window);
void FreeNativeWindow(NativeWindow& window);

// ------------------------------------------------------------ surfaces

// The framebuffer object one context draws into on a surface of a format
// drawn through one, and its renderbuffers.
struct FramebufferLayer {
    EGLContext context = EGL_NO_CONTEXT;
    unsigned framebuffer = 0;
    unsigned colour = 0;
    unsigned depthStencil = 0;  // 0: the format has neither
    int width = 0;
    int height = 0;
};

struct Surface {
    winapi::HWND window = 0;
    int format = 0;
    const Format* pixelFormat = nullptr;
    EGLSurface drawable = EGL_NO_SURFACE;  // a window surface or a pbuffer
    NativeWindow native;
    int width = 1;  // device pixels
    int height = 1;
    winapi::HGLRC lastContext = nullptr;
    bool gone = false;                 // the host's window is gone
    std::vector<unsigned char> shown;  // the frame on show, R G B A rows top first
    int shownWidth = 0;
    int shownHeight = 0;
    // The buffer on show may have changed since it was last read into `shown`:
    // a context was made current on the surface, or a swap copied a frame.
    bool showStale = false;
    bool unthrottled = false;              // swap interval 0 set on the drawable
    std::vector<FramebufferLayer> layers;  // one a context, when drawn through them
};

Surface* FindSurface(winapi::HWND window);
// Makes `context` current on the surface's drawable.
bool Bind(Surface& surface, EGLContext context);
// Gives `window` a surface of `format` and that size; ERROR_SUCCESS or the
// last-error code.
winapi::DWORD CreateSurface(winapi::HWND window, int format, int width, int height);
// A new drawable of the size; what is drawn on it is drawn anew by the next paint.
void ResizeSurface(Surface& surface, int width, int height);
// Whether the surface has a front buffer apart from its back buffer, and
// whether what is drawn on it shows without a swap (a single buffer, a front
// buffer).
bool HasFrontBuffer(const Surface& surface);
bool ShowsDrawing(const Surface& surface);
// Whether the host said `window` is gone, and saying so.
bool IsGone(winapi::HWND window);
void MarkGone(winapi::HWND window);
std::size_t SurfaceCount();
void ForEachSurface(const std::function<void(Surface&)>& visit);
// Frees the surfaces of gone windows without device contexts.
void ReapSurfaces();
// Frees every surface (Shutdown).
void FreeAllSurfaces();
// Reads the buffer on show (the front buffer where there is one, else the one
// buffer) into the surface's shown frame, with a context of its format (the
// one current when it is bound to the surface).
bool CaptureFrame(Surface& surface);
// The swap of a double-buffered surface: the back buffer becomes the frame on
// show (copied to the front buffer where there is one) and is read into the
// shown frame.
bool SwapFrame(Surface& surface);
// Reads the buffer on show into the shown frame when it may have changed.
void RefreshShown(Surface& surface);

// ------------------------------------------------------------ framebuffer objects

// Whether the surface's format draws into framebuffer objects of the binding's.
bool DrawsThroughFramebuffer(const Surface& surface);
// With the surface just bound: gives the current context its framebuffer
// object on the surface (made, or resized to the surface) and binds it where
// the default framebuffer, or another surface's object, is bound.
void BindLayer(Surface& surface);
// With the surface bound: resolves what the current context drew into its
// framebuffer object into the surface's back (or one) buffer, leaving the
// owner's bindings, draw buffer, scissor, masks and sRGB switch as they were.
void ResolveLayer(Surface& surface);
// Deletes the surface's framebuffer objects, each in its context.
void FreeLayers(Surface& surface);
// Drops what refers to a context being destroyed (its objects go with it).
void ForgetContextLayers(EGLContext context);

// ------------------------------------------------------------ contexts

struct ContextObject : HandleObject {
    ContextObject() : HandleObject(HandleKind::RenderContext) {}
    ~ContextObject() override;

    EGLContext context = EGL_NO_CONTEXT;
    int format = 0;
    bool everCurrent = false;  // see wglShareLists
    bool sharedFrom = false;
    // The EGL_KHR_create_context list it was made with (EGL_NONE-ended);
    // empty for a compatibility-profile context of the legacy call.
    std::vector<EGLint> attributes;
};

// A compatibility-profile context of `config`, sharing the lists of `share`;
// with `attributes` (EGL_NONE-ended), exactly that context or none.
EGLContext CreateContext(EGLConfig config, EGLContext share,
                         const std::vector<EGLint>& attributes = {});
// Leaves no context current on the calling thread.
void ReleaseCurrent();
// Destroys the EGL context of every rendering context; the handles stay live.
void DestroyAllContexts();
// A context of the surface's format to read it with when none is bound to it:
// the one last made current there, or any other of the format; nullptr: none.
ContextObject* ContextFor(const Surface& surface);

// The host's repaint request for `window`, if it set one.
void RequestRepaint(winapi::HWND window, FrameChange change);

}  // namespace egl
}  // namespace platform
