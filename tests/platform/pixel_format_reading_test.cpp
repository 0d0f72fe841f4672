// The binding reads a format's attributes only when a choice or a description
// needs them. Its answers must be those of a full reading: here every format
// is read straight from GLX (glXGetFBConfigAttrib, glXGetVisualFromFBConfig)
// and compared with what the binding reports, before and after the binding
// has read the rest of them as it does when its connection ends.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include <GL/glx.h>

#include "format_choice.h"
#include "glx.h"
#include "x_test_window.h"

using namespace winapi;

namespace {

using platform_test::kGdiFlags;
using platform_test::kPanelFlags;
using platform_test::Request;

// The expected record of one format. It extends the traits that ChooseFormat works on, so the same
// vector serves as input for a choice and as the reference for each description.
struct DirectFormat : platform::FormatTraits {
    VisualID visual = 0;
};

// Every configuration that can draw to a window with an X visual, in the
// server's order, with the record the old binding documents for it.
std::vector<DirectFormat> ReadDirectly(::Display* display) {
    // The position decides the number: entry i stands for format i + 1. The filter and the order
    // must therefore match the binding's, as one configuration too many or too few shifts all that
    // follow.
    std::vector<DirectFormat> formats;
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, DefaultScreen(display), &count);
    for (int i = 0; i < count; ++i) {
        // The error code is dropped; value starts at 0, so an attribute that GLX does not fill in
        // reads as 0.
        auto get = [&](int attribute) {
            int value = 0;
            glXGetFBConfigAttrib(display, configs[i], attribute, &value);
            return value;
        };
        // A format must draw to windows, be renderable by X, lie in the main plane (level 0) and
        // be RGBA or colour index.
        const int renderType = get(GLX_RENDER_TYPE);
        if (!(get(GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) || !get(GLX_X_RENDERABLE) ||
            get(GLX_LEVEL) != 0 || !(renderType & (GLX_RGBA_BIT | GLX_COLOR_INDEX_BIT)))
            continue;
        // The result belongs to the caller and is released with XFree below, after the last use of
        // its class, depth and masks. A configuration without a visual gives null and takes no
        // number.
        XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[i]);
        if (!visual) continue;
        DirectFormat f;
        f.visual = visual->visualid;
        f.visualClass = visual->c_class;
        f.nativeDepth = visual->depth == DefaultDepth(display, DefaultScreen(display));
        f.samples = get(GLX_SAMPLES);
        f.caveat = get(GLX_CONFIG_CAVEAT) != GLX_NONE;
        // A reference into f, so the fields written through it are part of what push_back copies.
        PIXELFORMATDESCRIPTOR& d = f.descriptor;
        d.nSize = sizeof d;
        d.nVersion = 1;
        d.dwFlags =
            PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL |
            (get(GLX_DOUBLEBUFFER) ? PFD_DOUBLEBUFFER : PFD_SUPPORT_GDI) |
            (get(GLX_STEREO) ? PFD_STEREO : 0) |
            (visual->c_class == PseudoColor || visual->c_class == GrayScale ? PFD_NEED_PALETTE : 0);
        if (renderType & GLX_RGBA_BIT) {
            d.iPixelType = PFD_TYPE_RGBA;
            d.cRedBits = static_cast<BYTE>(get(GLX_RED_SIZE));
            d.cGreenBits = static_cast<BYTE>(get(GLX_GREEN_SIZE));
            d.cBlueBits = static_cast<BYTE>(get(GLX_BLUE_SIZE));
            d.cAlphaBits = static_cast<BYTE>(get(GLX_ALPHA_SIZE));
            // Alpha is left out of the sum: 8 + 8 + 8 gives 24 whether or not there are alpha
            // bits.
            d.cColorBits = static_cast<BYTE>(d.cRedBits + d.cGreenBits + d.cBlueBits);
            // The shift is the number of zero bits below the mask: 0xFF0000 gives 16, 0x00FF00
            // gives 8 and 0x0000FF gives 0.
            d.cRedShift = static_cast<BYTE>(std::countr_zero(visual->red_mask));
            d.cGreenShift = static_cast<BYTE>(std::countr_zero(visual->green_mask));
            d.cBlueShift = static_cast<BYTE>(std::countr_zero(visual->blue_mask));
            // Alpha has no mask in the visual, so it is placed just above the highest colour bit:
            // masks that together make 0xFFFFFF have a bit width of 24. Without alpha bits the
            // shift is not set.
            if (d.cAlphaBits)
                d.cAlphaShift = static_cast<BYTE>(
                    std::bit_width(visual->red_mask | visual->green_mask | visual->blue_mask));
        } else {
            // An index has no components, so its size comes from the whole buffer and the
            // component sizes and shifts are not set.
            d.iPixelType = PFD_TYPE_COLORINDEX;
            d.cColorBits = static_cast<BYTE>(get(GLX_BUFFER_SIZE));
        }
        d.cAccumRedBits = static_cast<BYTE>(get(GLX_ACCUM_RED_SIZE));
        d.cAccumGreenBits = static_cast<BYTE>(get(GLX_ACCUM_GREEN_SIZE));
        d.cAccumBlueBits = static_cast<BYTE>(get(GLX_ACCUM_BLUE_SIZE));
        d.cAccumAlphaBits = static_cast<BYTE>(get(GLX_ACCUM_ALPHA_SIZE));
        // Unlike the colour bits, this sum includes alpha: four components of 16 bits give 64.
        d.cAccumBits = static_cast<BYTE>(d.cAccumRedBits + d.cAccumGreenBits + d.cAccumBlueBits +
                                         d.cAccumAlphaBits);
        d.cDepthBits = static_cast<BYTE>(get(GLX_DEPTH_SIZE));
        d.cStencilBits = static_cast<BYTE>(get(GLX_STENCIL_SIZE));
        d.cAuxBuffers = static_cast<BYTE>(get(GLX_AUX_BUFFERS));
        d.iLayerType = PFD_MAIN_PLANE;
        XFree(visual);
        formats.push_back(f);
    }
    XFree(configs);
    return formats;
}

