// The panel object without a window: initial values, the flag normalisation,
// the mirrored codes, the owned fonts and the floating-point masking.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <memory>

#include "renderport/RenderPort.h"
#include "renderport_test_peer.h"

using namespace cls;

using Peer = TRenderPortTestPeer;

namespace {

using RP = TRenderPort;
using Flags = RP::TPFDFlagSet;

// Checks a panel that has no window: what the constructor sets, what each setter stores, and which
// values are derived from others. Public getters show the properties, while Peer reads the
// internal codes, fonts and handles. Tests build their own panels, so no panel state passes from
// one to another. The last test, for x86 processors, changes the floating-point control registers
// of the running thread and has to put them back before it ends.
const Flags kInitialFlags{RP::f_PFD_DRAW_TO_WINDOW, RP::f_PFD_SUPPORT_OPENGL,
                          RP::f_PFD_DOUBLEBUFFER};

TEST(PanelProperties, ConstructorSetsTheInitialValues) {
    RP panel(nullptr);
    EXPECT_EQ(panel.PFDFlags(), kInitialFlags);
    // Bits 0, 3 and 8: 1 + 8 + 256 = 265.
    EXPECT_EQ(panel.PFDFlags().Bits(), 0x109);
    EXPECT_EQ(panel.PixelType(), RP::f_PFD_TYPE_RGBA);
    EXPECT_EQ(Peer::PixelTypeCode(panel), 0);
    EXPECT_EQ(panel.cColorBits(), 32);
    EXPECT_EQ(panel.cDepthBits(), 32);
    EXPECT_EQ(panel.GLSwapBuffers(), RP::Auto);
    EXPECT_EQ(panel.PrintScale(), RP::pglProportional);
    EXPECT_EQ(panel.PixelsPerInch(), 96);

    EXPECT_FALSE(panel.Font3D_Enabled());
    EXPECT_EQ(panel.Font3D_FirstGylph(), 32);
    EXPECT_EQ(panel.Font3D_NumGylph(), 96);
    EXPECT_EQ(panel.Font3D_MaxDeviation(), 0.0f);
    EXPECT_EQ(panel.Font3D_Extrustion(), 0.1f);
    EXPECT_EQ(panel.Font3D_Format(), RP::f_WGL_FONT_POLYGONS);
    EXPECT_EQ(Peer::WGLFontFormat(panel), 1);
    EXPECT_EQ(Peer::Font3D(panel), nullptr);
    EXPECT_FALSE(panel.Font2D_Enabled());
    EXPECT_EQ(panel.Font2D_FirstGylph(), 32);
    EXPECT_EQ(panel.Font2D_NumGylph(), 96);
    EXPECT_EQ(Peer::Font2D(panel), nullptr);

    for (TFont* font : {panel.Font3D_Type(), panel.Font2D_Type()}) {
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->Name(), "Arial");
        EXPECT_EQ(font->Height(), -9);
        EXPECT_EQ(font->Style(), TFontStyles{fsBold});
        EXPECT_EQ(font->Charset(), 0);
    }
    // Two separate objects with equal contents, so a change to one font cannot show in the other.
    EXPECT_NE(panel.Font3D_Type(), panel.Font2D_Type());

    EXPECT_EQ(Peer::WindowDC(panel), nullptr);
    EXPECT_EQ(Peer::RenderContext(panel), nullptr);
    EXPECT_EQ(Peer::GLPalette(panel), nullptr);
    // The flag set already asks for double buffering, but this state stays false while there is no
    // window.
    EXPECT_FALSE(Peer::DoubleBuffer(panel));
    EXPECT_FALSE(panel.HandleAllocated());
}

// One step of the switch: the set a panel holds, the set then requested, and the set it must hold
// afterwards.
struct NormalisationCase {
    const char* name;
    Flags stored;
    Flags requested;
    Flags expected;
};

