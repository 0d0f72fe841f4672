// The drawing surfaces of windows under EGL: a pbuffer of the window's size in
// device pixels, and the frame it shows, read back for the host to paint.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "dc_object.h"
#include "egl_backend.h"

using namespace winapi;

namespace platform::egl {
namespace {

std::unordered_map<HWND, Surface>& Surfaces() {
    static auto* surfaces = new std::unordered_map<HWND, Surface>;
    return *surfaces;
}

std::unordered_set<HWND>& GoneWindows() {
    static auto* gone = new std::unordered_set<HWND>;
    return *gone;
}

EGLSurface MakePbuffer(const Format& format, int width, int height) {
    const EGLint attributes[] = {EGL_WIDTH, std::max(width, 1), EGL_HEIGHT, std::max(height, 1),
                                 EGL_NONE};
    return eglCreatePbufferSurface(Connection(), format.config, attributes);
}

// Reads the colour buffer bound for drawing into `surface.shown`, leaving the
// owner's pixel-store, pixel-transfer, read-buffer and buffer bindings as
// they were.
void ReadBound(Surface& surface) {
    const int width = surface.width;
    const int height = surface.height;
    std::vector<unsigned char> bottomUp(std::size_t(width) * std::size_t(height) * 4);
    GLint readBuffer = 0;
    GLint readFramebuffer = 0;
    GLint packBuffer = 0;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPushAttrib(GL_PIXEL_MODE_BIT);
    if (readFramebuffer) glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (packBuffer) glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
    glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
    for (GLenum scale : {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE})
        glPixelTransferf(scale, 1.0f);
    for (GLenum bias : {GL_RED_BIAS, GL_GREEN_BIAS, GL_BLUE_BIAS}) glPixelTransferf(bias, 0.0f);
    glPixelTransferf(GL_ALPHA_BIAS, 1.0f);  // what is shown is opaque
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glReadBuffer(static_cast<GLenum>(readBuffer));
    glPopAttrib();
    glPopClientAttrib();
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

void FreePbuffer(Surface& s) {
    EGLDisplay display = Connection();
    if (s.pbuffer == EGL_NO_SURFACE || display == EGL_NO_DISPLAY) return;
    if (eglGetCurrentSurface(EGL_DRAW) == s.pbuffer) ReleaseCurrent();
    eglDestroySurface(display, s.pbuffer);
    s.pbuffer = EGL_NO_SURFACE;
}

}  // namespace

Surface* FindSurface(HWND window) {
    auto& surfaces = Surfaces();
    const auto found = surfaces.find(window);
    return found == surfaces.end() ? nullptr : &found->second;
}

bool IsGone(HWND window) { return GoneWindows().count(window) != 0; }

void MarkGone(HWND window) {
    if (window != 0) GoneWindows().insert(window);
}

DWORD CreateSurface(HWND window, int format, int width, int height) {
    const Format* pixelFormat = FormatAt(format);
    if (!pixelFormat || Connection() == EGL_NO_DISPLAY) return ERROR_INVALID_PIXEL_FORMAT;
    Surface s;
    s.window = window;
    s.format = format;
    s.pixelFormat = pixelFormat;
    s.width = std::max(width, 1);
    s.height = std::max(height, 1);
    s.pbuffer = MakePbuffer(*pixelFormat, s.width, s.height);
    if (s.pbuffer == EGL_NO_SURFACE) return ERROR_INVALID_PIXEL_FORMAT;
    Surfaces()[window] = std::move(s);
    return ERROR_SUCCESS;
}

void ResizeSurface(Surface& s, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == s.width && height == s.height) return;
    EGLSurface replacement = MakePbuffer(*s.pixelFormat, width, height);
    if (replacement == EGL_NO_SURFACE) return;
    EGLDisplay display = Connection();
    // A context drawing on the old buffer goes on drawing on the new one.
    const bool bound = eglGetCurrentSurface(EGL_DRAW) == s.pbuffer;
    const EGLContext current = eglGetCurrentContext();
    if (bound) eglMakeCurrent(display, replacement, replacement, current);
    eglDestroySurface(display, s.pbuffer);
    s.pbuffer = replacement;
    s.width = width;
    s.height = height;
}

bool CaptureFrame(Surface& s) {
    EGLDisplay display = Connection();
    if (display == EGL_NO_DISPLAY || s.pbuffer == EGL_NO_SURFACE) return false;
    if (eglGetCurrentSurface(EGL_DRAW) == s.pbuffer) {
        ReadBound(s);
        return true;
    }
    ContextObject* context = ContextFor(s);
    if (!context) return false;
    const EGLContext previous = eglGetCurrentContext();
    const EGLSurface previousDraw = eglGetCurrentSurface(EGL_DRAW);
    const EGLSurface previousRead = eglGetCurrentSurface(EGL_READ);
    if (!eglMakeCurrent(display, s.pbuffer, s.pbuffer, context->context)) return false;
    ReadBound(s);
    eglMakeCurrent(display, previousDraw, previousRead, previous);
    return true;
}

void ReapSurfaces() {
    std::vector<HWND> reaped;
    for (auto& [window, s] : Surfaces())
        if (IsGone(window) && !HasDeviceContext(window)) reaped.push_back(window);
    for (HWND window : reaped) {
        FreePbuffer(Surfaces()[window]);
        Surfaces().erase(window);
    }
}

void FreeAllSurfaces() {
    for (auto& entry : Surfaces()) FreePbuffer(entry.second);
    Surfaces().clear();
}

std::size_t SurfaceCount() { return Surfaces().size(); }

void ForEachSurface(void (*visit)(Surface&)) {
    for (auto& entry : Surfaces()) visit(entry.second);
}

}  // namespace platform::egl
