// Choosing a pixel format for a request, after the rule the old binding
// documents for ChoosePixelFormat:
//
// Requirements (a format that misses one is never chosen):
//   - every one of PFD_DRAW_TO_WINDOW, PFD_DRAW_TO_BITMAP, PFD_SUPPORT_GDI and
//     PFD_SUPPORT_OPENGL that the request holds (the others are ignored);
//   - PFD_DOUBLEBUFFER and PFD_STEREO when the request holds them, unless it
//     also holds the matching _DONTCARE flag;
//   - the pixel type, and the main plane;
//   - a depth buffer, unless the request holds PFD_DEPTH_DONTCARE ("to select
//     a format without a depth buffer, you must specify this flag");
//   - what the extras ask for (wglChoosePixelFormatARB): at least that many
//     samples, an sRGB-capable colour buffer.
//
// Among the formats that meet them, preferences in this order, each deciding
// only between formats equal in the ones before:
//   1. no double buffer, no stereo when the request does not ask for them
//      (and does not say it does not care);
//   2. a visual that shows colours without a colormap of its own (TrueColor
//      for RGBA requests), then one of the screen's own depth;
//   3. colour bits, alpha bits, depth bits, stencil bits, accumulation bits,
//      aux buffers, each closest to the request: any format with at least the
//      bits asked for beats every one with fewer, and among those with at
//      least as many, the fewest extra bits win;
//   4. the fewest samples (none unless the extras ask for them), no caveat;
//   5. the lowest number.
// The order is lexicographic, so a format that is at least as good as another
// in every respect and better in one is always preferred over it.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <X11/X.h>  // the visual classes

#include "format_choice.h"

using namespace winapi;

