// The EGL display and its configurations offered as pixel formats (egl.h);
// the screen the toolkit reported, which answers the display queries; and
// the binding's end.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <algorithm>
#include <cstring>

#include "driver_load.h"
#include "egl.h"

using namespace winapi;

namespace platform::egl {
namespace {

EGLDisplay display = EGL_NO_DISPLAY;
bool opened = false;  // tried once; after EndConnection it stays closed

bool HasClientExtension(const char* name) {
    const char* list = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!list) return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name))
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    return false;
}

// The session's window system gives window surfaces, whose front and back
// buffers are real; Mesa's surfaceless platform (pbuffers only) and EGL's
// default display are what is left without one.
EGLDisplay OpenDisplay() {
    EGLDisplay found = OpenNativeDisplay();
    if (found != EGL_NO_DISPLAY) return found;
    found = SurfacelessDisplay();
    EGLint major = 0;
    EGLint minor = 0;
    if (found != EGL_NO_DISPLAY && eglInitialize(found, &major, &minor)) return found;
    found = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (found != EGL_NO_DISPLAY && eglInitialize(found, &major, &minor)) return found;
    return EGL_NO_DISPLAY;
}

EGLint Attribute(EGLConfig config, EGLint attribute) {
    EGLint value = 0;
    if (!eglGetConfigAttrib(display, config, attribute, &value)) return 0;
    return value;
}

BYTE Bits(EGLint value) { return static_cast<BYTE>(value < 0 ? 0 : value > 255 ? 255 : value); }

// The record the old binding would report: colour without alpha, the
// components packed blue lowest as in a true-colour pixel, alpha above them.
PIXELFORMATDESCRIPTOR Describe(EGLConfig config, bool doubleBuffered) {
    PIXELFORMATDESCRIPTOR d{};
    d.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    d.nVersion = 1;
    d.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    d.dwFlags |= doubleBuffered ? PFD_DOUBLEBUFFER : PFD_SUPPORT_GDI;
    d.iPixelType = PFD_TYPE_RGBA;
    d.cRedBits = Bits(Attribute(config, EGL_RED_SIZE));
    d.cGreenBits = Bits(Attribute(config, EGL_GREEN_SIZE));
    d.cBlueBits = Bits(Attribute(config, EGL_BLUE_SIZE));
    d.cAlphaBits = Bits(Attribute(config, EGL_ALPHA_SIZE));
    d.cColorBits = Bits(d.cRedBits + d.cGreenBits + d.cBlueBits);
    d.cBlueShift = 0;
    d.cGreenShift = d.cBlueBits;
    d.cRedShift = Bits(d.cBlueBits + d.cGreenBits);
    if (d.cAlphaBits) d.cAlphaShift = d.cColorBits;
    d.cDepthBits = Bits(Attribute(config, EGL_DEPTH_SIZE));
    d.cStencilBits = Bits(Attribute(config, EGL_STENCIL_SIZE));
    d.iLayerType = PFD_MAIN_PLANE;
    return d;
}

