// The drawing surfaces of windows under EGL (egl.h): a window surface on an
// unshown native window (double-buffered formats) or a pbuffer of the
// window's size in device pixels, their swaps, and the frame each shows, read
// back for the host to paint; the device contexts of windows, the formats
// their surfaces have, repaints, and the host services for surfaces.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "dc_object.h"
#include "egl.h"

using namespace winapi;

namespace platform::egl {
namespace {

// Keeps one pbuffer per window and copies what is drawn on it into memory, rows top first, for the
// host to paint. Surfaces live in a map by window, and a separate set remembers the windows that
// are gone. CaptureFrame makes sure a suitable context is bound, borrowing one if needed, and
// ReadBound does the reading. A gone window's surface is freed by ReapSurfaces once no device
// context refers to the window. The maps have no lock of their own.
std::unordered_map<HWND, Surface>& Surfaces() {
    // Allocated once and never deleted, so it is still there for calls made while static objects
    // are destroyed at exit.
    static auto* surfaces = new std::unordered_map<HWND, Surface>;
    return *surfaces;
}

std::unordered_set<HWND>& GoneWindows() {
    static auto* gone = new std::unordered_set<HWND>;
    return *gone;
}

bool DoubleBuffered(const Surface& s) {
    return (s.pixelFormat->descriptor.dwFlags & PFD_DOUBLEBUFFER) != 0;
}

// A window surface on an unshown native window, or a pbuffer.
EGLSurface MakeDrawable(const Format& format, int width, int height, NativeWindow* native) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (format.windowSurface)
        return MakeNativeWindow(Connection(), format.config, width, height, native);
    const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    return eglCreatePbufferSurface(Connection(), format.config, attributes);
}

void FreeDrawable(EGLSurface drawable, NativeWindow& native) {
    EGLDisplay display = Connection();
    if (drawable != EGL_NO_SURFACE && display != EGL_NO_DISPLAY) {
        if (eglGetCurrentSurface(EGL_DRAW) == drawable) ReleaseCurrent();
        eglDestroySurface(display, drawable);
    }
    FreeNativeWindow(native);
}

bool Bound(const Surface& s) {
    return s.drawable != EGL_NO_SURFACE && eglGetCurrentSurface(EGL_DRAW) == s.drawable;
}

// The buffer the surface shows: its front buffer where it has one apart from
// the back buffer, else its one buffer (GL_BACK on a pbuffer).
GLenum ShownBuffer(const Surface& s) { return HasFrontBuffer(s) ? GL_FRONT : GL_BACK; }

// Runs `step` with the surface bound: in the context current on it, or in a
// context of its format borrowed for the step. False when none can be bound.
template <typename Step>
bool WithBound(Surface& s, Step step) {
    EGLDisplay display = Connection();
    if (display == EGL_NO_DISPLAY || s.drawable == EGL_NO_SURFACE) return false;
    if (Bound(s)) {
        step();
        return true;
    }
    ContextObject* context = ContextFor(s);
    if (!context) return false;
    const EGLContext previous = eglGetCurrentContext();
    const EGLSurface previousDraw = eglGetCurrentSurface(EGL_DRAW);
    const EGLSurface previousRead = eglGetCurrentSurface(EGL_READ);
    if (!Bind(s, context->context)) return false;
    step();
    eglMakeCurrent(display, previousDraw, previousRead, previous);
    return true;
}

// Reads `buffer` of the default framebuffer into `surface.shown`, leaving the
// owner's pixel-store, pixel-transfer and buffer bindings, and the read
// buffers of the default framebuffer and of the owner's framebuffer object,
// as they were.
void ReadBound(Surface& surface, GLenum buffer) {
    const int width = surface.width;
    const int height = surface.height;
    std::vector<unsigned char> bottomUp(std::size_t(width) * std::size_t(height) * 4);
    GLint readFramebuffer = 0;
    GLint packBuffer = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    // The read buffer is state of each framebuffer: the default one's is
    // saved once it is bound. A core-profile context has no pixel transfer to
    // reset and no attribute stack: its pack state and read buffer are put
    // back by hand, and alpha made opaque below.
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    const bool core = (profile & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
    constexpr GLenum kPack[] = {GL_PACK_ALIGNMENT, GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS,
                                GL_PACK_SKIP_PIXELS};
    GLint pack[std::size(kPack)] = {};
    for (std::size_t i = 0; i < std::size(kPack); ++i) glGetIntegerv(kPack[i], &pack[i]);
    if (readFramebuffer) glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (packBuffer) glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (!core) {
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPushAttrib(GL_PIXEL_MODE_BIT);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    if (!core) {
        glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
        glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
        for (GLenum scale : {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE})
            glPixelTransferf(scale, 1.0f);
        for (GLenum bias : {GL_RED_BIAS, GL_GREEN_BIAS, GL_BLUE_BIAS}) glPixelTransferf(bias, 0.0f);
        glPixelTransferf(GL_ALPHA_BIAS, 1.0f);  // what is shown is opaque
    }
    GLint readBuffer = 0;
    if (core) glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glReadBuffer(buffer);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (core) {
        glReadBuffer(static_cast<GLenum>(readBuffer));
        for (std::size_t i = 0; i < std::size(kPack); ++i) glPixelStorei(kPack[i], pack[i]);
        for (std::size_t i = 3; i < bottomUp.size(); i += 4) bottomUp[i] = 255;
    } else {
        glPopAttrib();  // the default framebuffer's read buffer with the pixel mode
        glPopClientAttrib();
    }
    if (packBuffer) glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));
    if (readFramebuffer)
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    surface.shown.resize(bottomUp.size());
    const std::size_t row = std::size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&surface.shown[std::size_t(y) * row],
                    &bottomUp[std::size_t(height - 1 - y) * row], row);
    surface.shownWidth = width;
    surface.shownHeight = height;
}

