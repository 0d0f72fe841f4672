// Painting through OnPaint, resizing through OnResize, context currency,
// buffer swaps, the background and list sharing, with pixels read back.
#include <gtest/gtest.h>

#include <cstring>

#include "call_recorder.h"
#include "panel_test_util.h"
#include "renderport_test_peer.h"

using namespace cls;
using namespace winapi;

using Peer = TRenderPortTestPeer;

namespace {

using RP = TRenderPort;
using rptest::AnyContextCurrent;
using rptest::CallRecorder;
using rptest::Image;
using rptest::MessageLog;
using rptest::PanelHost;

// Needs a current context. The clear colour stays set in that context afterwards. A component c
// reads back as c * 255, so 0.2 gives 51 and 0.4 gives 102.
void ClearTo(float r, float g, float b) {
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

TEST(Painting, AFrameClearedInOnPaintIsShown) {
    // Declared before the host and so destroyed after it: the panel goes away while its messages
    // are still collected.
    MessageLog log;
    CallRecorder recorder;
    PanelHost host;
    RP& panel = host.panel();
    Image backBuffer;
    bool current = false;
    panel.OnPaint = [&](TObject* sender) {
        EXPECT_EQ(sender, &panel);
        current = AnyContextCurrent();
        ClearTo(0.2f, 0.4f, 0.6f);
        // Read inside the handler, because the swap that follows OnPaint leaves the contents of
        // the back buffer undefined.
        backBuffer = rptest::BackBufferPixels(panel.Width(), panel.Height());
    };
    ASSERT_TRUE(host.Show());
    // Drops the calls recorded while the window was shown, so the list below is that of a single
    // Repaint.
    recorder.Clear();
    panel.Repaint();
    EXPECT_TRUE(current);
    // The swap comes while the panel's context is still current, and the context is released last.
    const std::vector<std::string> paint = {"wglMakeCurrent", "SwapBuffers",
                                            "wglMakeCurrent(null)"};
    EXPECT_EQ(recorder.calls, paint);
    EXPECT_FALSE(AnyContextCurrent());
    EXPECT_EQ(backBuffer.CountNot(51, 102, 153), 0);
    const Image shown = rptest::ShownPixels(panel);
    // A failed read leaves rgba empty but keeps width and height, and CountNot loops over those.
    // Without this check it would index into an empty vector.
    ASSERT_FALSE(shown.rgba.empty());
    EXPECT_EQ(shown.CountNot(51, 102, 153), 0);
    EXPECT_TRUE(log.texts.empty());
}

TEST(Painting, ManualSwappingLeavesTheSwapToTheOwner) {
    MessageLog log;
    CallRecorder recorder;
    PanelHost host;
    RP& panel = host.panel();
    panel.SetGLSwapBuffers(RP::Manual);
    // Captured by reference, so changing it between repaints changes the frame: 1 gives magenta
    // (255, 0, 255), 0 gives blue (0, 0, 255).
    float red = 1;
    panel.OnPaint = [&](TObject*) { ClearTo(red, 0, 1); };
    ASSERT_TRUE(host.Show());
    panel.Repaint();
    panel.SwapBuffers();  // the first frame, magenta
    ASSERT_EQ(rptest::ShownPixels(panel).CountNot(255, 0, 255), 0);

    red = 0;  // the next frame is blue, but not shown until swapped
    recorder.Clear();
    panel.Repaint();
    EXPECT_EQ(recorder.Count("SwapBuffers"), 0);
    // The blue frame is in the back buffer by now, while the window still has the magenta one from
    // the manual swap.
    EXPECT_EQ(rptest::ShownPixels(panel).CountNot(255, 0, 255), 0);

    // SwapBuffers needs no current context.
    ASSERT_FALSE(AnyContextCurrent());
    panel.SwapBuffers();
    // Counted since the Clear before the last Repaint, so the one swap is the call just made by
    // hand.
    EXPECT_EQ(recorder.Count("SwapBuffers"), 1);
    EXPECT_EQ(rptest::ShownPixels(panel).CountNot(0, 0, 255), 0);
    EXPECT_TRUE(log.texts.empty());
}

TEST(Painting, WithoutOnPaintNothingIsDrawnOrMadeCurrent) {
    MessageLog log;
    CallRecorder recorder;
    PanelHost host;
    RP& panel = host.panel();
    ASSERT_TRUE(host.Show());
    recorder.Clear();
    panel.Repaint();
    // With no handler the bracket is skipped altogether: no context is made current and no buffers
    // are swapped, so what the window shows is left alone.
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_TRUE(log.texts.empty());
}

TEST(Painting, NoContextStaysCurrentAfterAnyBracket) {
    MessageLog log;
    PanelHost host;
    PanelHost other(64, 48);
    ASSERT_TRUE(other.Show());
    RP& panel = host.panel();
    std::vector<bool> currentInside;
    auto leaveOtherCurrent = [&](TObject*) {
        // Recorded before the switch below. Taken after it, the value would be true because of the
        // other panel's context and say nothing about this one's.
        currentInside.push_back(AnyContextCurrent());
        other.panel().MakeRenderPortCurrent();  // the owner switches contexts inside
    };
    panel.OnInit = leaveOtherCurrent;
    panel.OnPaint = leaveOtherCurrent;
    panel.OnResize = leaveOtherCurrent;
    // Showing runs the handlers with the other panel's context left current on return. Releasing
    // must therefore clear whatever is current, not just the panel's own context.
    ASSERT_TRUE(host.Show());
    EXPECT_FALSE(AnyContextCurrent());
    panel.Repaint();
    EXPECT_FALSE(AnyContextCurrent());
    // The host has no layout, so resizing the window does not resize the panel. Both are resized
    // by hand, and processEvents delivers what is still queued.
    host.window().resize(200, 150);
    panel.resize(200, 150);
    QCoreApplication::processEvents();
    EXPECT_FALSE(AnyContextCurrent());
    panel.MakeRenderPortCurrent();
    EXPECT_TRUE(AnyContextCurrent());
    panel.MakeRenderPortNotCurrent();
    EXPECT_FALSE(AnyContextCurrent());
    // Keeps the loop below from passing on an empty or nearly empty record. Three stands for one
    // call each of OnInit, OnPaint and OnResize.
    ASSERT_GE(currentInside.size(), 3u);
    for (bool current : currentInside) EXPECT_TRUE(current);
    EXPECT_TRUE(log.texts.empty());
}

TEST(Painting, ResizeCallsOnResizeWithTheContextAndTheSurfaceFollows) {
    MessageLog log;
    PanelHost host;
    RP& panel = host.panel();
    std::vector<std::pair<int, int>> viewports;
    panel.OnResize = [&](TObject*) {
        EXPECT_TRUE(AnyContextCurrent());
        viewports.emplace_back(panel.Width(), panel.Height());
        // Width and Height are in logical units while glViewport takes device pixels, hence the
        // separate device sizes.
        glViewport(0, 0, panel.DeviceWidth(), panel.DeviceHeight());
    };
    panel.OnPaint = [](TObject*) { ClearTo(1, 1, 0); };
    ASSERT_TRUE(host.Show());
    // Showing the window may already have called OnResize; those sizes are dropped so that the
    // check below sees the new one.
    viewports.clear();
    host.window().resize(150, 100);
    panel.resize(150, 100);
    QCoreApplication::processEvents();
    ASSERT_FALSE(viewports.empty());
    // The last entry is compared because one resize may be reported more than once, with
    // intermediate sizes.
    EXPECT_EQ(viewports.back(), std::make_pair(150, 100));
    panel.Repaint();
    const Image shown = rptest::ShownPixels(panel);
    // The surface covers the panel in device pixels.
    ASSERT_EQ(shown.width, qRound(150 * panel.DevicePixelRatio()));
    ASSERT_FALSE(shown.rgba.empty());
    // glClear ignores the viewport, so an all-yellow image shows that the surface itself has the
    // new size, whatever OnResize set.
    EXPECT_EQ(shown.CountNot(255, 255, 0), 0);
    EXPECT_TRUE(log.texts.empty());
}

TEST(Painting, TheBackgroundIsNeverErasedAtRunTime) {
    PanelHost host;
    ASSERT_TRUE(host.Show());
    // Send's third argument is the result preset in the message. Starting from 0 and from 7 and
    // getting 1 both times shows that the handler sets the result itself.
    EXPECT_EQ(host.panel().Send(WM_ERASEBKGND, 0, 0), 1);
    EXPECT_EQ(host.panel().Send(WM_ERASEBKGND, 0, 7), 1);
}

// A list in `panel`'s context that sets the clear colour to red.
GLuint MakeRedClearList(TRenderPort& panel) {
    panel.MakeRenderPortCurrent();
    const GLuint list = glGenLists(1);
    // GL_COMPILE stores the commands without running them, so the clear colour of the panel's own
    // context does not change here.
    glNewList(list, GL_COMPILE);
    glClearColor(1, 0, 0, 1);
    glEndList();
    panel.MakeRenderPortNotCurrent();
    return list;
}

// Paints `panel` calling `list`, which sets the clear colour to red, and
// checks that the whole frame shown is red: the list is one of the panel's.
void ExpectPaintsWithList(TRenderPort& panel, GLuint list) {
    // The list number is captured by value because the handler stays on the panel after this
    // function returns.
    panel.OnPaint = [list](TObject*) {
        // Black first, so red can come only from the list. OpenGL ignores a call to a list that
        // does not exist, and the frame would then stay black and fail the check.
        glClearColor(0, 0, 0, 1);
        glCallList(list);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    panel.Repaint();
    const Image shown = rptest::ShownPixels(panel);
    ASSERT_FALSE(shown.rgba.empty());
    EXPECT_EQ(shown.CountNot(255, 0, 0), 0);
}

TEST(Painting, SharedListsServeTheOtherPanel) {
    MessageLog log;
    PanelHost source(64, 48);
    PanelHost target(64, 48);
    ASSERT_TRUE(source.Show());
    ASSERT_TRUE(target.Show());
    const GLuint list = MakeRedClearList(source.panel());

    // The target's context has no lists of its own yet.
    ASSERT_TRUE(source.panel().PanelShareLists(&target.panel()));
    ExpectPaintsWithList(target.panel(), list);

    // A null target and a target without a context are both refused with false, and neither
    // refusal shows a message.
    EXPECT_FALSE(source.panel().PanelShareLists(nullptr));
    RP idle(nullptr);  // no context at all
    EXPECT_FALSE(source.panel().PanelShareLists(&idle));
    EXPECT_TRUE(log.texts.empty());
}

// Asked for in OnPreInit, the new context shares the source's lists from the
// start, its default fonts built among the shared names; a source without
// context leaves it unshared, numbering its lists from 1, with no message.
TEST(Painting, AContextAskedToShareOnCreateSharesFromTheStart) {
    MessageLog log;
    PanelHost source(64, 48);
    ASSERT_TRUE(source.Show());
    const GLuint list = MakeRedClearList(source.panel());

    for (const bool sourceHasContext : {true, false}) {
        SCOPED_TRACE(sourceHasContext ? "source with context" : "source without context");
        RP idle(nullptr);
        PanelHost target(64, 48);
        // The source is reached by reference in both rounds: the shown panel with a context first,
        // then the idle one without.
        TRenderPort& asked = sourceHasContext ? static_cast<TRenderPort&>(source.panel()) : idle;
        target.panel().SetFont3D_Enabled(true);
        target.panel().SetFont2D_Enabled(true);
        // Must be set before Show, which creates the context; sharing is asked for from within
        // that creation.
        target.panel().OnPreInit = [&](TObject*) { target.panel().ShareListsOnCreate(&asked); };
        GLuint firstFree = 0;
        bool sourceListThere = false;
        target.panel().OnInit = [&](TObject*) {
            // Checked below only in the shared round. In an unshared context a font's list may
            // have the same number, so true would prove nothing there.
            sourceListThere = glIsList(list) == GL_TRUE;
            // Finds the next free name by taking one list and giving it back. The default fonts
            // are built before OnInit, so unshared blocks of 100 and 50 glyphs, for example, would
            // give 1 + 100 + 50 = 151.
            firstFree = glGenLists(1);
            glDeleteLists(firstFree, 1);
        };
        ASSERT_TRUE(target.Show());
        ASSERT_NE(Peer::Font3D(target.panel()), nullptr);
        ASSERT_NE(Peer::Font2D(target.panel()), nullptr);
        if (sourceHasContext) {
            EXPECT_TRUE(sourceListThere);
            // The source's list already holds its name in the shared space, so the font block has
            // to start above it.
            EXPECT_GT(Peer::Font3D(target.panel())->ListBase, list);
            ExpectPaintsWithList(target.panel(), list);
        } else {
            EXPECT_EQ(Peer::Font3D(target.panel())->ListBase, 1u);
            EXPECT_EQ(firstFree, static_cast<GLuint>(1 + Peer::Font3D(target.panel())->NumGlyphs +
                                                     Peer::Font2D(target.panel())->NumGlyphs));
        }
        EXPECT_FALSE(AnyContextCurrent());
    }
    EXPECT_TRUE(log.texts.empty());
}

// Whether every list of the block from `Base` on is a list in the panel's context.
bool ListsThere(TRenderPort& Panel, GLuint Base, std::int32_t Count) {
    Panel.MakeRenderPortCurrent();
    // The result is gathered rather than returned from the loop, so the context is released on
    // both outcomes. False means at least one list is missing, not that the whole block is gone. A
    // count of 0 gives true.
    bool there = true;
    for (GLuint list = Base; list < Base + static_cast<GLuint>(Count); ++list)
        there = there && glIsList(list) == GL_TRUE;
    Panel.MakeRenderPortNotCurrent();
    return there;
}

// Panels made sharing lists with the same default font properties use one
// set of glyph lists, each with a record of its own; lists stay while any
// panel uses them.
TEST(Painting, PanelsSharingListsHoldOneCopyOfTheSameDefaultFonts) {
    MessageLog log;
    const auto prepare = [](PanelHost& host, PanelHost* source) {
        host.panel().SetFont3D_Enabled(true);
        host.panel().SetFont2D_Enabled(true);
        host.panel().OnInit = [](TObject*) {};
        if (source != nullptr)
            host.panel().OnPreInit = [&host, source](TObject*) {
                host.panel().ShareListsOnCreate(&source->panel());
            };
    };
    PanelHost first(64, 48), second(64, 48), taller(64, 48);
    prepare(first, nullptr);
    prepare(second, &first);
    prepare(taller, &first);
    // Only the 3D font differs from the first panel's. This panel therefore needs outline lists of
    // its own but can still use the common bitmap lists.
    taller.panel().Font3D_Type()->SetHeight(-30);
    // The first panel must be shown before the others: they ask to share while their contexts are
    // created, and a source without a context would leave them unshared.
    ASSERT_TRUE(first.Show());
    ASSERT_TRUE(second.Show());
    ASSERT_TRUE(taller.Show());

    // Copied by value because the list bases and glyph counts are still needed after the first
    // panel has been destroyed.
    const OpenGLFont3D outline = *Peer::Font3D(first.panel());
    const OpenGLFont2D bitmap = *Peer::Font2D(first.panel());
    const OpenGLFont3D* copy = Peer::Font3D(second.panel());
    EXPECT_EQ(copy->ListBase, outline.ListBase);
    EXPECT_NE(copy->GlyphMetrics, outline.GlyphMetrics);  // a record of its own
    // The metrics are equal byte for byte although the pointers differ: the glyph lists are
    // shared, the record is duplicated.
    EXPECT_EQ(std::memcmp(copy->GlyphMetrics, outline.GlyphMetrics,
                          sizeof(GLYPHMETRICSFLOAT) * static_cast<std::size_t>(outline.NumGlyphs)),
              0);
    EXPECT_EQ(Peer::Font2D(second.panel())->ListBase, bitmap.ListBase);
    EXPECT_NE(Peer::Font3D(taller.panel())->ListBase, outline.ListBase);
    EXPECT_EQ(Peer::Font2D(taller.panel())->ListBase, bitmap.ListBase);

    // Users leave one at a time. Without the first panel, the second still holds both blocks.
    // Without the second, nobody uses the outline block and it is deleted, while the taller panel
    // keeps the bitmap block alive.
    first.Destroy();
    EXPECT_TRUE(ListsThere(second.panel(), outline.ListBase, outline.NumGlyphs));
    EXPECT_TRUE(ListsThere(second.panel(), bitmap.ListBase, bitmap.NumGlyphs));
    second.Destroy();
    EXPECT_FALSE(ListsThere(taller.panel(), outline.ListBase, outline.NumGlyphs));
    EXPECT_TRUE(ListsThere(taller.panel(), bitmap.ListBase, bitmap.NumGlyphs));
    EXPECT_TRUE(log.texts.empty());
}

// A target that has been current (every panel with OnInit) is given a new
// context sharing the lists, with its fonts, OnInit and OnResize run again
// there; one holding lists of its own is refused and left as it was.
TEST(Painting, APanelThatHasBeenCurrentSharesUnlessItHoldsListsOfItsOwn) {
    enum class Target { OnInitState, DefaultFonts, CurrentWithoutOnInit, OwnList, FontService };
    struct Case {
        const char* name;
        Target target;
        bool shares;
    };
    const Case cases[] = {
        {"state set in OnInit and OnResize", Target::OnInitState, true},
        {"default fonts", Target::DefaultFonts, true},
        {"made current by its owner, no OnInit", Target::CurrentWithoutOnInit, true},
        {"a list made in OnInit", Target::OwnList, false},
        {"a font from the font service", Target::FontService, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageLog log;
        PanelHost source(64, 48);
        PanelHost target(64, 48);
        GLuint green = 0;
        source.panel().OnInit = [&](TObject*) {
            green = glGenLists(1);
            glNewList(green, GL_COMPILE);
            glColor3f(0, 1, 0);
            // With the default matrices this rectangle covers all of clip space, so it fills
            // exactly the viewport of whichever context calls the list.
            glRectf(-1, -1, 1, 1);
            glEndList();
        };
        ASSERT_TRUE(source.Show());

        RP& panel = target.panel();
        const bool withOnInit = c.target != Target::CurrentWithoutOnInit;
        int inits = 0;
        int resizes = 0;
        GLuint ownList = 0;
        OpenGLFont2D* serviceFont = nullptr;
        if (withOnInit)
            panel.OnInit = [&](TObject*) {
                ++inits;
                // Set here and nowhere else, so blue in the final frame shows that OnInit ran
                // again in the new context.
                glClearColor(0, 0, 1, 1);
                if (c.target == Target::OwnList) {
                    ownList = glGenLists(1);
                    glNewList(ownList, GL_COMPILE);
                    glEndList();
                }
                if (c.target == Target::FontService)
                    serviceFont = panel.Create2DFont(panel.Font2D_Type(), 48, 10);
            };
        // The left half only: OnResize sets the viewport.
        panel.OnResize = [&](TObject*) {
            ++resizes;
            // The viewport belongs to the context. A new context would start with the full window
            // size, so a half-width drawing shows that OnResize ran there too.
            glViewport(0, 0, panel.DeviceWidth() / 2, panel.DeviceHeight());
        };
        panel.SetFont3D_Enabled(c.target == Target::DefaultFonts);
        panel.SetFont2D_Enabled(c.target == Target::DefaultFonts);
        ASSERT_TRUE(target.Show());
        if (!withOnInit) {
            // Without OnInit, this pair makes sure the context has been current before sharing is
            // asked for.
            panel.MakeRenderPortCurrent();
            panel.MakeRenderPortNotCurrent();
        }
        const HGLRC before = Peer::RenderContext(panel);
        // Showing has already run the handlers, so the checks below compare with these counts
        // rather than with fixed numbers.
        const int initsBefore = inits;
        const int resizesBefore = resizes;

        // The source is made current first, so that the checks after the call can tell whether
        // sharing puts back what was current.
        source.panel().MakeRenderPortCurrent();
        const bool shared = source.panel().PanelShareLists(&panel);
        // Read straight after the call, before another call can overwrite the thread's last error.
        const DWORD code = GetLastError();
        // What was current stays current, with its lists.
        EXPECT_EQ(wglGetCurrentContext(), Peer::RenderContext(source.panel()));
        EXPECT_TRUE(glIsList(green));
        source.panel().MakeRenderPortNotCurrent();

        ASSERT_EQ(shared, c.shares);
        if (!shared) {
            EXPECT_EQ(code, ERROR_BUSY);
            // A refusal must not replace the context: the handle is the same, OnInit has not run
            // again and the target's own list still exists.
            EXPECT_EQ(Peer::RenderContext(panel), before);
            EXPECT_EQ(inits, initsBefore);
            panel.MakeRenderPortCurrent();
            EXPECT_TRUE(glIsList(serviceFont != nullptr ? serviceFont->ListBase : ownList));
            // The glyph lists live in this panel's context, so the font is destroyed while that
            // context is current.
            DestroyOpenGLFont2D(serviceFont);
            panel.MakeRenderPortNotCurrent();
            EXPECT_FALSE(AnyContextCurrent());
            continue;
        }
        // One more run in the new context, or none where the panel has no OnInit. OnResize is set
        // in every case, so it always runs once more.
        EXPECT_EQ(inits, initsBefore + (withOnInit ? 1 : 0));
        EXPECT_EQ(resizes, resizesBefore + 1);
        EXPECT_FALSE(AnyContextCurrent());
        if (c.target == Target::DefaultFonts) {
            ASSERT_NE(Peer::Font3D(panel), nullptr);
            ASSERT_NE(Peer::Font2D(panel), nullptr);
            panel.MakeRenderPortCurrent();
            for (const auto& [base, count] :
                 {std::pair{Peer::Font3D(panel)->ListBase, Peer::Font3D(panel)->NumGlyphs},
                  std::pair{Peer::Font2D(panel)->ListBase, Peer::Font2D(panel)->NumGlyphs}}) {
                // The rebuilt fonts must not take the source's name. With green = 1, a block from
                // 1 on would contain it and fail, while a block from 2 on passes.
                EXPECT_FALSE(green >= base && green < base + static_cast<GLuint>(count));
                for (GLuint list = base; list < base + static_cast<GLuint>(count); ++list)
                    ASSERT_TRUE(glIsList(list)) << list;
            }
            panel.MakeRenderPortNotCurrent();
        }

        // The source's list draws in the target's left half; the right half
        // shows the clear colour OnInit set.
        panel.OnPaint = [&](TObject*) {
            // No colour is set here on purpose: the clear uses the state OnInit left behind. It
            // covers the whole window, since the viewport limits only the rectangle in the list.
            glClear(GL_COLOR_BUFFER_BIT);
            glCallList(green);
        };
        panel.Repaint();
        const Image shown = rptest::ShownPixels(panel);
        ASSERT_FALSE(shown.rgba.empty());
        const int y = shown.height / 2;
        // One sample in each half, on the middle row. At a width of 64, x = 8 lies in the left
        // half (0 to 31) and x = 56 in the right.
        EXPECT_TRUE(shown.Is(shown.width / 8, y, 0, 255, 0));
        // Without OnInit the clear colour keeps OpenGL's initial value, black, so the right half
        // has no blue.
        const int blue = withOnInit ? 255 : 0;
        EXPECT_TRUE(shown.Is(shown.width * 7 / 8, y, 0, 0, blue));
        EXPECT_TRUE(log.texts.empty());
    }
}

}  // namespace
