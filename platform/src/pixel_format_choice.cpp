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
//     a format without a depth buffer, you must specify this flag").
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
//   4. no multisampling (the descriptor cannot ask for it), no caveat;
//   5. the lowest number.
// The order is lexicographic, so a format that is at least as good as another
// in every respect and better in one is always preferred over it.
#include <array>
#include <cstdint>

#include <X11/X.h>  // the visual classes

#include "format_choice.h"

using namespace winapi;

namespace platform {
namespace {

constexpr DWORD kRequiredWhenAsked =
    PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI | PFD_SUPPORT_OPENGL;

bool MeetsRequirements(const FormatTraits& format, const PIXELFORMATDESCRIPTOR& request) {
    const PIXELFORMATDESCRIPTOR& d = format.descriptor;
    const DWORD asked = request.dwFlags;
    if ((asked & kRequiredWhenAsked) & ~d.dwFlags) return false;
    if ((asked & PFD_DOUBLEBUFFER) && !(asked & PFD_DOUBLEBUFFER_DONTCARE) &&
        !(d.dwFlags & PFD_DOUBLEBUFFER))
        return false;
    if ((asked & PFD_STEREO) && !(asked & PFD_STEREO_DONTCARE) && !(d.dwFlags & PFD_STEREO))
        return false;
    if (request.iPixelType != d.iPixelType || request.iLayerType != d.iLayerType) return false;
    if (!(asked & PFD_DEPTH_DONTCARE) && d.cDepthBits == 0) return false;
    return true;
}

// How far `have` is from `want`: a shortfall always weighs more than any excess.
std::int64_t Distance(int have, int want) {
    return have >= want ? have - want : 1000 + (want - have);
}

using Rank = std::array<std::int64_t, 12>;

Rank RankOf(const FormatTraits& format, const PIXELFORMATDESCRIPTOR& request, int index) {
    const PIXELFORMATDESCRIPTOR& d = format.descriptor;
    const DWORD asked = request.dwFlags;
    const bool unwantedDouble = !(asked & (PFD_DOUBLEBUFFER | PFD_DOUBLEBUFFER_DONTCARE)) &&
                                (d.dwFlags & PFD_DOUBLEBUFFER);
    const bool unwantedStereo =
        !(asked & (PFD_STEREO | PFD_STEREO_DONTCARE)) && (d.dwFlags & PFD_STEREO);
    const int visualClass = format.visualClass;
    const bool plainColours = request.iPixelType == PFD_TYPE_RGBA
                                  ? visualClass == TrueColor
                                  : visualClass == PseudoColor || visualClass == StaticColor;
    const int accumBits = d.cAccumBits;
    return Rank{unwantedDouble + unwantedStereo,
                plainColours ? 0 : 1,
                format.nativeDepth ? 0 : 1,
                Distance(d.cColorBits, request.cColorBits),
                Distance(d.cAlphaBits, request.cAlphaBits),
                Distance(d.cDepthBits, request.cDepthBits),
                Distance(d.cStencilBits, request.cStencilBits),
                Distance(accumBits, request.cAccumBits),
                Distance(d.cAuxBuffers, request.cAuxBuffers),
                format.samples,
                format.caveat ? 1 : 0,
                index};
}

}  // namespace

int ChooseFormatAmong(const std::vector<const FormatTraits*>& formats,
                      const PIXELFORMATDESCRIPTOR& request) {
    int best = 0;
    Rank bestRank{};
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (!MeetsRequirements(*formats[i], request)) continue;
        const int index = static_cast<int>(i) + 1;
        const Rank rank = RankOf(*formats[i], request, index);
        if (best == 0 || rank < bestRank) {
            best = index;
            bestRank = rank;
        }
    }
    return best;
}

}  // namespace platform
