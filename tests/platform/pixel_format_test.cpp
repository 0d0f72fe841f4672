// Choosing and describing pixel formats on the real GLX configurations of a
// 24-bit Xvfb screen.
#include <gtest/gtest.h>

#include <cstring>

#include "x_test_window.h"

using namespace winapi;

namespace {

using platform_test::kGdiFlags;
using platform_test::kPanelFlags;
using platform_test::Request;

// Holds a screen DC and the number of formats for the tests. choose() picks a format and passes
// its number to describe(), so a test compares the record it gets with the request it made. The
// expected sizes hold for a 24-bit screen, which is why others are skipped.
class PixelFormats : public ::testing::Test {
protected:
    // GTEST_SKIP returns from here before the DC is taken, and TearDown still runs, so TearDown
    // has to test dc_ for null.
    void SetUp() override {
        // The formats of a 24-bit screen; other depths: OtherDepthScreen.
        if (platform_test::ScreenDepth() != 24) GTEST_SKIP() << "not a 24-bit screen";
        dc_ = GetDC(0);
        ASSERT_NE(dc_, nullptr);
        // With no record to fill the call returns the number of formats, which is also the highest
        // valid format number.
        count_ = DescribePixelFormat(dc_, 1, 0, nullptr);
    }
    void TearDown() override {
        if (dc_) ReleaseDC(0, dc_);
    }
    // Uses EXPECT because ASSERT needs a function that returns void. After a failed call the
    // caller still gets a record, possibly with the fill pattern in it.
    PIXELFORMATDESCRIPTOR describe(int format) {
        PIXELFORMATDESCRIPTOR d;
        std::memset(&d, 0xAB, sizeof d);  // every byte must be written
        EXPECT_EQ(DescribePixelFormat(dc_, format, sizeof d, &d), count_);
        return d;
    }
    // If nothing is chosen, format is 0 and describe() fails as well, so one refused request is
    // reported twice.
    PIXELFORMATDESCRIPTOR choose(const PIXELFORMATDESCRIPTOR& request) {
        const int format = ChoosePixelFormat(dc_, &request);
        EXPECT_GT(format, 0) << "error " << GetLastError();
        return describe(format);
    }