// The test builds this list more than once and pairs it with the earlier choices by index, so it
// must return the same requests in the same order each time. The helper takes the record by value
// and changes only its copy.
std::vector<PIXELFORMATDESCRIPTOR> Requests() {
    auto with = [](PIXELFORMATDESCRIPTOR d, auto change) {
        change(d);
        return d;
    };
    return {
        Request(kPanelFlags),
        Request(kPanelFlags, 16, 16),
        Request(kGdiFlags, 24, 24),
        Request(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL, 24, 24),
        Request(kPanelFlags | PFD_DOUBLEBUFFER_DONTCARE | PFD_STEREO_DONTCARE, 24, 24),
        Request(kPanelFlags | PFD_DEPTH_DONTCARE, 24, 0),
        Request(kPanelFlags | PFD_STEREO, 24, 24),
        Request(kPanelFlags, 8, 16, PFD_TYPE_COLORINDEX),
        with(Request(kPanelFlags, 24, 24),
             [](auto& d) {
                 d.cAlphaBits = 8;
                 d.cStencilBits = 8;
             }),
        with(Request(kPanelFlags, 24, 24),
             [](auto& d) {
                 d.cAccumBits = 32;
                 d.cAuxBuffers = 1;
             }),
    };
}

TEST(PixelFormatReading, AnswersAreThoseOfAFullReading) {
    HDC dc = GetDC(0);
    ASSERT_NE(dc, nullptr);
    // Choices first, while the binding has read only what they needed.
    std::vector<int> chosen;
    for (const PIXELFORMATDESCRIPTOR& request : Requests())
        chosen.push_back(ChoosePixelFormat(dc, &request));

    // The sizes are compared before anything else, because the checks below use the binding's
    // format numbers as indexes into this vector.
    const std::vector<DirectFormat> direct = ReadDirectly(platform_test::Dpy());
    // None on a palette screen, and then no choice either.
    ASSERT_EQ(DescribePixelFormat(dc, 1, 0, nullptr), static_cast<int>(direct.size()));

    // Run twice, against the same direct reading and the same first choices. Each choice is
    // checked against ChooseFormat over the direct records and against a repeated
    // ChoosePixelFormat. A failed ASSERT in here leaves only the lambda, not the test.
    auto expectSameAnswers = [&] {
        const std::vector<PIXELFORMATDESCRIPTOR> requests = Requests();
        for (std::size_t k = 0; k < requests.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(chosen[k], platform::ChooseFormat(direct, requests[k]));
            EXPECT_EQ(ChoosePixelFormat(dc, &requests[k]), chosen[k]);
        }
        for (std::size_t i = 0; i < direct.size(); ++i) {
            const int format = static_cast<int>(i) + 1;
            SCOPED_TRACE(format);
            PIXELFORMATDESCRIPTOR d;
            // The fill makes a byte that the binding leaves unwritten show up as a difference in
            // the memcmp below, which covers the whole record, reserved fields included.
            std::memset(&d, 0xAB, sizeof d);
            ASSERT_EQ(DescribePixelFormat(dc, format, sizeof d, &d),
                      static_cast<int>(direct.size()));
            EXPECT_EQ(std::memcmp(&d, &direct[i].descriptor, sizeof d), 0);
            // The visual, the sample count and the caveat have no field in PIXELFORMATDESCRIPTOR,
            // so they are compared through the binding's own record.
            const platform::glx::PixelFormat* own = platform::glx::PixelFormatAt(format);
            ASSERT_NE(own, nullptr);
            EXPECT_EQ(own->visual.visualid, direct[i].visual);
            EXPECT_EQ(own->samples, direct[i].samples);
            EXPECT_EQ(own->caveat, direct[i].caveat);
        }
    };
    expectSameAnswers();
    // What the binding does before its connection ends; the answers are kept.
    platform::glx::DescribeAllPixelFormats();
    // chosen still holds the answers from before the full reading, so a choice that the reading
    // altered would fail here.
    expectSameAnswers();
    ReleaseDC(0, dc);
}

}  // namespace
