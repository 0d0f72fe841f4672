// The pixel format and rendering context made with the panel's window and
// released with it, on real GLX under Xvfb.
#include <gtest/gtest.h>

#include <cstring>

#include "call_recorder.h"
#include "format_request.h"
#include "panel_test_util.h"
#include "renderport_test_peer.h"

using namespace cls;
using namespace winapi;

using Peer = TRenderPortTestPeer;

namespace {

using RP = TRenderPort;
using rptest::AnyContextCurrent;
using rptest::CallRecorder;
using rptest::MessageLog;
using rptest::PanelHost;
using testsupport::Request;

// Compares every byte, so a field that no test names still has to match what Request() fills in.
// The Win32 layout of the struct has no padding bytes that could differ by chance.
bool SameBytes(const PIXELFORMATDESCRIPTOR& a, const PIXELFORMATDESCRIPTOR& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(ContextLifecycle, InitialPropertiesAskForADoubleBufferedRgbaWindowFormat) {
    // The log and the recorder are declared before the host, so they are destroyed after it and
    // are still in place while the panel is torn down.
    MessageLog log;
    CallRecorder recorder;
    PanelHost host;
    ASSERT_TRUE(host.Show());
    RP& panel = host.panel();

    ASSERT_EQ(recorder.chosen.size(), 1u);
    // 0x25 is PFD_SUPPORT_OPENGL (0x20), PFD_DRAW_TO_WINDOW (0x04) and PFD_DOUBLEBUFFER (0x01);
    // the two numbers after it are the colour and depth bits.
    EXPECT_TRUE(SameBytes(recorder.chosen[0], Request(0x25, 32, 32)));
    EXPECT_NE(Peer::WindowDC(panel), nullptr);
    EXPECT_NE(Peer::RenderContext(panel), nullptr);
    EXPECT_EQ(Peer::GLPalette(panel), nullptr);
    EXPECT_TRUE(Peer::DoubleBuffer(panel));
    // What was described is the granted format, which may differ from the request, so its
    // double-buffer flag is checked separately.
    ASSERT_EQ(recorder.described.size(), 1u);
    EXPECT_TRUE(recorder.described[0].dwFlags & PFD_DOUBLEBUFFER);
    // Without OnInit the context is never made current at creation.
    const std::vector<std::string> creation = {"GetDC", "ChoosePixelFormat", "SetPixelFormat",
                                               "DescribePixelFormat", "wglCreateContext"};
    // The whole sequence is compared, so an extra call or a changed order fails as well as a
    // missing one.
    EXPECT_EQ(recorder.calls, creation);
    EXPECT_FALSE(AnyContextCurrent());
    EXPECT_TRUE(log.texts.empty());
}

TEST(ContextLifecycle, GdiSupportAsksForASingleBufferedFormat) {
    MessageLog log;
    CallRecorder recorder;
    PanelHost host;
    RP& panel = host.panel();
    // Set before Show(), because the descriptor is built when the window is created. The three
    // flags add up to 0x04 + 0x10 + 0x20 = 0x34, with no double-buffer bit.
    panel.SetPFDFlags({RP::f_PFD_DRAW_TO_WINDOW, RP::f_PFD_SUPPORT_GDI, RP::f_PFD_SUPPORT_OPENGL});
    int paints = 0;
    panel.OnPaint = [&](TObject*) {
        ++paints;
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    ASSERT_TRUE(host.Show());
    ASSERT_EQ(recorder.chosen.size(), 1u);
    EXPECT_TRUE(SameBytes(recorder.chosen[0], Request(0x34, 32, 32)));
    EXPECT_FALSE(Peer::DoubleBuffer(panel));
    ASSERT_NE(Peer::RenderContext(panel), nullptr);
    EXPECT_FALSE(recorder.described.back().dwFlags & PFD_DOUBLEBUFFER);

    // Neither painting nor SwapBuffers swaps, and the frame shows all the same.
    panel.Repaint();
    panel.SwapBuffers();
    // No exact count, since the window system may ask for further paints besides the Repaint()
    // above.
    EXPECT_GT(paints, 0);
    EXPECT_EQ(recorder.Count("SwapBuffers"), 0);
    const rptest::Image shown = rptest::ShownPixels(panel);
    // An image without pixels would also have no wrong ones, so emptiness is ruled out before
    // counting.
    ASSERT_FALSE(shown.rgba.empty());
    EXPECT_EQ(shown.CountNot(0, 255, 0), 0);
    EXPECT_TRUE(log.texts.empty());
}

TEST(ContextLifecycle, OnPreInitRunsBeforeTheWindowAndItsChangesCount) {
    MessageLog log;
    CallRecorder recorder;
    PanelHost host;
    RP& panel = host.panel();
    // Starts at a value the handler should not store: if OnPreInit never ran, the comparison with
    // 0 after Show() would fail.
    std::size_t callsAtPreInit = 99;
    panel.OnPreInit = [&](TObject* sender) {
        EXPECT_EQ(sender, &panel);
        callsAtPreInit = recorder.calls.size();
        // No window, pixel format, device context or rendering context yet.
        EXPECT_FALSE(panel.HandleAllocated());
        EXPECT_EQ(Peer::WindowDC(panel), nullptr);
        EXPECT_EQ(Peer::RenderContext(panel), nullptr);
        // Changed inside the handler and differing from the default 32 and 32, so finding 24 and
        // 16 in the request proves that the descriptor is filled in after OnPreInit.
        panel.SetPFDNumDepthBits(16);
        panel.SetPFDNumColorBits(24);
    };
    ASSERT_TRUE(host.Show());
    EXPECT_EQ(callsAtPreInit, 0u);
    ASSERT_EQ(recorder.chosen.size(), 1u);
    EXPECT_TRUE(SameBytes(recorder.chosen[0], Request(0x25, 24, 16)));
    const TCreateParams& params = panel.WindowParams();
    // Masked to the two clipping bits, both of which must be set; other style bits are left open.
    EXPECT_EQ(params.Style & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN),
              WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    EXPECT_EQ(params.WindowClassStyle & CS_OWNDC, CS_OWNDC);
    EXPECT_TRUE(log.texts.empty());
}

TEST(ContextLifecycle, OtherPropertiesReachTheDescriptor) {
    MessageLog log;
    CallRecorder recorder;
    PanelHost host;
    RP& panel = host.panel();
    panel.SetPFDPixelType(RP::f_PFD_TYPE_COLORINDEX);
    // All ten flags together give 0x19EF, for example 0x1000 for PFD_GENERIC_ACCELERATED and 0x800
    // for PFD_SWAP_LAYER_BUFFERS. The final 1 in the expected request is PFD_TYPE_COLORINDEX.
    panel.SetPFDFlags({RP::f_PFD_DRAW_TO_WINDOW, RP::f_PFD_DRAW_TO_BITMAP, RP::f_PFD_SUPPORT_OPENGL,
                       RP::f_PFD_GENERIC_ACCELERATED, RP::f_PFD_GENERIC_FORMAT,
                       RP::f_PFD_NEED_PALETTE, RP::f_PFD_NEED_SYSTEM_PALETTE,
                       RP::f_PFD_DOUBLEBUFFER, RP::f_PFD_STEREO, RP::f_PFD_SWAP_LAYER_BUFFERS});
    // The result is not checked, as context creation is expected to fail here; the descriptor is
    // recorded before that.
    host.Show();
    ASSERT_EQ(recorder.chosen.size(), 1u);
    EXPECT_TRUE(SameBytes(recorder.chosen[0], Request(0x19EF, 32, 32, 1)));
    // No colour-index window format exists here: the panel says so and goes on.
    ASSERT_FALSE(log.texts.empty());
    EXPECT_EQ(log.texts.back(), "Open GL Context Create Failed");
    EXPECT_EQ(Peer::RenderContext(panel), nullptr);
}

// One combination of handler and font properties. A font is expected when OnInit is set and its
// own property is true, so {true, true, false} builds the 3D font alone.
struct InitCase {
    bool onInit;
    bool font3D;
    bool font2D;
};

TEST(ContextLifecycle, OnInitRunsWithTheContextCurrentAndTheEnabledFontsBuilt) {
    const InitCase cases[] = {
        {true, true, true},   {true, true, false}, {true, false, true},
        {true, false, false}, {false, true, true},  // no OnInit: no fonts, whatever the Enabled
                                                    // properties say
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "OnInit " << c.onInit << " 3D " << c.font3D << " 2D " << c.font2D);
        // Fresh for each case, so that the counts and messages of one combination do not carry
        // over into the next.
        MessageLog log;
        CallRecorder recorder;
        PanelHost host;
        RP& panel = host.panel();
        panel.SetFont3D_Enabled(c.font3D);
        panel.SetFont2D_Enabled(c.font2D);
        int inits = 0;
        bool current = false;
        bool font3D = false;
        bool font2D = false;
        // The handler is assigned conditionally because its mere presence decides whether the
        // context is made current and the fonts are built.
        if (c.onInit)
            panel.OnInit = [&](TObject* sender) {
                EXPECT_EQ(sender, &panel);
                ++inits;
                // Sampled inside the handler, since the context is no longer current once Show()
                // has returned.
                current = AnyContextCurrent();
                font3D = Peer::Font3D(panel) != nullptr;
                font2D = Peer::Font2D(panel) != nullptr;
            };
        ASSERT_TRUE(host.Show());
        EXPECT_EQ(inits, c.onInit ? 1 : 0);
        if (c.onInit) {
            EXPECT_TRUE(current);
            EXPECT_EQ(font3D, c.font3D);
            EXPECT_EQ(font2D, c.font2D);
        }
        EXPECT_EQ(Peer::Font3D(panel) != nullptr, c.onInit && c.font3D);
        EXPECT_EQ(Peer::Font2D(panel) != nullptr, c.onInit && c.font2D);
        // One activation serves both the font building and OnInit. Letting go of the context is
        // recorded under its own name, "wglMakeCurrent(null)", and so does not add to this count.
        EXPECT_EQ(recorder.Count("wglMakeCurrent"), c.onInit ? 1 : 0);
        EXPECT_FALSE(AnyContextCurrent());
        EXPECT_TRUE(log.texts.empty());
    }
}

TEST(ContextLifecycle, DestructionReleasesEverythingOnceAndShowsNothing) {
    MessageLog log;
    CallRecorder recorder;
    // Baselines rather than zero, so whatever is already alive in the process does not matter.
    const std::size_t handles = platform::LiveHandleCount();
    const std::size_t contexts = platform::LiveRenderContextCount();
    {
        PanelHost host;
        RP& panel = host.panel();
        panel.SetFont3D_Enabled(true);
        panel.SetFont2D_Enabled(true);
        // An empty handler is enough to have the fonts built.
        panel.OnInit = [](TObject*) {};
        ASSERT_TRUE(host.Show());
        ASSERT_NE(Peer::Font3D(panel), nullptr);
        EXPECT_EQ(platform::LiveRenderContextCount(), contexts + 1);

        // Drops the calls made during creation, so the list below holds the release alone.
        recorder.Clear();
        panel.DestroyGLContext();
        // The fonts' lists are deleted with the panel's own context current.
        const std::vector<std::string> release = {"wglMakeCurrent", "wglMakeCurrent(null)",
                                                  "wglDeleteContext", "ReleaseDC"};
        // Both fonts go within a single activation. The context is let go before it is deleted,
        // and the device context is released last because the rendering context was made on it.
        EXPECT_EQ(recorder.calls, release);
        EXPECT_EQ(Peer::Font3D(panel), nullptr);
        EXPECT_EQ(Peer::Font2D(panel), nullptr);
        EXPECT_EQ(Peer::RenderContext(panel), nullptr);
        EXPECT_EQ(Peer::WindowDC(panel), nullptr);
        EXPECT_EQ(platform::LiveRenderContextCount(), contexts);

        // A second call frees nothing, releases nothing and shows nothing.
        recorder.Clear();
        panel.DestroyGLContext();
        EXPECT_TRUE(recorder.calls.empty());
    }
    // With the panel gone, its font descriptions' handles are gone too.
    EXPECT_EQ(platform::LiveHandleCount(), handles);
    EXPECT_EQ(platform::LiveRenderContextCount(), contexts);
    EXPECT_TRUE(log.texts.empty());
}

TEST(ContextLifecycle, PropertiesTakeEffectAtTheNextWindowCreation) {
    MessageLog log;
    CallRecorder recorder;
    PanelHost host;
    RP& panel = host.panel();
    int inits = 0;
    panel.OnInit = [&](TObject*) { ++inits; };
    ASSERT_TRUE(host.Show());
    const HGLRC first = Peer::RenderContext(panel);
    // Already includes this panel's context, so an equal count after the reparenting means that
    // the old one was deleted and one new one made.
    const std::size_t contexts = platform::LiveRenderContextCount();

    // Changed while the window exists: nothing is rebuilt.
    panel.SetPFDNumDepthBits(16);
    panel.SetPFDFlags({RP::f_PFD_DRAW_TO_WINDOW, RP::f_PFD_SUPPORT_GDI, RP::f_PFD_SUPPORT_OPENGL});
    panel.Repaint();
    EXPECT_EQ(recorder.chosen.size(), 1u);
    EXPECT_EQ(Peer::RenderContext(panel), first);
    // Reflects the format the window was created with, not the flags just set.
    EXPECT_TRUE(Peer::DoubleBuffer(panel));

    // The toolkit makes a new native window on reparenting: a fresh format
    // and context from the values of that moment.
    QWidget other;
    other.resize(rptest::kPanelWidth, rptest::kPanelHeight);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    panel.setParent(&other);
    // Qt hides a widget when its parent changes, so it has to be shown again to appear in the new
    // window.
    panel.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(inits, 2);
    ASSERT_EQ(recorder.chosen.size(), 2u);
    // Both changes made earlier arrive together: 0x34 from the flags and 16 depth bits, with the
    // colour bits still at 32.
    EXPECT_TRUE(SameBytes(recorder.chosen[1], Request(0x34, 32, 16)));
    EXPECT_NE(Peer::RenderContext(panel), nullptr);
    EXPECT_FALSE(Peer::DoubleBuffer(panel));
    EXPECT_EQ(platform::LiveRenderContextCount(), contexts);
    // A QWidget deletes its children, and `other` is destroyed before the host. Without moving
    // back, the panel would be deleted along with `other`.
    panel.setParent(&host.window());
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.texts.empty());
}

TEST(ContextLifecycle, AHundredPanelsLeaveNoHandleAndNoContextBehind) {
    MessageLog log;
    const std::size_t handles = platform::LiveHandleCount();
    const std::size_t contexts = platform::LiveRenderContextCount();
    for (int i = 0; i < 100; ++i) {
        PanelHost host(64, 48);
        RP& panel = host.panel();
        // Every fifth builds the default fonts too.
        const bool fonts = i % 5 == 0;
        panel.SetFont3D_Enabled(fonts);
        panel.SetFont2D_Enabled(fonts);
        panel.OnInit = [](TObject*) {};
        panel.OnPaint = [](TObject*) { glClear(GL_COLOR_BUFFER_BIT); };
        ASSERT_TRUE(host.Show()) << i;
        ASSERT_NE(Peer::RenderContext(panel), nullptr) << i;
        panel.Repaint();
        host.Destroy();
        // Lets events still pending from the destroyed window run before the next panel is made.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(platform::LiveHandleCount(), handles);
    EXPECT_EQ(platform::LiveRenderContextCount(), contexts);
    EXPECT_FALSE(AnyContextCurrent());
    EXPECT_TRUE(log.texts.empty());
}

// Every context numbers its lists from 1, so panels with the default fonts
// all hold lists 1..192. Destroying one leaves the others' lists and what is
// current as they were.
TEST(ContextLifecycle, DestroyingAPanelLeavesOtherPanelsListsAndCurrencyAlone) {
    // Whose context is current when the third panel is destroyed: that of a surviving panel, none,
    // or that of the panel itself.
    enum class Current { Other, None, Destroyed };
    for (const Current current : {Current::Other, Current::None, Current::Destroyed}) {
        SCOPED_TRACE(static_cast<int>(current));
        MessageLog log;
        PanelHost a, b, c;
        for (PanelHost* host : {&a, &b, &c}) {
            host->panel().SetFont3D_Enabled(true);
            host->panel().SetFont2D_Enabled(true);
            host->panel().OnInit = [](TObject*) {};
            ASSERT_TRUE(host->Show());
        }
        RP& other = b.panel();
        ASSERT_NE(Peer::Font3D(other), nullptr);
        ASSERT_NE(Peer::Font2D(other), nullptr);
        // The precondition for the test: with equal list numbers, deleting c's lists in the wrong
        // context would hit live lists of another panel.
        ASSERT_EQ(Peer::Font2D(c.panel())->ListBase, Peer::Font2D(other)->ListBase);

        if (current == Current::Other) other.MakeRenderPortCurrent();
        if (current == Current::Destroyed) c.panel().MakeRenderPortCurrent();
        // Deleting the fonts needs c's own context current for a while, so in the Other case b's
        // context has to be put back afterwards.
        c.Destroy();

        if (current == Current::Other) {
            EXPECT_EQ(wglGetCurrentContext(), Peer::RenderContext(other));
            EXPECT_TRUE(AnyContextCurrent());
        } else {
            EXPECT_EQ(wglGetCurrentContext(), nullptr);
            EXPECT_FALSE(AnyContextCurrent());
            // glIsList() asks the current context, so b's must be current before the loop; in the
            // Other case it still is.
            other.MakeRenderPortCurrent();
        }
        // Walks both fonts' ranges, from the base up to but not including base + count; a base of
        // 1 with 96 glyphs would cover lists 1 to 96.
        for (const auto& [base, count] :
             {std::pair{Peer::Font3D(other)->ListBase, Peer::Font3D(other)->NumGlyphs},
              std::pair{Peer::Font2D(other)->ListBase, Peer::Font2D(other)->NumGlyphs}})
            for (GLuint list = base; list < base + static_cast<GLuint>(count); ++list)
                ASSERT_TRUE(glIsList(list)) << list;
        other.MakeRenderPortNotCurrent();
        // The third panel's lists are untouched too.
        a.panel().MakeRenderPortCurrent();
        // A single list from the 2D font's range stands for the rest here; b's lists were checked
        // one by one.
        EXPECT_TRUE(glIsList(Peer::Font2D(a.panel())->ListBase + 95));
        a.panel().MakeRenderPortNotCurrent();
        EXPECT_TRUE(log.texts.empty());
    }
}

}  // namespace
