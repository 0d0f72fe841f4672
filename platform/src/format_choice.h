// Choosing a pixel format for a request (pixel_format_choice.cpp has the
// rule), the same for every binding: what a format offers as far as choosing
// weighs it.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/winapi.h"

namespace platform {

struct FormatTraits {
    winapi::PIXELFORMATDESCRIPTOR descriptor{};
    // What the descriptor cannot tell but choosing weighs.
    int visualClass = 4;  // the X visual class (TrueColor = 4) colours show through
    int samples = 0;
    bool srgb = false;        // an sRGB-capable colour buffer
    bool caveat = false;      // a slow or non-conformant configuration
    bool nativeDepth = true;  // shows at the screen's own depth
};

// The parts of a format that choosing reads one at a time, so that a binding
// whose attributes are costly to read reads only those of the formats still
// in the running.
enum class FormatAspect {
    Kind,     // always known: the pixel type, the layer, the drawing flags
              // other than the buffering ones, the visual's class and depth
    Buffers,  // PFD_DOUBLEBUFFER, PFD_SUPPORT_GDI, PFD_STEREO
    Colour,   // cColorBits
    Alpha,    // cAlphaBits
    Depth,    // cDepthBits
    Stencil,  // cStencilBits
    Accum,    // cAccumBits
    Aux,      // cAuxBuffers
    Samples,
    Caveat,
    SRGB,
};

// What a request asks for beyond the descriptor (wglChoosePixelFormatARB):
// at least `samples` samples (0: not asked), an sRGB-capable colour buffer.
// Both are requirements; the fewest samples are preferred either way.
struct FormatExtras {
    int samples = 0;
    bool srgb = false;
};

// Format `i` (from 0) with at least `aspect` known.
using FormatSource = std::function<const FormatTraits&(std::size_t i, FormatAspect aspect)>;

// The number (from 1) of the format among `count` that best matches
// `request`, 0 when none meets its requirements.
int ChooseFormatAmong(std::size_t count, const FormatSource& format,
                      const winapi::PIXELFORMATDESCRIPTOR& request,
                      const FormatExtras& extras = {});

// The same for formats known in full.
template <typename Format>
int ChooseFormat(const std::vector<Format>& formats, const winapi::PIXELFORMATDESCRIPTOR& request,
                 const FormatExtras& extras = {}) {
    return ChooseFormatAmong(
        formats.size(),
        [&formats](std::size_t i, FormatAspect) -> const FormatTraits& { return formats[i]; },
        request, extras);
}

}  // namespace platform
