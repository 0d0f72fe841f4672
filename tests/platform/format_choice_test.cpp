// The format choice over made-up formats: each row sets up formats that differ
// in what one requirement or one preference weighs, so that every step of the
// rule is the one that decides some row, whatever formats a driver offers.
// The expected numbers are worked out by hand from the rule.
#include <gtest/gtest.h>

#include <X11/X.h>  // the visual classes

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "format_choice.h"

using namespace winapi;

namespace {

using platform::FormatAspect;
using platform::FormatTraits;
using winapi::BYTE;
using winapi::DWORD;
using winapi::PIXELFORMATDESCRIPTOR;

constexpr DWORD kWindow = winapi::PFD_DRAW_TO_WINDOW | winapi::PFD_SUPPORT_OPENGL;
constexpr DWORD kDouble = winapi::PFD_DOUBLEBUFFER;
constexpr DWORD kStereo = winapi::PFD_STEREO;
constexpr BYTE kRgba = winapi::PFD_TYPE_RGBA;
constexpr BYTE kIndex = winapi::PFD_TYPE_COLORINDEX;

// A format: by default a double-buffered RGBA window format of 24 colour,
// 8 alpha, 24 depth and 8 stencil bits on a TrueColor visual of the
// screen's depth. A request reads the same fields (without the visual's).
struct FormatFields {
    DWORD flags = kWindow | kDouble;
    BYTE pixelType = kRgba;
    int colour = 24, alpha = 8, depth = 24, stencil = 8, accum = 0, aux = 0;
    int visualClass = TrueColor;
    bool nativeDepth = true;
    int samples = 0;
    bool caveat = false;
    BYTE layer = winapi::PFD_MAIN_PLANE;
};

PIXELFORMATDESCRIPTOR Descriptor(const FormatFields& s) {
    PIXELFORMATDESCRIPTOR d{};
    d.nSize = sizeof d;
    d.nVersion = 1;
    d.dwFlags = s.flags;
    d.iPixelType = s.pixelType;
    d.cColorBits = static_cast<BYTE>(s.colour);
    d.cAlphaBits = static_cast<BYTE>(s.alpha);
    d.cDepthBits = static_cast<BYTE>(s.depth);
    d.cStencilBits = static_cast<BYTE>(s.stencil);
    d.cAccumBits = static_cast<BYTE>(s.accum);
    d.cAuxBuffers = static_cast<BYTE>(s.aux);
    d.iLayerType = s.layer;
    return d;
}

FormatTraits Traits(const FormatFields& s) {
    FormatTraits f;
    f.descriptor = Descriptor(s);
    f.visualClass = s.visualClass;
    f.nativeDepth = s.nativeDepth;
    f.samples = s.samples;
    f.caveat = s.caveat;
    return f;
}

struct Case {
    std::string name;
    std::vector<FormatFields> formats;
    FormatFields request;
    int expected;  // the number chosen, from 1; 0 for none
};

// A failing row is named by its name, not by its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The rows, grouped by the step of the rule that decides them.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        // Requirements.
        {"NoFormatsChooseNone", {}, {}, 0},
        {"PixelTypeMustMatch", {{.pixelType = kIndex}, {}}, {}, 2},
        {"MainPlaneOnly", {{.layer = 1}, {}}, {}, 2},
        {"AskedDrawingFlagsAreRequired",
         {{}, {.flags = kWindow | winapi::PFD_DRAW_TO_BITMAP | kDouble}},
         {.flags = kWindow | winapi::PFD_DRAW_TO_BITMAP},
         2},
        {"AskedDoubleBufferIsRequired", {{.flags = kWindow}, {}}, {.flags = kWindow | kDouble}, 2},
        {"DoubleBufferDontCareLiftsTheRequirementAndThePreference",
         {{.flags = kWindow}, {}},
         {.flags = kWindow | kDouble | winapi::PFD_DOUBLEBUFFER_DONTCARE},
         1},
        {"AskedStereoIsRequired",
         {{}, {.flags = kWindow | kDouble | kStereo}},
         {.flags = kWindow | kDouble | kStereo},
         2},
        {"StereoDontCareLiftsTheRequirement",
         {{}, {.flags = kWindow | kDouble | kStereo}},
         {.flags = kWindow | kDouble | kStereo | winapi::PFD_STEREO_DONTCARE},
         1},
        {"ADepthBufferIsRequired", {{.depth = 0}, {.depth = 32}}, {.depth = 0}, 2},
        {"DepthDontCareAcceptsNone",
         {{.depth = 32}, {.depth = 0}},
         {.flags = kWindow | kDouble | winapi::PFD_DEPTH_DONTCARE, .depth = 0},
         2},
        {"NothingMeetsTheRequest", {{.pixelType = kIndex}, {.depth = 0}}, {}, 0},
        // 1. No unasked double buffer or stereo, before any bit count.
        {"UnaskedDoubleBufferLoses", {{}, {.flags = kWindow, .colour = 16}}, {.flags = kWindow}, 2},
        {"UnaskedStereoLoses",
         {{.flags = kWindow | kDouble | kStereo}, {.colour = 16}},
         {.flags = kWindow | kDouble},
         2},
        // 2. Plain colours, then the screen's depth, before any bit count.
        {"RgbaPrefersTrueColor",
         {{.visualClass = DirectColor}, {.colour = 16, .visualClass = TrueColor}},
         {},
         2},
        {"ColourIndexPrefersAPaletteVisual",
         {{.pixelType = kIndex, .colour = 8},
          {.pixelType = kIndex, .colour = 8, .visualClass = StaticColor}},
         {.pixelType = kIndex, .colour = 8},
         2},
        {"ScreenDepthWins", {{.nativeDepth = false}, {.stencil = 0}}, {}, 2},
        {"VisualClassBeforeScreenDepth",
         {{.visualClass = DirectColor}, {.nativeDepth = false}},
         {},
         2},
        // 3. Each bit count closest to the request, in order: of a format short
        // of the request, one far above it and one just above it, the last wins.
        {"ColourBits", {{.colour = 8}, {.colour = 32}, {.colour = 24}}, {.colour = 16}, 3},
        {"AlphaBits", {{.alpha = 0}, {.alpha = 24}, {.alpha = 16}}, {.alpha = 8}, 3},
        {"DepthBits", {{.depth = 8}, {.depth = 32}, {.depth = 24}}, {.depth = 16}, 3},
        {"StencilBits", {{.stencil = 0}, {.stencil = 24}, {.stencil = 16}}, {.stencil = 8}, 3},
        {"AccumBits", {{.accum = 16}, {.accum = 64}, {.accum = 48}}, {.accum = 32}, 3},
        {"AuxBuffers", {{.aux = 1}, {.aux = 4}, {.aux = 3}}, {.aux = 2}, 3},
        {"ColourBeforeAlpha",
         {{.colour = 32, .alpha = 8}, {.colour = 24, .alpha = 0}},
         {.colour = 24, .alpha = 8},
         2},
        {"DepthBeforeStencil",
         {{.depth = 32, .stencil = 8}, {.depth = 24, .stencil = 0}},
         {.depth = 24, .stencil = 8},
         2},
        // 4. No multisampling, then no caveat, after every bit count.
        {"FewestSamples", {{.samples = 4}, {.samples = 2}, {.samples = 0}}, {}, 3},
        {"NoCaveat", {{.caveat = true}, {}}, {}, 2},
        {"SamplesBeforeCaveat", {{.samples = 4}, {.caveat = true}}, {}, 2},
        {"BitsBeforeSamples", {{.depth = 32}, {.samples = 4}}, {}, 2},
        // 5. The lowest number among equals.
        {"LowestNumberAmongEquals", {{}, {}, {}}, {}, 1},
        {"LowestNumberAmongThoseLeft", {{.depth = 0}, {.samples = 4}, {}, {}}, {}, 3},
    };
    return cases;
}

