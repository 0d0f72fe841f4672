// The GLX binding: the window-system calls on Xlib and GLX, the default on
// X11.
//
// How it shows frames: the pixel formats are the screen's GLX framebuffer
// configurations that can draw to a window and have an X visual. A window's
// visual is fixed when the window is made, and a toolkit window has the
// screen's default visual, so setting a pixel format gives the window a
// surface of the format's visual: a child X window that covers it, with its
// own colormap, no background (nothing is erased under the OpenGL image) and
// no input events (pointer events pass on to the window itself), and a GLX
// window on it that keeps the back buffer from one context binding to the
// next. Contexts draw on that GLX window; SwapBuffers is glXSwapBuffers on
// it, and the X server shows, clips and stacks the child like any window.
// Repaints reach the host as the server's Expose events (SurfaceOwner).
//
// Its files:
//   glx_formats.cpp   the configurations as pixel formats, read lazily
//   glx_surfaces.cpp  the surfaces of windows: device contexts, making,
//                     sizing and freeing surfaces, repaints, palettes
//                     realised in their colormaps, reading back what they show
//   glx_context.cpp   rendering contexts, binding, list sharing, swaps, the
//                     binding's end and its table
//   x_connection.cpp  the X connection, the trap that turns X errors into
//                     last-error codes, and the screen it reports
#pragma once

#include <GL/glx.h>

#include <functional>
#include <vector>

#include "format_choice.h"
#include "handle_table.h"
#include "platform/platform.h"
#include "platform/winapi.h"
#include "shared_calls.h"

namespace platform::glx {

// ------------------------------------------------------------ pixel formats

// The formats are numbered from 1 in the order the server lists the
// configurations, each with the descriptor that DescribePixelFormat reports.
// Which configurations are formats is settled on first use; the rest of a
// descriptor is read only when asked for (each attribute read walks the GL
// library's list of configurations), and in full before the connection ends.
struct PixelFormat : FormatTraits {
    GLXFBConfig config = nullptr;
    XVisualInfo visual{};  // of the configuration; the surface is made with it
    unsigned known = 0;    // the aspects read so far, one bit per FormatAspect
};

// How many formats the connection's default screen has; 0 when there is no X
// server or no GLX 1.3.
int PixelFormatCount();

// The format numbered `index` (from 1), described in full, or nullptr when
// there is none.
const PixelFormat* PixelFormatAt(int index);

// The number of the format that best matches `request` (ChooseFormatAmong's
// rule), 0 when none does.
int ChoosePixelFormatFor(const winapi::PIXELFORMATDESCRIPTOR& request,
                         const FormatExtras& extras = {});

// Reads whatever is still unread of every format. Done while the connection
// is still open, before it ends, so that the answers stay the same after.
void DescribeAllPixelFormats();

// The formats and the surfaces of windows, for the shared pixel-format calls.
extern const shared::BindingFormats kFormats;

// ------------------------------------------------------------ surfaces

// A surface lives as long as its window: the X server destroys the child with
// its parent; the binding's record, the GLX window and the colormap are freed
// once the window is found gone and no device context of it is left (see
// ReapSurfaces). That keeps the pixel format of a window fixed for its life.
struct WindowSurface {
    winapi::HWND window = 0;  // the window whose pixel format is set
    int format = 0;           // its pixel format number
    const PixelFormat* pixelFormat = nullptr;
    ::Window surface = 0;  // the child X window of the format's visual
    GLXWindow glxWindow = 0;
    Colormap colormap = 0;
    int width = 0;
    int height = 0;
    winapi::HGLRC lastContext = nullptr;  // the context last made current on it
};

// The surface of `window`, or nullptr when its pixel format is not set.
WindowSurface* FindSurface(winapi::HWND window);

// Gives `window` a surface of pixel format `format`; ERROR_SUCCESS or the
// last-error code of the failure (nothing is left behind then).
winapi::DWORD CreateSurface(winapi::HWND window, int format);

// Frees the surfaces of windows that are gone and have no device context left.
void ReapSurfaces();

// Frees the surface of `window` if the window is gone and no device context of
// it is left.
void ReapSurface(winapi::HWND window);

// Frees every surface, whether its window is there or gone; with
// `display` null (the connection is lost) only forgets them.
void FreeAllSurfaces(::Display* display);

// Whether the X window `window` exists (one round trip).
bool WindowExists(::Window window);

// Number of surfaces kept.
std::size_t SurfaceCount();

// Gives the surface of `window` the window's present size (one round trip).
void FitSurfaceToWindow(winapi::HWND window);

// Calls `visit` for every surface.
void ForEachSurface(const std::function<void(WindowSurface&)>& visit);

// The windows and their surfaces, for the shared GetDC and ReleaseDC.
extern const shared::BindingWindows kWindows;

// The calls of the table carried out on surfaces.
winapi::UINT RealizePalette(winapi::HDC dc);
winapi::BOOL InvalidateRect(winapi::HWND window, const winapi::RECT* rect, winapi::BOOL erase);
void SetSurfaceSize(winapi::HWND window, int width, int height);
winapi::HWND SurfaceOwner(unsigned long nativeWindow);
bool ReadWindowPixels(winapi::HWND window, int width, int height, unsigned char* rgba);

// ------------------------------------------------------------ contexts

// The rendering-context entry of the handle table: a GLX context made for
// one pixel format.
struct RenderContextObject : HandleObject {
    RenderContextObject() : HandleObject(HandleKind::RenderContext) {}
    ~RenderContextObject() override;

    ::Display* display = nullptr;
    GLXContext context = nullptr;
    int format = 0;  // the pixel format it renders to
    bool direct = true;
    // The attribute list it was made with (wglCreateContextAttribsARB, with
    // its zero end); empty for a legacy context. A context made anew to
    // share lists is made with the same list.
    std::vector<int> attributes;
    // Whether it may hold display lists: it has been made current once. GLX
    // shares lists only when a context is made, so wglShareLists can make a
    // context share lists only while this is false.
    bool everCurrent = false;
    // Other contexts were made to share this one's lists.
    bool sharedFrom = false;
};

// Destroys the GLX context of every rendering context (with `display` null,
// the connection is lost: only forgets them). The handles stay live, so that
// their owners can still delete them; they bind to nothing any more.
void DestroyAllGlxContexts(::Display* display);

// A legacy GLX context (the full fixed-function pipeline) of `config`,
// sharing the lists of `share` when not null; direct when the server allows.
GLXContext CreateLegacyContext(::Display* display, GLXFBConfig config, bool rgba, GLXContext share,
                               bool* direct);

// The calls of the table carried out with contexts.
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
// Whether the calling thread has a GLX context current: the glyph lists are
// compiled into it.
bool HasCurrentContext();
// The GLX handles behind a rendering context (platform.h).
bool NativeContext(winapi::HGLRC context, NativeContextHandles* handles);
// Frees what the binding holds on the X server and ends the connection.
void Shutdown();

}  // namespace platform::glx