namespace platform {
namespace {

constexpr DWORD kRequiredWhenAsked =
    PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI | PFD_SUPPORT_OPENGL;
constexpr DWORD kBufferFlags = PFD_DOUBLEBUFFER | PFD_SUPPORT_GDI | PFD_STEREO;

bool MeetsRequirements(std::size_t i, const FormatSource& source,
                       const PIXELFORMATDESCRIPTOR& request, const FormatExtras& extras) {
    const DWORD asked = request.dwFlags;
    const bool buffersMatter = (asked & kBufferFlags) != 0;
    const FormatTraits& format =
        source(i, buffersMatter ? FormatAspect::Buffers : FormatAspect::Kind);
    const PIXELFORMATDESCRIPTOR& d = format.descriptor;
    if (request.iPixelType != d.iPixelType || request.iLayerType != d.iLayerType) return false;
    if ((asked & kRequiredWhenAsked) & ~d.dwFlags) return false;
    if ((asked & PFD_DOUBLEBUFFER) && !(asked & PFD_DOUBLEBUFFER_DONTCARE) &&
        !(d.dwFlags & PFD_DOUBLEBUFFER))
        return false;
    if ((asked & PFD_STEREO) && !(asked & PFD_STEREO_DONTCARE) && !(d.dwFlags & PFD_STEREO))
        return false;
    if (!(asked & PFD_DEPTH_DONTCARE) && source(i, FormatAspect::Depth).descriptor.cDepthBits == 0)
        return false;
    if (extras.samples > 0 && source(i, FormatAspect::Samples).samples < extras.samples)
        return false;
    if (extras.srgb && !source(i, FormatAspect::SRGB).srgb) return false;
    return true;
}

// How far `have` is from `want`: a shortfall always weighs more than any excess.
std::int64_t Distance(int have, int want) {
    return have >= want ? have - want : 1000 + (want - have);
}

// One preference: the aspect it reads and its weight (lower is better).
struct Preference {
    FormatAspect aspect;
    std::int64_t (*weight)(const FormatTraits&, const PIXELFORMATDESCRIPTOR&);
};

bool PlainColours(const FormatTraits& format, const PIXELFORMATDESCRIPTOR& request) {
    const int visualClass = format.visualClass;
    return request.iPixelType == PFD_TYPE_RGBA
               ? visualClass == TrueColor
               : visualClass == PseudoColor || visualClass == StaticColor;
}

constexpr Preference kPreferences[] = {
    {FormatAspect::Buffers,
     [](const FormatTraits& f, const PIXELFORMATDESCRIPTOR& r) -> std::int64_t {
         const DWORD asked = r.dwFlags;
         const DWORD flags = f.descriptor.dwFlags;
         const bool unwantedDouble = !(asked & (PFD_DOUBLEBUFFER | PFD_DOUBLEBUFFER_DONTCARE)) &&
                                     (flags & PFD_DOUBLEBUFFER);
         const bool unwantedStereo =
             !(asked & (PFD_STEREO | PFD_STEREO_DONTCARE)) && (flags & PFD_STEREO);
         return int{unwantedDouble} + int{unwantedStereo};
     }},
    {FormatAspect::Kind,
     [](const FormatTraits& f, const PIXELFORMATDESCRIPTOR& r) -> std::int64_t {
         return PlainColours(f, r) ? 0 : 1;
     }},
    {FormatAspect::Kind,
     [](const FormatTraits& f, const PIXELFORMATDESCRIPTOR&) -> std::int64_t {
         return f.nativeDepth ? 0 : 1;
     }},
    {FormatAspect::Colour,
     [](const FormatTraits& f, const PIXELFORMATDESCRIPTOR& r) {
         return Distance(f.descriptor.cColorBits, r.cColorBits);
     }},
    {FormatAspect::Alpha,
     [](const FormatTraits& f, const PIXELFORMATDESCRIPTOR& r) {
         return Distance(f.descriptor.cAlphaBits, r.cAlphaBits);
     }},
    {FormatAspect::Depth,
     [](const FormatTraits& f, const PIXELFORMATDESCRIPTOR& r) {
         return Distance(f.descriptor.cDepthBits, r.cDepthBits);
     }},
    {FormatAspect::Stencil,
     [](const FormatTraits& f, const PIXELFORMATDESCRIPTOR& r) {
         return Distance(f.descriptor.cStencilBits, r.cStencilBits);
     }},
    {FormatAspect::Accum,
     [](const FormatTraits& f, const PIXELFORMATDESCRIPTOR& r) {
         return Distance(f.descriptor.cAccumBits, r.cAccumBits);
     }},
    {FormatAspect::Aux,
     [](const FormatTraits& f, const PIXELFORMATDESCRIPTOR& r) {
         return Distance(f.descriptor.cAuxBuffers, r.cAuxBuffers);
     }},
    {FormatAspect::Samples,
     [](const FormatTraits& f, const PIXELFORMATDESCRIPTOR&) -> std::int64_t { return f.samples; }},
    {FormatAspect::Caveat,
     [](const FormatTraits& f, const PIXELFORMATDESCRIPTOR&) -> std::int64_t {
         return f.caveat ? 1 : 0;
     }},
};

}  // namespace

// The preferences are weighed one after another among the formats still tied
// in all before, so each is read only for those: the same as the
// lexicographic best, with the lowest number deciding the last tie.
int ChooseFormatAmong(std::size_t count, const FormatSource& format,
                      const PIXELFORMATDESCRIPTOR& request, const FormatExtras& extras) {
    std::vector<std::size_t> running;
    for (std::size_t i = 0; i < count; ++i)
        if (MeetsRequirements(i, format, request, extras)) running.push_back(i);
    for (const Preference& preference : kPreferences) {
        if (running.size() <= 1) break;
        std::vector<std::int64_t> weights;
        weights.reserve(running.size());
        for (std::size_t i : running)
            weights.push_back(preference.weight(format(i, preference.aspect), request));
        const std::int64_t best = *std::min_element(weights.begin(), weights.end());
        std::size_t kept = 0;
        for (std::size_t k = 0; k < running.size(); ++k)
            if (weights[k] == best) running[kept++] = running[k];
        running.resize(kept);
    }
    return running.empty() ? 0 : static_cast<int>(running.front()) + 1;
}

}  // namespace platform