class FormatChoice : public testing::TestWithParam<Case> {};

TEST_P(FormatChoice, PicksTheFormatTheRuleNames) {
    const Case& c = GetParam();
    std::vector<FormatTraits> formats;
    for (const FormatFields& s : c.formats) formats.push_back(Traits(s));
    EXPECT_EQ(c.expected, platform::ChooseFormat(formats, Descriptor(c.request)));
}

// A binding may know only the aspects asked for (and those before them); the
// choice must then be the same. Every field of a later aspect is given a
// wrong value, so that a step that reads more than it asked is seen.
TEST_P(FormatChoice, ReadsNoAspectItDidNotAskFor) {
    const Case& c = GetParam();
    std::vector<FormatTraits> full;
    for (const FormatFields& s : c.formats) full.push_back(Traits(s));
    std::vector<FormatTraits> partial(full.size());
    const auto source = [&](std::size_t i, FormatAspect aspect) -> const FormatTraits& {
        FormatTraits f = full.at(i);
        PIXELFORMATDESCRIPTOR& d = f.descriptor;
        const auto unknown = [aspect](FormatAspect a) { return a > aspect; };
        if (unknown(FormatAspect::Buffers)) d.dwFlags ^= kDouble | kStereo;
        if (unknown(FormatAspect::Colour)) d.cColorBits = 0;
        if (unknown(FormatAspect::Alpha)) d.cAlphaBits = 200;
        if (unknown(FormatAspect::Depth)) d.cDepthBits = 0;
        if (unknown(FormatAspect::Stencil)) d.cStencilBits = 200;
        if (unknown(FormatAspect::Accum)) d.cAccumBits = 0;
        if (unknown(FormatAspect::Aux)) d.cAuxBuffers = 200;
        if (unknown(FormatAspect::Samples)) f.samples = 99;
        if (unknown(FormatAspect::Caveat)) f.caveat = !f.caveat;
        partial[i] = f;
        return partial[i];
    };
    EXPECT_EQ(c.expected, platform::ChooseFormatAmong(full.size(), source, Descriptor(c.request)));
}

INSTANTIATE_TEST_SUITE_P(Rule, FormatChoice, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& row) { return row.param.name; });

}  // namespace