// A request with exactly one of GDI and double buffering is stored as it is. With both or neither,
// the side that was off before wins, so the outcome depends on the stored set: asking for both
// gives GDI from the initial set, but double buffering from {GDI}. Either way exactly one of the
// two ends up on.
TEST(PanelProperties, SetPFDFlagsTreatsGdiAndDoubleBufferAsASwitch) {
    const Flags gdi{RP::f_PFD_SUPPORT_GDI};
    const Flags doubleBuffer{RP::f_PFD_DOUBLEBUFFER};
    const Flags both{RP::f_PFD_SUPPORT_GDI, RP::f_PFD_DOUBLEBUFFER};
    const Flags others{RP::f_PFD_DRAW_TO_WINDOW, RP::f_PFD_STEREO, RP::f_PFD_SWAP_LAYER_BUFFERS,
                       RP::f_PFD_NEED_PALETTE};
    // Takes the set by value, so `others` stays unchanged and can serve several cases.
    auto with = [](Flags set, std::initializer_list<RP::TPFDFlags> members) {
        for (auto m : members) set << m;
        return set;
    };
    const NormalisationCase cases[] = {
        {"empty from initial gives GDI", kInitialFlags, Flags{}, gdi},
        {"both from initial: GDI was off, so GDI wins", kInitialFlags, both, gdi},
        {"both from GDI: double buffer was off, so it wins", gdi, both, doubleBuffer},
        {"empty from GDI gives double buffer", gdi, Flags{}, doubleBuffer},
        {"initial set kept from GDI", gdi, kInitialFlags, kInitialFlags},
        {"initial set kept from initial", kInitialFlags, kInitialFlags, kInitialFlags},
        {"one side alone stored as is", doubleBuffer, gdi, gdi},
        {"other members pass through when GDI is added", kInitialFlags, others,
         with(others, {RP::f_PFD_SUPPORT_GDI})},
        {"other members pass through when a side is removed", gdi,
         with(others, {RP::f_PFD_SUPPORT_GDI, RP::f_PFD_DOUBLEBUFFER}),
         with(others, {RP::f_PFD_DOUBLEBUFFER})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new panel for each case, because the result depends on what was stored before.
        RP panel(nullptr);
        // Reach the stored set through the setter itself: from the initial
        // set, {GDI} alone is stored unchanged.
        panel.SetPFDFlags(c.stored);
        // The expected result holds only for this starting set, so the case stops here if it was
        // not reached.
        ASSERT_EQ(panel.PFDFlags(), c.stored);
        panel.SetPFDFlags(c.requested);
        EXPECT_EQ(panel.PFDFlags().Bits(), c.expected.Bits());
    }
}

TEST(PanelProperties, FlagBitsBeyondTheElevenMembersAreDropped) {
    RP panel(nullptr);
    // Sixteen bits are offered for eleven members; 0x07FF covers bits 0 to 10.
    panel.setProperty("PFDFlags", 0xFFFF);
    EXPECT_EQ(panel.PFDFlags().Bits() & ~0x07FF, 0);
    // All members requested, GDI was off: double buffering gives way.
    EXPECT_TRUE(panel.PFDFlags().Contains(RP::f_PFD_SUPPORT_GDI));
    EXPECT_FALSE(panel.PFDFlags().Contains(RP::f_PFD_DOUBLEBUFFER));
}

TEST(PanelProperties, MirroredCodesFollowTheirProperties) {
    RP panel(nullptr);
    panel.SetPFDPixelType(RP::f_PFD_TYPE_COLORINDEX);
    EXPECT_EQ(panel.PixelType(), RP::f_PFD_TYPE_COLORINDEX);
    // The codes are the Win32 values: PFD_TYPE_RGBA is 0 and PFD_TYPE_COLORINDEX is 1.
    EXPECT_EQ(Peer::PixelTypeCode(panel), 1);
    panel.SetPFDPixelType(RP::f_PFD_TYPE_RGBA);
    EXPECT_EQ(Peer::PixelTypeCode(panel), 0);
    // A value outside the members is stored, and counts as not RGBA.
    panel.SetPFDPixelType(static_cast<RP::TPFDPixelTypes>(200));
    EXPECT_EQ(static_cast<int>(panel.PixelType()), 200);
    EXPECT_EQ(Peer::PixelTypeCode(panel), 1);

    panel.SetFont3DFormat(RP::f_WGL_FONT_LINES);
    EXPECT_EQ(panel.Font3D_Format(), RP::f_WGL_FONT_LINES);
    // WGL_FONT_LINES is 0 and WGL_FONT_POLYGONS is 1. A value outside the members, such as the 255
    // below, gets the code of polygons.
    EXPECT_EQ(Peer::WGLFontFormat(panel), 0);
    panel.SetFont3DFormat(RP::f_WGL_FONT_POLYGONS);
    EXPECT_EQ(Peer::WGLFontFormat(panel), 1);
    panel.SetFont3DFormat(static_cast<RP::TFont3DFormat>(255));
    EXPECT_EQ(static_cast<int>(panel.Font3D_Format()), 255);
    EXPECT_EQ(Peer::WGLFontFormat(panel), 1);
}

TEST(PanelProperties, PlainSettersStoreEveryValue) {
    RP panel(nullptr);
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would not
    // end. The two values in a pass always differ, so setters that wrote each other's field would
    // be noticed.
    for (int bits = 0; bits <= 255; ++bits) {
        panel.SetPFDNumColorBits(static_cast<std::uint8_t>(bits));
        panel.SetPFDNumDepthBits(static_cast<std::uint8_t>(255 - bits));
        ASSERT_EQ(panel.cColorBits(), bits);
        ASSERT_EQ(panel.cDepthBits(), 255 - bits);
    }
    // A negative resolution is kept here; it is replaced by 96 when the panel is printed.
    panel.SetOpenGLPixelsPerInch(-5);
    EXPECT_EQ(panel.PixelsPerInch(), -5);
    panel.SetOpenGLPrintScale(RP::pglNone);
    EXPECT_EQ(panel.PrintScale(), RP::pglNone);
    panel.SetOpenGLPrintScale(static_cast<RP::TOpenGLPrintScale>(9));
    EXPECT_EQ(static_cast<int>(panel.PrintScale()), 9);
}

TEST(PanelProperties, FontSettersCopyIntoThePanelsOwnFonts) {
    RP panel(nullptr);
    TFont* own3D = panel.Font3D_Type();
    TFont* own2D = panel.Font2D_Type();
    {
        // Lives only in this block, so the checks after it would expose a panel that kept a
        // pointer to it.
        TFont source;
        source.SetName("Brush Script MT");
        source.SetHeight(-13);
        source.SetStyle(TFontStyles{fsItalic});
        source.SetCharset(2);
        source.SetColor(clRed);
        panel.SetFont3DType(&source);
        // Despite its general name, SetFont sets the 2D font.
        panel.SetFont(&source);
        EXPECT_EQ(panel.Font3D_Type(), own3D);
        EXPECT_EQ(panel.Font2D_Type(), own2D);
        EXPECT_TRUE(own3D->SameAs(source));
        EXPECT_TRUE(own2D->SameAs(source));

        // Later changes of the source do not reach the panel.
        source.SetName("Courier");
        source.SetHeight(-30);
        EXPECT_EQ(own3D->Name(), "Brush Script MT");
        EXPECT_EQ(own2D->Height(), -13);
    }
    // The source is gone; the panel's fonts live on unchanged.
    EXPECT_EQ(own3D->Style(), TFontStyles{fsItalic});
    EXPECT_EQ(own2D->Color(), clRed);
}

TEST(PanelProperties, FontPropertiesAsQFontKeepTheObjectsIdentity) {
    RP panel(nullptr);
    TFont* own = panel.Font3D_Type();
    QFont font("Bodoni Bd BT");
    font.setPixelSize(13);
    font.setBold(false);
    font.setItalic(true);
    panel.setProperty("Font3D_Type", font);
    EXPECT_EQ(panel.Font3D_Type(), own);
    EXPECT_EQ(own->Name(), "Bodoni Bd BT");
    EXPECT_EQ(own->Height(), -13);
    EXPECT_EQ(own->Style(), TFontStyles{fsItalic});
    EXPECT_EQ(own->Charset(), 0);
    const QFont back = panel.property("Font3D_Type").value<QFont>();
    EXPECT_EQ(back.family(), "Bodoni Bd BT");
    // 13 * 72 / 96 = 9.75. The font was given in pixels but is read back in points.
    EXPECT_EQ(back.pointSizeF(), 9.75);  // 13 pixels at 96 pixels per inch
    // The other font is untouched.
    EXPECT_EQ(panel.Font2D_Type()->Name(), "Arial");
}

#if defined(__x86_64__) || defined(__i386__)
// In the x87 control word a set bit among the low six masks an exception; bits 8 and 9 choose the
// precision.
std::uint16_t X87ControlWord() {
    std::uint16_t cw = 0;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}
void SetX87ControlWord(std::uint16_t cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }
// MXCSR holds the SSE exception masks in bits 7 to 12 (0x1F80). Its low six bits are sticky flags
// that record exceptions which have occurred.
std::uint32_t Mxcsr() {
    std::uint32_t csr = 0;
    __asm__ volatile("stmxcsr %0" : "=m"(csr));
    return csr;
}
void SetMxcsr(std::uint32_t csr) { __asm__ volatile("ldmxcsr %0" : : "m"(csr)); }

TEST(PanelProperties, ConstructionMasksFloatingPointExceptions) {
    // Both registers are saved first, as they belong to the thread and would otherwise affect the
    // tests that follow.
    const std::uint16_t savedCw = X87ControlWord();
    const std::uint32_t savedCsr = Mxcsr();
    // Unmask the zero-divide and denormal traps (the others would fire inside
    // ordinary toolkit code), and set other bits that must survive: x87
    // double precision, SSE flush-to-zero.
    SetX87ControlWord(static_cast<std::uint16_t>((savedCw & ~0x0306) | 0x0200));
    // Clearing bits 8 and 9 unmasks the denormal and zero-divide traps, and 0x8000 turns on
    // flush-to-zero. On the x87 side, 0x0306 covers the same two masks (bits 1 and 2) and the
    // precision field, which is then set to 0x0200.
    SetMxcsr((savedCsr & ~0x0300u) | 0x8000u);
    // Read back rather than computed, so the later comparison starts from what the processor
    // really holds.
    const std::uint16_t cwBefore = X87ControlWord();
    const std::uint32_t csrBefore = Mxcsr();

    auto panel = std::make_unique<RP>(nullptr);
    const std::uint16_t cwAfter = X87ControlWord();
    const std::uint32_t csrAfter = Mxcsr();
    const bool masked = (cwAfter & 0x3F) == 0x3F && (csrAfter & 0x1F80) == 0x1F80;
    // The registers are restored before the message is built, because FAIL returns at once and the
    // formatting would otherwise run with traps enabled.
    if (!masked) {
        SetX87ControlWord(savedCw);
        SetMxcsr(savedCsr);
        FAIL() << "exceptions left unmasked: cw " << std::hex << cwAfter << " mxcsr " << csrAfter;
    }
    // Only the mask bits change.
    EXPECT_EQ(cwAfter & ~0x3F, cwBefore & ~0x3F);
    // The sticky flags are left out of the comparison: ordinary arithmetic during construction may
    // set them.
    EXPECT_EQ(csrAfter & ~0x1F80u & ~0x3Fu, csrBefore & ~0x1F80u & ~0x3Fu);

    // Volatile keeps the compiler from working out the quotient itself; the division has to reach
    // the processor. A masked zero-divide yields infinity, an unmasked one would end the process
    // with a signal.
    volatile double one = 1.0;
    volatile double zero = 0.0;
    const double quotient = one / zero;
    volatile long double wideOne = 1.0L;
    volatile long double wideZero = 0.0L;
    const long double wideQuotient = wideOne / wideZero;  // on the x87 unit
    SetX87ControlWord(savedCw);
    SetMxcsr(savedCsr);
    // Loading the saved words does not clear the x87 status flags, which still record the division
    // by zero.
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_TRUE(std::isinf(quotient));
    EXPECT_TRUE(std::isinf(wideQuotient));
}
#endif

}  // namespace
