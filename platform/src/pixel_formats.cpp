#include "pixel_formats.h"

#include <bit>

#include "x_connection.h"

using namespace winapi;

namespace platform {
namespace {

int Attribute(::Display* display, GLXFBConfig config, int attribute) {
    int value = 0;
    if (glXGetFBConfigAttrib(display, config, attribute, &value) != Success) return 0;
    return value;
}

BYTE Bits(int value) { return static_cast<BYTE>(value < 0 ? 0 : value > 255 ? 255 : value); }

BYTE LowestBit(unsigned long mask) {
    return mask ? static_cast<BYTE>(std::countr_zero(mask)) : 0;
}

bool NeedsPalette(int visualClass) { return visualClass == PseudoColor || visualClass == GrayScale; }

// The descriptor the old binding would report for this configuration: the
// flags it has, the colour bits without alpha (as the record defines them),
// the shifts of the components within a pixel from the visual's masks.
PIXELFORMATDESCRIPTOR Describe(::Display* display, GLXFBConfig config, const XVisualInfo& visual) {
    auto get = [&](int attribute) { return Attribute(display, config, attribute); };
    PIXELFORMATDESCRIPTOR d{};
    d.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    d.nVersion = 1;

    const bool doubleBuffered = get(GLX_DOUBLEBUFFER) != 0;
    d.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    // Drawing with the window system's own calls needs a single buffer: the
    // two exclude each other, as in the old binding.
    d.dwFlags |= doubleBuffered ? PFD_DOUBLEBUFFER : PFD_SUPPORT_GDI;
    if (get(GLX_STEREO)) d.dwFlags |= PFD_STEREO;
    if (NeedsPalette(visual.c_class)) d.dwFlags |= PFD_NEED_PALETTE;

    const bool rgba = (get(GLX_RENDER_TYPE) & GLX_RGBA_BIT) != 0;
    d.iPixelType = rgba ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
    if (rgba) {
        d.cRedBits = Bits(get(GLX_RED_SIZE));
        d.cGreenBits = Bits(get(GLX_GREEN_SIZE));
        d.cBlueBits = Bits(get(GLX_BLUE_SIZE));
        d.cAlphaBits = Bits(get(GLX_ALPHA_SIZE));
        d.cColorBits = Bits(d.cRedBits + d.cGreenBits + d.cBlueBits);
        d.cRedShift = LowestBit(visual.red_mask);
        d.cGreenShift = LowestBit(visual.green_mask);
        d.cBlueShift = LowestBit(visual.blue_mask);
        if (d.cAlphaBits) {
            // Alpha takes the bits above the colour components.
            const unsigned long colour = visual.red_mask | visual.green_mask | visual.blue_mask;
            d.cAlphaShift = static_cast<BYTE>(std::bit_width(colour));
        }
    } else {
        d.cColorBits = Bits(get(GLX_BUFFER_SIZE));
    }

    d.cAccumRedBits = Bits(get(GLX_ACCUM_RED_SIZE));
    d.cAccumGreenBits = Bits(get(GLX_ACCUM_GREEN_SIZE));
    d.cAccumBlueBits = Bits(get(GLX_ACCUM_BLUE_SIZE));
    d.cAccumAlphaBits = Bits(get(GLX_ACCUM_ALPHA_SIZE));
    d.cAccumBits = Bits(d.cAccumRedBits + d.cAccumGreenBits + d.cAccumBlueBits + d.cAccumAlphaBits);
    d.cDepthBits = Bits(get(GLX_DEPTH_SIZE));
    d.cStencilBits = Bits(get(GLX_STENCIL_SIZE));
    d.cAuxBuffers = Bits(get(GLX_AUX_BUFFERS));
    d.iLayerType = PFD_MAIN_PLANE;
    return d;
}

std::vector<PixelFormat> ReadFormats() {
    std::vector<PixelFormat> formats;
    ::Display* display = x11::Connection();
    if (!display) return formats;
    int errorBase = 0;
    int eventBase = 0;
    int major = 0;
    int minor = 0;
    if (!glXQueryExtension(display, &errorBase, &eventBase) ||
        !glXQueryVersion(display, &major, &minor) || (major == 1 && minor < 3))
        return formats;
    // The first GLX call reads the server's configurations; when the server
    // went away meanwhile, GLX keeps what it read half-done and the list of
    // configurations must not be asked for.
    if (x11::Broken(display)) return formats;

    const int screen = DefaultScreen(display);
    const int screenDepth = DefaultDepth(display, screen);
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, screen, &count);
    for (int i = 0; i < count; ++i) {
        GLXFBConfig config = configs[i];
        auto get = [&](int attribute) { return Attribute(display, config, attribute); };
        if (!(get(GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) || !get(GLX_X_RENDERABLE) ||
            get(GLX_LEVEL) != 0 || !(get(GLX_RENDER_TYPE) & (GLX_RGBA_BIT | GLX_COLOR_INDEX_BIT)))
            continue;
        XVisualInfo* visual = glXGetVisualFromFBConfig(display, config);
        if (!visual) continue;
        PixelFormat format;
        format.config = config;
        format.visual = *visual;
        XFree(visual);
        format.descriptor = Describe(display, config, format.visual);
        format.samples = get(GLX_SAMPLES);
        format.caveat = get(GLX_CONFIG_CAVEAT) != GLX_NONE;
        format.nativeDepth = format.visual.depth == screenDepth;
        format.visualClass = format.visual.c_class;
        formats.push_back(format);
    }
    // The configurations themselves stay valid for the connection's life;
    // only the array is ours to free.
    if (configs) XFree(configs);
    return formats;
}

}  // namespace

const std::vector<PixelFormat>& PixelFormats() {
    static const std::vector<PixelFormat> formats = ReadFormats();
    return formats;
}

const PixelFormat* PixelFormatAt(int index) {
    const std::vector<PixelFormat>& formats = PixelFormats();
    if (index < 1 || static_cast<std::size_t>(index) > formats.size()) return nullptr;
    return &formats[static_cast<std::size_t>(index) - 1];
}

}  // namespace platform
