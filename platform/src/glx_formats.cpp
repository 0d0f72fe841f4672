// The GLX binding's pixel formats (glx.h): the screen's framebuffer
// configurations that can draw to a window and have an X visual.
#include <bit>
#include <optional>
#include <unordered_map>
#include <vector>

#include "driver_load.h"
#include "glx.h"
#include "x_connection.h"

using namespace winapi;

namespace platform::glx {

namespace {

int Attribute(::Display* display, GLXFBConfig config, int attribute) {
    int value = 0;
    if (glXGetFBConfigAttrib(display, config, attribute, &value) != Success) return 0;
    return value;
}

BYTE Bits(int value) { return static_cast<BYTE>(value < 0 ? 0 : value > 255 ? 255 : value); }

BYTE LowestBit(unsigned long mask) { return mask ? static_cast<BYTE>(std::countr_zero(mask)) : 0; }

bool NeedsPalette(int visualClass) {
    return visualClass == PseudoColor || visualClass == GrayScale;
}

constexpr unsigned Bit(FormatAspect aspect) { return 1u << static_cast<unsigned>(aspect); }
constexpr unsigned kEveryAspect = Bit(FormatAspect::SRGB) * 2 - 1;

struct FormatTable {
    // The connection the configurations belong to; nullptr once it has ended.
    // Reading an attribute sends no request (the GL library answers from what
    // it read of the server's configurations at the start), so the rest of a
    // format can still be read after the server went away; closing the
    // connection frees that state, which is why it is all read before.
    ::Display* display = nullptr;
    std::vector<PixelFormat> formats;
};

// What a configuration's format is known to be from the start: the descriptor
// the old binding would report for it, as far as the pixel type and the
// visual tell (the flags it always has, the shifts of the components within a
// pixel from the visual's masks).
void DescribeKind(PixelFormat& format, bool rgba, int screenDepth) {
    PIXELFORMATDESCRIPTOR& d = format.descriptor;
    const XVisualInfo& visual = format.visual;
    d.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    d.nVersion = 1;
    d.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
    if (NeedsPalette(visual.c_class)) d.dwFlags |= PFD_NEED_PALETTE;
    d.iPixelType = rgba ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
    if (rgba) {
        d.cRedShift = LowestBit(visual.red_mask);
        d.cGreenShift = LowestBit(visual.green_mask);
        d.cBlueShift = LowestBit(visual.blue_mask);
    }
    d.iLayerType = PFD_MAIN_PLANE;
    format.nativeDepth = visual.depth == screenDepth;
    format.visualClass = visual.c_class;
    format.known = Bit(FormatAspect::Kind);
}

void Read(::Display* display, PixelFormat& format, FormatAspect aspect) {
    auto get = [&](int attribute) { return Attribute(display, format.config, attribute); };
    PIXELFORMATDESCRIPTOR& d = format.descriptor;
    const bool rgba = d.iPixelType == PFD_TYPE_RGBA;
    switch (aspect) {
        case FormatAspect::Kind: break;
        case FormatAspect::Buffers:
            // Drawing with the window system's own calls needs a single buffer:
            // the two exclude each other, as in the old binding.
            d.dwFlags |= get(GLX_DOUBLEBUFFER) ? PFD_DOUBLEBUFFER : PFD_SUPPORT_GDI;
            if (get(GLX_STEREO)) d.dwFlags |= PFD_STEREO;
            break;
        case FormatAspect::Colour:
            // The colour bits without alpha, as the record defines them.
            if (rgba) {
                d.cRedBits = Bits(get(GLX_RED_SIZE));
                d.cGreenBits = Bits(get(GLX_GREEN_SIZE));
                d.cBlueBits = Bits(get(GLX_BLUE_SIZE));
                d.cColorBits = Bits(d.cRedBits + d.cGreenBits + d.cBlueBits);
            } else {
                d.cColorBits = Bits(get(GLX_BUFFER_SIZE));
            }
            break;
        case FormatAspect::Alpha:
            if (rgba) {
                d.cAlphaBits = Bits(get(GLX_ALPHA_SIZE));
                if (d.cAlphaBits) {
                    // Alpha takes the bits above the colour components.
                    const XVisualInfo& visual = format.visual;
                    const unsigned long colour =
                        visual.red_mask | visual.green_mask | visual.blue_mask;
                    d.cAlphaShift = static_cast<BYTE>(std::bit_width(colour));
                }
            }
            break;
        case FormatAspect::Depth: d.cDepthBits = Bits(get(GLX_DEPTH_SIZE)); break;
        case FormatAspect::Stencil: d.cStencilBits = Bits(get(GLX_STENCIL_SIZE)); break;
        case FormatAspect::Accum:
            d.cAccumRedBits = Bits(get(GLX_ACCUM_RED_SIZE));
            d.cAccumGreenBits = Bits(get(GLX_ACCUM_GREEN_SIZE));
            d.cAccumBlueBits = Bits(get(GLX_ACCUM_BLUE_SIZE));
            d.cAccumAlphaBits = Bits(get(GLX_ACCUM_ALPHA_SIZE));
            d.cAccumBits =
                Bits(d.cAccumRedBits + d.cAccumGreenBits + d.cAccumBlueBits + d.cAccumAlphaBits);
            break;
        case FormatAspect::Aux: d.cAuxBuffers = Bits(get(GLX_AUX_BUFFERS)); break;
        case FormatAspect::Samples: format.samples = get(GLX_SAMPLES); break;
        case FormatAspect::Caveat: format.caveat = get(GLX_CONFIG_CAVEAT) != GLX_NONE; break;
        // 0 where GLX_ARB_framebuffer_sRGB is not offered (a bad attribute).
        case FormatAspect::SRGB: format.srgb = get(GLX_FRAMEBUFFER_SRGB_CAPABLE_ARB) != 0; break;
    }
    format.known |= Bit(aspect);
}

PixelFormat& Known(FormatTable& table, std::size_t i, FormatAspect aspect) {
    PixelFormat& format = table.formats[i];
    // Without a display every aspect was read before the connection ended.
    if (!(format.known & Bit(aspect)) && table.display) Read(table.display, format, aspect);
    return format;
}

void DescribeInFull(FormatTable& table, std::size_t i) {
    for (unsigned a = 0; Bit(static_cast<FormatAspect>(a)) & kEveryAspect; ++a)
        Known(table, i, static_cast<FormatAspect>(a));
}

FormatTable ReadFormats() {
    FormatTable table;
    ::Display* display = x11::Connection();
    if (!display) return table;
    int errorBase = 0;
    int eventBase = 0;
    int major = 0;
    int minor = 0;
    if (!glXQueryExtension(display, &errorBase, &eventBase) ||
        !glXQueryVersion(display, &major, &minor) || (major == 1 && minor < 3))
        return table;
    // The first GLX call reads the server's configurations; when the server
    // went away meanwhile, GLX keeps what it read half-done and the list of
    // configurations must not be asked for.
    if (x11::Broken(display)) return table;
    table.display = display;

    // The visual of a configuration is the X visual of its id; one list of
    // them all instead of one look-up per configuration.
    XVisualInfo visualTemplate{};
    int visualCount = 0;
    XVisualInfo* visuals = XGetVisualInfo(display, VisualNoMask, &visualTemplate, &visualCount);
    std::unordered_map<VisualID, const XVisualInfo*> visualOfId;
    for (int v = 0; v < visualCount; ++v) visualOfId.emplace(visuals[v].visualid, &visuals[v]);

    const int screen = DefaultScreen(display);
    const int screenDepth = DefaultDepth(display, screen);
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, screen, &count);
    for (int i = 0; i < count; ++i) {
        GLXFBConfig config = configs[i];
        auto get = [&](int attribute) { return Attribute(display, config, attribute); };
        // Most configurations have no visual: that is asked first, as each
        // attribute read walks the GL library's list of configurations.
        const auto visual = visualOfId.find(static_cast<VisualID>(get(GLX_VISUAL_ID)));
        if (visual == visualOfId.end()) continue;
        if (!(get(GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) || !get(GLX_X_RENDERABLE) ||
            get(GLX_LEVEL) != 0)
            continue;
        const int renderType = get(GLX_RENDER_TYPE);
        if (!(renderType & (GLX_RGBA_BIT | GLX_COLOR_INDEX_BIT))) continue;
        PixelFormat format;
        format.config = config;
        format.visual = *visual->second;
        DescribeKind(format, (renderType & GLX_RGBA_BIT) != 0, screenDepth);
        table.formats.push_back(format);
    }
    // The configurations themselves stay valid for the connection's life;
    // only the arrays are ours to free.
    if (configs) XFree(configs);
    if (visuals) XFree(visuals);
    return table;
}

std::optional<FormatTable>& TableIfRead() {
    static std::optional<FormatTable> table;
    return table;
}

FormatTable& Table() {
    std::optional<FormatTable>& table = TableIfRead();
    if (!table) {
        driver::WaitUntilLoaded();
        table = ReadFormats();
        driver::ReleaseLoadedDisplay();
    }
    return *table;
}

}  // namespace

int PixelFormatCount() { return static_cast<int>(Table().formats.size()); }

const PixelFormat* PixelFormatAt(int index) {
    FormatTable& table = Table();
    if (index < 1 || static_cast<std::size_t>(index) > table.formats.size()) return nullptr;
    const auto i = static_cast<std::size_t>(index) - 1;
    DescribeInFull(table, i);
    return &table.formats[i];
}

int ChoosePixelFormatFor(const PIXELFORMATDESCRIPTOR& request, const FormatExtras& extras) {
    FormatTable& table = Table();
    return ChooseFormatAmong(
        table.formats.size(),
        [&table](std::size_t i, FormatAspect aspect) -> const FormatTraits& {
            return Known(table, i, aspect);
        },
        request, extras);
}

void DescribeAllPixelFormats() {
    driver::ReleaseLoadedDisplay();
    // Formats never asked for are not read now: afterwards there are none.
    if (!TableIfRead()) return;
    FormatTable& table = *TableIfRead();
    for (std::size_t i = 0; i < table.formats.size(); ++i) DescribeInFull(table, i);
    table.display = nullptr;
}

// What the shared pixel-format calls ask of the binding.
constexpr shared::BindingFormats kFormats = {
    .count = PixelFormatCount,
    .described = [](int format) -> const FormatTraits* { return PixelFormatAt(format); },
    .choose = ChoosePixelFormatFor,
    .ofWindow =
        [](HWND window) {
            const WindowSurface* surface = FindSurface(window);
            return surface ? surface->format : 0;
        },
    .giveWindow = CreateSurface,
};

}  // namespace platform::glx
