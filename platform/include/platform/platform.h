// What the binding needs of its hosts beyond the old window-system calls:
// which binding and connection to use, how a window's drawing surface follows
// its size, how frames reach the screen, which window an exposed surface
// belongs to, device contexts for devices the binding does not draw on itself
// (printers), and the live-handle count.
//
// Two bindings carry the calls out (backend.h lists them all):
//   - GLX, on X11: a window whose pixel format is set draws on a child X window
//     of the format's visual; the X server shows and clips it.
//   - EGL: the frame is drawn on a surface that is never shown (a window
//     surface on an unshown native window for double-buffered formats, a
//     pbuffer for single-buffered ones; on the toolkit's own EGL display where
//     it has one, see UseToolkitEgl), and the host paints the frame on show
//     into its widget (HostPaintsFrames), so that the toolkit's clipping,
//     stacking and scaling apply to it. Used on Wayland and, when
//     RENDERPORT_BINDING=egl is set, on X11.
#pragma once

#include <cstddef>

#include "platform/winapi.h"

namespace platform {

// ------------------------------------------------------------ the binding

enum class Binding { Glx, Egl };

// The binding for a toolkit platform ("xcb", "wayland", ...): GLX on xcb
// unless the environment variable RENDERPORT_BINDING is "egl"; EGL on every
// other platform. RENDERPORT_BINDING=glx asks for GLX anywhere. Any other
// non-empty value is named in one line on standard error, and the platform's
// default is used.
Binding BindingFor(const char* toolkitPlatform);

// Chooses the binding every call uses; must come before the first call, or
// not at all (then GLX, or EGL when RENDERPORT_BINDING=egl).
void SelectBinding(Binding binding);
Binding SelectedBinding();

// Starts loading the OpenGL driver ahead, on the threads the process shares
// for start-up work (glyphs/work_ahead.h): the driver is the
// longest single step of a start-up, and loads while the host builds its
// windows. The first call that needs it waits for it. Both bindings use it;
// it needs no binding chosen and no connection. Without it, the first such
// call loads it.
void LoadDriverAhead();

// Starts loading the font configuration the glyph-list calls look faces up
// with (wglUseFontOutlinesA, wglUseFontBitmapsA) ahead, likewise; the
// first such call waits for it. Needs no binding and no connection; later
// calls do nothing. Without it, the first such call loads it.
void LoadFontsAhead();

// A preparation of PrepareFontOutlines. Destroying it drops the glyphs when
// no call took them (building them stops, or never starts).
class PreparedFontOutlines {
public:
    PreparedFontOutlines() = default;  // nothing prepared
    PreparedFontOutlines(PreparedFontOutlines&& other) noexcept;
    PreparedFontOutlines& operator=(PreparedFontOutlines&& other) noexcept;
    PreparedFontOutlines(const PreparedFontOutlines&) = delete;
    PreparedFontOutlines& operator=(const PreparedFontOutlines&) = delete;
    ~PreparedFontOutlines();

private:
    friend PreparedFontOutlines PrepareFontOutlines(const winapi::LOGFONTA&, winapi::DWORD,
                                                    winapi::DWORD, winapi::FLOAT, winapi::FLOAT,
                                                    int);
    explicit PreparedFontOutlines(unsigned long long id) : id_(id) {}
    void Drop() noexcept;
    unsigned long long id_ = 0;
};

// Starts building, ahead, the outline glyphs that wglUseFontOutlinesA(dc,
// first, count, base, deviation, extrusion, format, metrics) will be asked
// for with `font` selected into dc: their geometry needs no context, so it is
// built while the context is made. That call then only compiles the lists; it
// gives what it gives without this. Arguments it would refuse, and lines,
// prepare nothing. One preparation at a time: a new one drops one not taken.
[[nodiscard]] PreparedFontOutlines PrepareFontOutlines(const winapi::LOGFONTA& font,
                                                       winapi::DWORD first, winapi::DWORD count,
                                                       winapi::FLOAT deviation,
                                                       winapi::FLOAT extrusion, int format);

// The X connection (an Xlib Display*) every call uses. A host toolkit passes
// its own so that windows, contexts and events share one connection; without
// one, the first call opens a connection to $DISPLAY. Must be set before the
// first call, or not at all. The EGL binding needs none. Like SelectBinding,
// this is settled before any binding is used, so it is no call of the seam.
void UseDisplay(void* xDisplay);
// The X connection in use; nullptr when there is none (no X server, the EGL
// binding on another window system, after Shutdown).
void* Display();

// The host toolkit's own EGL display (an EGLDisplay the toolkit initialised)
// and, on Wayland, the toolkit's connection and compositor it is on (a
// wl_display and a wl_compositor; both null on X11, where the connection is
// UseDisplay's). The EGL binding then makes its contexts and its unshown
// native windows there, so that the toolkit can adopt its contexts (it adopts
// none of another display); the display stays initialised at Shutdown, as the
// toolkit owns it. Without one (the toolkit draws with GLX, or not at all),
// the binding opens a display of its own. Must be set before the first call,
// or not at all; like UseDisplay, no call of the seam.
struct ToolkitEgl {
    void* display = nullptr;       // EGLDisplay
    void* wlDisplay = nullptr;     // wl_display
    void* wlCompositor = nullptr;  // wl_compositor
};
void UseToolkitEgl(const ToolkitEgl& egl);

// ------------------------------------------------------- host services
// Each of these forwards to the binding's table, as the calls of winapi.h do.

// What the toolkit knows of the screen; the EGL binding answers the display
// queries (GetDeviceCaps, ChangeDisplaySettingsA) from it. GLX asks the X
// server instead.
struct ScreenInfo {
    int bitsPerPixel = 32;
    int width = 0;  // in device pixels
    int height = 0;
};
void UseScreen(const ScreenInfo& screen);

// Frees what the binding holds on its display server (contexts, drawing
// surfaces) and stops using the connection, closing it when the binding
// opened it. A host calls it before it closes its own connection. Handles
// stay valid to be freed; every call that needs the server fails afterwards.
void Shutdown();

// Reads the pixel formats now rather than at the first call that needs them.
// The GL library sets up its state of a connection while it reads them and
// crashes when the server goes away meanwhile, before the connection can be
// seen to be broken. A host calls this before it shows its first window, so
// that a server lost once its windows show ends it through the toolkit's
// broken-connection path, with an exit code.
void PreparePixelFormats();

// True when frames are drawn offscreen and the host paints them into its
// widget (ShownFrame): the window needs no native surface of its own then,
// and may be any identifier the host picks.
bool HostPaintsFrames();

// A window whose pixel format is set draws on a surface that covers it, in
// device pixels; its host calls this with the new size after the window
// changed size (a toolkit applies geometry asynchronously: the host knows the
// size first).
void SetSurfaceSize(winapi::HWND window, int width, int height);

// The host's window is gone for good: its surface is freed once no device
// context of it is left. The GLX binding learns that from the X server.
void WindowGone(winapi::HWND window);

// The window whose drawing surface is the native window `nativeWindow` (an X
// window), or 0 when it is no such surface. Lets the host route the surface's
// expose events.
winapi::HWND SurfaceOwner(unsigned long nativeWindow);

// The frame a window shows, for a host that paints frames: `rgba` holds
// width * height pixels R, G, B, A (A 255), rows top first, valid until the
// next call on the window. The frame last swapped for a double-buffered
// format, what has been drawn so far for a single-buffered one. False when
// the window has no surface or nothing was drawn on it yet.
struct FrameView {
    int width = 0;
    int height = 0;
    const unsigned char* rgba = nullptr;
};
bool ShownFrame(winapi::HWND window, FrameView* frame);

// Reads the pixels shown for `window` (its drawing surface when its pixel
// format is set) at `width` x `height` from its top-left corner into `rgba`
// (width * height * 4 bytes, rows top first, R, G, B, 255). False when the
// window is gone or smaller than asked; pixels outside the screen read 0.
// Under EGL, the frame the window shows (ShownFrame).
bool ReadWindowPixels(winapi::HWND window, int width, int height, unsigned char* rgba);

// Called when a window should be shown again, with why. A host that paints
// frames sets one. A frame swapped or drawn is shown as it is (ShownFrame), as
// a window system shows a swap or a single buffer, without painting anew.
enum class FrameChange {
    Invalidated,  // InvalidateRect: the window is painted anew
    Swapped,      // SwapBuffers: the frame on show is new, show it now
    Drawing,      // a context was made current on it: what is drawn on a single
                  // buffer or the front buffer shows by the next event-loop turn
};
using RepaintHandler = void (*)(winapi::HWND window, FrameChange change);
void SetRepaintHandler(RepaintHandler handler);

// A device the binding does not draw on itself, such as a printer page: its
// device context answers GetDeviceCaps and StretchDIBits through it.
class Device {
public:
    virtual ~Device() = default;
    virtual int caps(int index) const = 0;
    virtual int stretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                              int ySrc, int srcWidth, int srcHeight, const void* bits,
                              const winapi::BITMAPINFO* info, winapi::UINT usage,
                              winapi::DWORD rop) = 0;
};
// A device context for `device`, which must outlive it; free it with DeleteDeviceDC.
winapi::HDC CreateDeviceDC(Device* device);
winapi::BOOL DeleteDeviceDC(winapi::HDC dc);

// The window system's own handles behind a rendering context, for a host
// that hands the context to a toolkit (Qt adopts a foreign context from
// them): under GLX the Display*, GLXContext and GLXFBConfig, under EGL the
// EGLDisplay, EGLContext and EGLConfig. They stay valid while the handle
// lives, except that sharing lists (wglShareLists) may replace the context
// behind it. False, with `handles` all null, for a handle that is no live
// context.
struct NativeContextHandles {
    Binding binding = Binding::Glx;
    void* display = nullptr;
    void* context = nullptr;
    void* config = nullptr;
};
bool NativeContext(winapi::HGLRC context, NativeContextHandles* handles);

// ------------------------------------------------------- the handle table

// Number of live entries of the handle table (device contexts, rendering
// contexts, palettes, fonts, devices), stock objects excluded.
std::size_t LiveHandleCount();
// Number of rendering contexts alive.
std::size_t LiveRenderContextCount();

}  // namespace platform