// The configuration of `types` with the same buffers as `config` and no
// samples, nullptr when there is none.
EGLConfig SingleSampledTwin(const std::vector<EGLConfig>& configs, EGLConfig config, EGLint types) {
    constexpr EGLint kSame[] = {EGL_RED_SIZE,      EGL_GREEN_SIZE,       EGL_BLUE_SIZE,
                                EGL_ALPHA_SIZE,    EGL_DEPTH_SIZE,       EGL_STENCIL_SIZE,
                                EGL_CONFIG_CAVEAT, EGL_COLOR_BUFFER_TYPE};
    for (EGLConfig other : configs) {
        if (Attribute(other, EGL_SAMPLES) != 0 ||
            !(Attribute(other, EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) ||
            (Attribute(other, EGL_SURFACE_TYPE) & types) != types)
            continue;
        if ((types & EGL_WINDOW_BIT) &&
            Attribute(other, EGL_NATIVE_VISUAL_ID) != Attribute(config, EGL_NATIVE_VISUAL_ID))
            continue;
        bool same = true;
        for (EGLint attribute : kSame)
            same = same && Attribute(other, attribute) == Attribute(config, attribute);
        if (same) return other;
    }
    return nullptr;
}

bool EightBitsEach(const Format& format) {
    const PIXELFORMATDESCRIPTOR& d = format.descriptor;
    return d.cRedBits == 8 && d.cGreenBits == 8 && d.cBlueBits == 8 && d.cAlphaBits == 8;
}

// `config` offered as a double- or single-buffered format, into `format`;
// false when it cannot be.
bool Offer(const std::vector<EGLConfig>& configs, EGLConfig config, bool doubleBuffered,
           Format* format) {
    if (!(Attribute(config, EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) ||
        Attribute(config, EGL_COLOR_BUFFER_TYPE) != EGL_RGB_BUFFER)
        return false;
    const bool windows = HasNativeWindows();
    const EGLint types = Attribute(config, EGL_SURFACE_TYPE);
    // A native window needs a visual of the window system (X11 lists
    // configurations without one).
    const bool window = windows && (types & EGL_WINDOW_BIT) &&
                        (NativeIsWayland() || Attribute(config, EGL_NATIVE_VISUAL_ID) != 0);
    const bool pbuffer = types & EGL_PBUFFER_BIT;
    // Double buffering needs a window surface where there are any; one
    // buffer is a pbuffer where the display has them.
    const bool onWindow = (doubleBuffered && windows) || (!doubleBuffered && !pbuffer);
    if (onWindow ? !window : !pbuffer) return false;
    format->config = config;
    format->samples = Attribute(config, EGL_SAMPLES);
    // Multisampling is the binding's own, over a single-sampled surface of
    // the same buffers.
    if (format->samples > 0) {
        format->config =
            SingleSampledTwin(configs, config, onWindow ? EGL_WINDOW_BIT : EGL_PBUFFER_BIT);
        if (format->config == nullptr) return false;
        format->throughFramebuffer = true;
    }
    format->windowSurface = onWindow;
    format->descriptor = Describe(config, doubleBuffered);
    format->caveat = Attribute(config, EGL_CONFIG_CAVEAT) != EGL_NONE;
    format->visualClass = 4;  // true colour: every colour shows as it is
    format->nativeDepth = format->descriptor.cColorBits == 24;
    return true;
}

std::vector<Format> ReadFormats() {
    std::vector<Format> formats;
    if (Connection() == EGL_NO_DISPLAY) return formats;
    EGLint count = 0;
    if (!eglGetConfigs(display, nullptr, 0, &count) || count <= 0) return formats;
    std::vector<EGLConfig> configs(static_cast<std::size_t>(count));
    eglGetConfigs(display, configs.data(), count, &count);
    configs.resize(static_cast<std::size_t>(std::max(count, 0)));
    for (bool doubleBuffered : {true, false})
        for (EGLConfig config : configs) {
            Format format;
            if (Offer(configs, config, doubleBuffered, &format)) formats.push_back(format);
        }
    // EGL lists deeper colour first; 8 bits a component with alpha is what
    // toolkits and compositors show right, so those come first.
    std::stable_partition(formats.begin(), formats.end(), EightBitsEach);
    // The formats drawn into an sRGB framebuffer object (each 8-bit one once
    // more) come after all others, so that a request that does not ask for
    // sRGB never draws through one.
    const std::size_t plain = formats.size();
    for (std::size_t i = 0; i < plain; ++i) {
        if (!EightBitsEach(formats[i])) continue;
        Format format = formats[i];
        format.srgb = true;
        format.throughFramebuffer = true;
        formats.push_back(format);
    }
    return formats;
}

}  // namespace

EGLDisplay SurfacelessDisplay() {
    if (!HasClientExtension("EGL_MESA_platform_surfaceless")) return EGL_NO_DISPLAY;
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

EGLDisplay Connection() {
    if (!opened) {
        opened = true;
        // The same display may be initialising on the thread loading the driver.
        driver::WaitUntilLoaded();
        display = OpenDisplay();
    }
    return display;
}

void EndConnection() {
    Connection();
    // The toolkit's display, and what the toolkit has current on it, are the
    // toolkit's.
    if (display != EGL_NO_DISPLAY && !OnToolkitDisplay()) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglTerminate(display);
    }
    CloseNativeConnection();
    display = EGL_NO_DISPLAY;
}

const std::vector<Format>& Formats() {
    static const std::vector<Format> formats = ReadFormats();
    return formats;
}

const Format* FormatAt(int index) {
    const std::vector<Format>& formats = Formats();
    if (index < 1 || static_cast<std::size_t>(index) > formats.size()) return nullptr;
    return &formats[static_cast<std::size_t>(index) - 1];
}

// ------------------------------------------------------------ the screen and the end

namespace {
ScreenInfo screen;
bool shutDown = false;
}  // namespace

void UseScreen(const ScreenInfo& info) { screen = info; }

bool CurrentScreen(ScreenInfo* info) {
    *info = screen;
    return true;
}

bool Available() { return !shutDown && Connection() != EGL_NO_DISPLAY; }

void Shutdown() {
    if (shutDown) return;
    DestroyAllContexts();
    FreeAllSurfaces();
    EndConnection();
    shutDown = true;
}

}  // namespace platform::egl