// Copies the default framebuffer's back buffer to its front buffer, leaving
// the owner's framebuffer bindings, draw and read buffers, scissor and masks
// as they were.
void CopyBackToFront(const Surface& surface) {
    GLint drawFramebuffer = 0;
    GLint readFramebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    if (drawFramebuffer) glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (readFramebuffer) glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // A core-profile context has no attribute stack: the state is kept by hand.
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    const bool core = (profile & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLboolean mask[4] = {};
    GLint readBuffer = 0;
    GLint drawBuffer = 0;
    if (core) {
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        glGetIntegerv(GL_READ_BUFFER, &readBuffer);
        glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    } else {
        glPushAttrib(GL_COLOR_BUFFER_BIT | GL_PIXEL_MODE_BIT | GL_SCISSOR_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glReadBuffer(GL_BACK);
    glDrawBuffer(GL_FRONT);
    glBlitFramebuffer(0, 0, surface.width, surface.height, 0, 0, surface.width, surface.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (core) {
        if (scissor) glEnable(GL_SCISSOR_TEST);
        glColorMask(mask[0], mask[1], mask[2], mask[3]);
        glReadBuffer(static_cast<GLenum>(readBuffer));
        glDrawBuffer(static_cast<GLenum>(drawBuffer));
    } else {
        glPopAttrib();
    }
    if (drawFramebuffer)
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
    if (readFramebuffer)
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
}

}  // namespace

// The pointer stays valid when other surfaces are added, but not after this one is erased.
Surface* FindSurface(HWND window) {
    auto& surfaces = Surfaces();
    const auto found = surfaces.find(window);
    return found == surfaces.end() ? nullptr : &found->second;
}

bool IsGone(HWND window) { return GoneWindows().count(window) != 0; }

// Nothing takes a window out of the set again, so the mark lasts for the life of the process.
void MarkGone(HWND window) {
    if (window != 0) GoneWindows().insert(window);
}

bool Bind(Surface& s, EGLContext context) {
    EGLDisplay display = Connection();
    if (!eglMakeCurrent(display, s.drawable, s.drawable, context)) return false;
    // A window surface is never shown: nothing may wait for the window system
    // to show one of its frames.
    if (s.pixelFormat->windowSurface && !s.unthrottled) s.unthrottled = eglSwapInterval(display, 0);
    BindLayer(s);
    return true;
}

bool HasFrontBuffer(const Surface& s) { return s.pixelFormat->windowSurface && DoubleBuffered(s); }

DWORD CreateSurface(HWND window, int format, int width, int height) {
    const Format* pixelFormat = FormatAt(format);
    if (!pixelFormat || Connection() == EGL_NO_DISPLAY) return ERROR_INVALID_PIXEL_FORMAT;
    Surface s;
    s.window = window;
    s.format = format;
    s.pixelFormat = pixelFormat;
    s.width = std::max(width, 1);
    s.height = std::max(height, 1);
    s.drawable = MakeDrawable(*pixelFormat, s.width, s.height, &s.native);
    if (s.drawable == EGL_NO_SURFACE) return ERROR_INVALID_PIXEL_FORMAT;
    Surfaces()[window] = std::move(s);
    return ERROR_SUCCESS;
}

void ResizeSurface(Surface& s, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == s.width && height == s.height) return;
    NativeWindow native;
    EGLSurface replacement = MakeDrawable(*s.pixelFormat, width, height, &native);
    if (replacement == EGL_NO_SURFACE) return;
    // A context drawing on the old buffer goes on drawing on the new one.
    const bool bound = Bound(s);
    const EGLContext current = eglGetCurrentContext();
    const EGLSurface old = s.drawable;
    NativeWindow oldNative = s.native;
    s.drawable = replacement;
    s.native = native;
    s.unthrottled = false;
    s.width = width;
    s.height = height;
    if (bound) Bind(s, current);
    FreeDrawable(old, oldNative);
}

bool CaptureFrame(Surface& s) {
    return WithBound(s, [&s] {
        // One buffer shows what is drawn on it: drawn through a framebuffer
        // object, once resolved.
        if (!DoubleBuffered(s)) ResolveLayer(s);
        ReadBound(s, ShownBuffer(s));
    });
}

bool SwapFrame(Surface& s) {
    return WithBound(s, [&s] {
        ResolveLayer(s);
        if (HasFrontBuffer(s)) CopyBackToFront(s);
        ReadBound(s, ShownBuffer(s));
        // What is drawn to the front buffer from now on shows too.
        s.showStale = Bound(s) && HasFrontBuffer(s);
    });
}

bool ShowsDrawing(const Surface& s) { return HasFrontBuffer(s) || !DoubleBuffered(s); }

void RefreshShown(Surface& s) {
    // A double-buffered pbuffer shows only what its swaps read.
    if (!ShowsDrawing(s)) return;
    const bool bound = Bound(s);
    if (!s.showStale && !bound) return;
    // While a context is bound the owner may still draw: the next look reads again.
    if (CaptureFrame(s) && !bound) s.showStale = false;
}

void ReapSurfaces() {
    std::vector<HWND> reaped;
    for (auto& [window, s] : Surfaces())
        if (IsGone(window) && !HasDeviceContext(window)) reaped.push_back(window);
    for (HWND window : reaped) {
        Surface& s = Surfaces()[window];
        FreeLayers(s);
        FreeDrawable(s.drawable, s.native);
        Surfaces().erase(window);
    }
}

void FreeAllSurfaces() {
    for (auto& entry : Surfaces()) {
        FreeLayers(entry.second);
        FreeDrawable(entry.second.drawable, entry.second.native);
    }
    Surfaces().clear();
}

std::size_t SurfaceCount() { return Surfaces().size(); }

void ForEachSurface(const std::function<void(Surface&)>& visit) {
    for (auto& entry : Surfaces()) visit(entry.second);
}

// ------------------------------------------------------------ device contexts

namespace {

// Sizes hosts gave for windows that have no surface yet: a surface is made at
// its window's size.
std::unordered_map<HWND, std::pair<int, int>>& PendingSizes() {
    static auto* sizes = new std::unordered_map<HWND, std::pair<int, int>>;
    return *sizes;
}

DWORD CheckWindow(HWND window) {
    if (!Available()) return ERROR_NOT_SUPPORTED;
    if (window != 0 && IsGone(window)) return ERROR_INVALID_WINDOW_HANDLE;
    return ERROR_SUCCESS;
}

int SurfaceFormat(HWND window) {
    const Surface* surface = FindSurface(window);
    return surface ? surface->format : 0;
}

DWORD MakeSurface(HWND window, int format) {
    auto& pending = PendingSizes();
    const auto size = pending.find(window);
    const int width = size == pending.end() ? 1 : size->second.first;
    const int height = size == pending.end() ? 1 : size->second.second;
    const DWORD code = CreateSurface(window, format, width, height);
    if (code == ERROR_SUCCESS) pending.erase(window);
    return code;
}

}  // namespace

// What the shared pixel-format calls ask of the binding: its formats, and the
// surfaces windows have of them.
constexpr shared::BindingFormats kFormats = {
    .count = [] { return static_cast<int>(Formats().size()); },
    .described = [](int format) -> const FormatTraits* { return FormatAt(format); },
    .choose = [](const PIXELFORMATDESCRIPTOR& request,
                 const FormatExtras& extras) { return ChooseFormat(Formats(), request, extras); },
    .ofWindow = SurfaceFormat,
    .giveWindow = MakeSurface,
};

// What the shared GetDC and ReleaseDC ask of the binding.
constexpr shared::BindingWindows kWindows = {.check = CheckWindow, .reap = ReapSurfaces};

// ------------------------------------------------------------ repaints and palettes

namespace {
RepaintHandler repaint = nullptr;
}  // namespace

void RequestRepaint(HWND window, FrameChange change) {
    if (repaint && window != 0) repaint(window, change);
}

void SetRepaintHandler(RepaintHandler handler) { repaint = handler; }

UINT RealizePalette(HDC dc) {
    // Every format is true colour: realising changes no entry.
    if (!Find<DeviceContextObject>(dc, HandleKind::DeviceContext))
        return Fail(ERROR_INVALID_HANDLE, GDI_ERROR);
    return 0;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL) {
    if (!Available()) return Fail(ERROR_NOT_SUPPORTED, 0);
    if (rect && (rect->right <= rect->left || rect->bottom <= rect->top)) return 1;
    if (window == 0) {
        ForEachSurface(
            [](Surface& surface) { RequestRepaint(surface.window, FrameChange::Invalidated); });
        return 1;
    }
    if (IsGone(window)) return Fail(ERROR_INVALID_WINDOW_HANDLE, 0);
    RequestRepaint(window, FrameChange::Invalidated);
    return 1;
}

// ------------------------------------------------------------ host services

void SetSurfaceSize(HWND window, int width, int height) {
    if (window == 0) return;
    if (Surface* surface = FindSurface(window)) {
        if (Available()) ResizeSurface(*surface, width, height);
        return;
    }
    PendingSizes()[window] = {width, height};
}

void WindowGone(HWND window) {
    MarkGone(window);
    PendingSizes().erase(window);
    ReapSurfaces();
}

bool ShownFrame(HWND window, FrameView* frame) {
    Surface* surface = FindSurface(window);
    if (!surface || !frame || !Available()) return false;
    // What a single buffer or the front buffer holds is on show as it is drawn.
    RefreshShown(*surface);
    if (surface->shown.empty()) return false;
    frame->width = surface->shownWidth;
    frame->height = surface->shownHeight;
    frame->rgba = surface->shown.data();
    return true;
}

bool ReadWindowPixels(HWND window, int width, int height, unsigned char* rgba) {
    if (width <= 0 || height <= 0 || !rgba || IsGone(window)) return false;
    FrameView frame;
    if (!egl::ShownFrame(window, &frame) || frame.width < width || frame.height < height)
        return false;
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba + std::size_t(y) * width * 4,
                    frame.rgba + std::size_t(y) * frame.width * 4, std::size_t(width) * 4);
    return true;
}
}  // namespace platform::egl