    HDC dc_ = nullptr;
    // Formats are numbered from 1 up to and including this count.
    int count_ = 0;
};

TEST_F(PixelFormats, EveryFormatIsDescribedConsistently) {
    ASSERT_GT(count_, 0);
    const Visual* screenVisual =
        DefaultVisual(platform_test::Dpy(), DefaultScreen(platform_test::Dpy()));
    int doubleBuffered = 0;
    for (int format = 1; format <= count_; ++format) {
        SCOPED_TRACE(format);
        const PIXELFORMATDESCRIPTOR d = describe(format);
        EXPECT_EQ(d.nSize, 40);
        EXPECT_EQ(d.nVersion, 1);
        EXPECT_TRUE(d.dwFlags & PFD_DRAW_TO_WINDOW);
        EXPECT_TRUE(d.dwFlags & PFD_SUPPORT_OPENGL);
        // Double buffering and drawing with the window system exclude each other.
        EXPECT_NE(!(d.dwFlags & PFD_DOUBLEBUFFER), !(d.dwFlags & PFD_SUPPORT_GDI));
        EXPECT_FALSE(d.dwFlags & PFD_NEED_PALETTE);  // true-colour screen
        ASSERT_EQ(d.iPixelType, PFD_TYPE_RGBA);
        EXPECT_EQ(d.cColorBits, d.cRedBits + d.cGreenBits + d.cBlueBits);
        EXPECT_EQ(d.cAccumBits,
                  d.cAccumRedBits + d.cAccumGreenBits + d.cAccumBlueBits + d.cAccumAlphaBits);
        // The components lie where the screen's visual has them, apart and
        // below any alpha.
        const unsigned long red = ((1ul << d.cRedBits) - 1) << d.cRedShift;
        // The mask is rebuilt from size and shift: 8 bits at shift 8 give (256 - 1) << 8, which is
        // 0xFF00.
        const unsigned long green = ((1ul << d.cGreenBits) - 1) << d.cGreenShift;
        const unsigned long blue = ((1ul << d.cBlueBits) - 1) << d.cBlueShift;
        EXPECT_EQ(red & green, 0u);
        // Red and green are joined first, so this one check keeps blue apart from both.
        EXPECT_EQ((red | green) & blue, 0u);
        // Only a format with as many colour bits as the screen has planes can be held against the
        // default visual's masks; other sizes have a layout of their own.
        if (d.cColorBits == platform_test::ScreenDepth()) {
            EXPECT_EQ(red, screenVisual->red_mask);
            EXPECT_EQ(green, screenVisual->green_mask);
            EXPECT_EQ(blue, screenVisual->blue_mask);
        }
        // With 24 colour bits in bits 0 to 23, alpha may start at bit 24 at the lowest.
        if (d.cAlphaBits) {
            EXPECT_GE(d.cAlphaShift, d.cColorBits);
        }
        EXPECT_EQ(d.iLayerType, 0);
        EXPECT_EQ(d.bReserved, 0);
        EXPECT_EQ(d.dwLayerMask, 0u);
        EXPECT_EQ(d.dwVisibleMask, 0u);
        EXPECT_EQ(d.dwDamageMask, 0u);
        doubleBuffered += (d.dwFlags & PFD_DOUBLEBUFFER) ? 1 : 0;
    }
    // Both bounds are strict, so there is at least one double-buffered and one single-buffered
    // format. The tests that ask for either kind rely on that.
    EXPECT_GT(doubleBuffered, 0);
    EXPECT_LT(doubleBuffered, count_);
}

TEST_F(PixelFormats, PanelRequestGetsDoubleBufferedRgbaWithDepth) {
    const PIXELFORMATDESCRIPTOR d = choose(Request(kPanelFlags, 32, 32));
    // Masking three flags and comparing with one checks at once that double buffering is set and
    // that GDI and stereo are not.
    EXPECT_EQ(d.dwFlags & (PFD_DOUBLEBUFFER | PFD_SUPPORT_GDI | PFD_STEREO), PFD_DOUBLEBUFFER);
    EXPECT_EQ(d.iPixelType, PFD_TYPE_RGBA);
    // The request asks for 32 colour bits, but the record counts red, green and blue only, so 24
    // is the answer even for the best match.
    EXPECT_EQ(d.cColorBits, 24);
    EXPECT_EQ(d.cDepthBits, 32);
    // Nothing asked for, nothing given.
    EXPECT_EQ(d.cAlphaBits, 0);
    EXPECT_EQ(d.cStencilBits, 0);
    EXPECT_EQ(d.cAccumBits, 0);
    EXPECT_EQ(d.cAuxBuffers, 0);
}

TEST_F(PixelFormats, GdiRequestGetsSingleBufferedFormat) {
    const PIXELFORMATDESCRIPTOR d = choose(Request(kGdiFlags, 32, 32));
    EXPECT_TRUE(d.dwFlags & PFD_SUPPORT_GDI);
    EXPECT_FALSE(d.dwFlags & PFD_DOUBLEBUFFER);
    EXPECT_EQ(d.cDepthBits, 32);
}

TEST_F(PixelFormats, EachBufferIsChosenClosestToTheRequest) {
    // A request and the sizes the chosen format must have; what names the case in a failure
    // message.
    struct Case {
        const char* what;
        PIXELFORMATDESCRIPTOR request;
        BYTE alpha, depth, stencil, accum;
    };
    auto with = [](PIXELFORMATDESCRIPTOR d, auto change) {
        change(d);
        return d;
    };
    // The depth cases assume that 16, 24 and 32 bits are offered. A request for 20 goes up to 24,
    // and one for 64 falls back to the largest, 32. A request for 0 still gets 16 unless
    // PFD_DEPTH_DONTCARE allows none. For accumulation, 32 bits asked for give 64.
    const Case cases[] = {
        {"smaller depth buffer", Request(kPanelFlags, 24, 16), 0, 16, 0, 0},
        {"depth between two offered", Request(kPanelFlags, 24, 20), 0, 24, 0, 0},
        {"more depth than offered", Request(kPanelFlags, 24, 64), 0, 32, 0, 0},
        {"alpha", with(Request(kPanelFlags, 24, 24), [](auto& d) { d.cAlphaBits = 8; }), 8, 24, 0,
         0},
        {"stencil", with(Request(kPanelFlags, 24, 24), [](auto& d) { d.cStencilBits = 8; }), 0, 24,
         8, 0},
        {"accumulation", with(Request(kPanelFlags, 24, 24), [](auto& d) { d.cAccumBits = 32; }), 0,
         24, 0, 64},
        {"no depth when it may be left out", Request(kPanelFlags | PFD_DEPTH_DONTCARE, 24, 0), 0, 0,
         0, 0},
        {"some depth when it may not", Request(kPanelFlags, 24, 0), 0, 16, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PIXELFORMATDESCRIPTOR d = choose(c.request);
        EXPECT_TRUE(d.dwFlags & PFD_DOUBLEBUFFER);
        EXPECT_EQ(d.cAlphaBits, c.alpha);
        EXPECT_EQ(d.cDepthBits, c.depth);
        EXPECT_EQ(d.cStencilBits, c.stencil);
        EXPECT_EQ(d.cAccumBits, c.accum);
    }
}

TEST_F(PixelFormats, BufferingFollowsTheRequestUnlessItDoesNotCare) {
    // Without PFD_DOUBLEBUFFER a single buffer is preferred...
    EXPECT_FALSE(choose(Request(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL, 24, 24)).dwFlags &
                 PFD_DOUBLEBUFFER);
    // ...and with the don't-care flag either will do, even with it.
    const PIXELFORMATDESCRIPTOR any =
        choose(Request(kPanelFlags | PFD_DOUBLEBUFFER_DONTCARE, 24, 24));
    // Buffering is deliberately not checked. What matters is that a format was found, which
    // choose() has already expected.
    EXPECT_TRUE(any.dwFlags & PFD_DRAW_TO_WINDOW);
}

TEST_F(PixelFormats, RequestsThatNothingMeetsGetNoFormat) {
    const PIXELFORMATDESCRIPTOR requests[] = {
        Request(kPanelFlags, 8, 16, PFD_TYPE_COLORINDEX),  // Mesa offers no colour-index formats
        Request(kPanelFlags | PFD_DRAW_TO_BITMAP, 24, 24),
        Request(kPanelFlags | PFD_STEREO, 24, 24),
        Request(kPanelFlags | PFD_SUPPORT_GDI, 24,
                24),  // GDI and double buffering exclude each other
    };
    for (const PIXELFORMATDESCRIPTOR& request : requests) {
        SCOPED_TRACE(request.dwFlags);
        // Cleared for each request, so that the code checked below cannot be left over from an
        // earlier failure.
        SetLastError(0);
        EXPECT_EQ(ChoosePixelFormat(dc_, &request), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PIXEL_FORMAT);
    }
}

TEST_F(PixelFormats, BadArgumentsAreRefused) {
    const PIXELFORMATDESCRIPTOR request = Request(kPanelFlags);
    SetLastError(0);
    EXPECT_EQ(ChoosePixelFormat(dc_, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // This was a valid DC a moment ago, so the calls below must notice that it is no longer live,
    // not merely that it is null.
    HDC released = GetDC(0);
    ReleaseDC(0, released);
    EXPECT_EQ(ChoosePixelFormat(released, &request), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    PIXELFORMATDESCRIPTOR d{};
    EXPECT_EQ(DescribePixelFormat(released, 1, sizeof d, &d), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    // The values just outside the valid range of 1 to count_, and a negative one.
    for (int format : {0, -1, count_ + 1}) {
        SetLastError(0);
        EXPECT_EQ(DescribePixelFormat(dc_, format, sizeof d, &d), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PIXEL_FORMAT);
    }
    // With no record to fill, the count, whatever the number.
    EXPECT_EQ(DescribePixelFormat(dc_, 0, 0, nullptr), count_);
}

TEST_F(PixelFormats, DescribeWritesNoMoreThanTheRecordHolds) {
    // The buffer has room for a full record although the call is told 8 bytes, so a write beyond
    // the limit lands in the buffer and is seen.
    unsigned char bytes[sizeof(PIXELFORMATDESCRIPTOR)];
    std::memset(bytes, 0xAB, sizeof bytes);
    EXPECT_EQ(DescribePixelFormat(dc_, 1, 8, reinterpret_cast<PIXELFORMATDESCRIPTOR*>(bytes)),
              count_);
    // The low byte of nSize, which gives the size of the full record and not the 8 bytes passed
    // in.
    EXPECT_EQ(bytes[0], 40);
    // The last byte inside the limit. It held 0xAB before, so 0 shows that the copy reached it.
    EXPECT_EQ(bytes[7], 0);  // the high byte of dwFlags
    for (std::size_t i = 8; i < sizeof bytes; ++i) EXPECT_EQ(bytes[i], 0xAB) << i;
}

}  // namespace
