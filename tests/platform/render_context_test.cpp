// Rendering contexts on real windows: binding and release, frames drawn and
// shown, deletion, sharing of display lists, windows that went away.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include "platform/testing.h"
#include "x_test_window.h"

using namespace winapi;

namespace {

using platform_test::GLTestWindow;
using platform_test::kGdiFlags;
using platform_test::kPanelFlags;
using platform_test::Pixel;
using platform_test::Request;
using platform_test::Shown;

// The current context belongs to the thread and outlives a test body, so TearDown releases it for
// the next test. The windows are locals of each test and are already gone by then. Clear() and
// BackBufferAt() act on whatever context is current, so a test must bind one first.
class RenderContexts : public ::testing::Test {
protected:
    void SetUp() override {
        if (platform_test::ScreenDepth() < 16) GTEST_SKIP() << "no pixel formats on this screen";
    }
    void TearDown() override { wglMakeCurrent(nullptr, nullptr); }

    static void Clear(float r, float g, float b) {
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Needs a double-buffered format. OpenGL counts y from the bottom row, and the read buffer
    // stays set to the back buffer afterwards. p starts at zero, so a read that fails cannot match
    // the colours below, whose alpha is 255.
    static Pixel BackBufferAt(int x, int y) {
        Pixel p{};
        glReadBuffer(GL_BACK);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }
};

// Clear() sets alpha to 1, so a cleared pixel reads back with 255 there. The same constants are
// compared with pixels read from the window.
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kGreen{0, 255, 0, 255};
constexpr Pixel kBlue{0, 0, 255, 255};

TEST_F(RenderContexts, FrameIsDrawnInTheBackBufferAndShownBySwap) {
    GLTestWindow window(Request(kPanelFlags), 64, 48);
    ASSERT_TRUE(window.ready());
    ASSERT_TRUE(window.makeCurrent());
    EXPECT_NE(glXGetCurrentContext(), nullptr);
    // A legacy context: the fixed-function pipeline is there.
    GLint profile = 0;
    // A context too old to know this query leaves profile at its initial 0, which passes as a
    // legacy context too.
    glGetIntegerv(0x9126 /* GL_CONTEXT_PROFILE_MASK */, &profile);
    EXPECT_FALSE(profile & 0x1 /* core */);

    Clear(1, 0, 0);
    EXPECT_EQ(BackBufferAt(5, 5), kRed);
    EXPECT_TRUE(SwapBuffers(window.dc()));
    // Waits for OpenGL to finish, so that the window is not read before the frame has arrived.
    glFinish();
    const Shown shown(window.id(), 64, 48);
    ASSERT_TRUE(shown.ok);
    EXPECT_EQ(shown.at(0, 0), kRed);
    // Together with (0, 0) this is the opposite corner of the 64 by 48 window, so the frame must
    // cover all of it.
    EXPECT_EQ(shown.at(63, 47), kRed);
}

TEST_F(RenderContexts, SwapWithoutCurrentContextShowsTheLastFrame) {
    GLTestWindow window;
    ASSERT_TRUE(window.ready());
    ASSERT_TRUE(window.makeCurrent());
    Clear(0, 0, 1);
    glFinish();
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(glXGetCurrentContext(), nullptr);

    // No context is bound, yet the back buffer must still be shown. If the swap has to bind one
    // for that, it must release it again, as the next line checks.
    EXPECT_TRUE(SwapBuffers(window.dc()));
    EXPECT_EQ(glXGetCurrentContext(), nullptr) << "the swap leaves no context behind";
    EXPECT_EQ(Shown(window.id(), 8, 8).at(4, 4), kBlue);
}

TEST_F(RenderContexts, SwapLeavesAnotherWindowsContextCurrent) {
    GLTestWindow first;
    GLTestWindow second(Request(kPanelFlags), 64, 48, 100, 0);  // side by side, not covering
    ASSERT_TRUE(first.ready() && second.ready());
    ASSERT_TRUE(first.makeCurrent());
    Clear(0, 1, 0);
    ASSERT_TRUE(second.makeCurrent());
    // Swaps the first window while the second one's context is current; the swap must neither fail
    // nor change that binding.
    EXPECT_TRUE(SwapBuffers(first.dc()));
    // GLX keeps separate drawables for drawing and reading, so a binding only half restored after
    // the swap would show here.
    EXPECT_EQ(glXGetCurrentDrawable(), glXGetCurrentReadDrawable());
    Clear(1, 0, 0);  // still draws into the second window
    EXPECT_TRUE(SwapBuffers(second.dc()));
    EXPECT_EQ(Shown(first.id(), 8, 8).at(4, 4), kGreen);
    EXPECT_EQ(Shown(second.id(), 8, 8).at(4, 4), kRed);
}

TEST_F(RenderContexts, SingleBufferedFormatShowsWhatIsFlushedAndSwapsNothing) {
    GLTestWindow window(Request(kGdiFlags));
    ASSERT_TRUE(window.ready());
    ASSERT_TRUE(window.makeCurrent());
    Clear(0, 1, 0);
    glFinish();
    EXPECT_EQ(Shown(window.id(), 8, 8).at(4, 4), kGreen);
    // There is no back buffer to show: the call still succeeds, and the green drawn before stays.
    EXPECT_TRUE(SwapBuffers(window.dc()));
    EXPECT_EQ(Shown(window.id(), 8, 8).at(4, 4), kGreen);
}

TEST_F(RenderContexts, NullContextReleasesWhateverIsCurrent) {
    GLTestWindow window;
    ASSERT_TRUE(window.ready());
    for (HDC dc : {HDC{}, window.dc()}) {
        // Bound anew on each pass, so that there is a context to release both with a null DC and
        // with the window's own.
        ASSERT_TRUE(window.makeCurrent());
        EXPECT_TRUE(wglMakeCurrent(dc, nullptr));
        EXPECT_EQ(glXGetCurrentContext(), nullptr);
    }
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr)) << "releasing nothing is fine too";
}

TEST_F(RenderContexts, FailedBindingLeavesNoContextCurrent) {
    GLTestWindow window;
    GLTestWindow single(Request(kGdiFlags));
    ASSERT_TRUE(window.ready() && single.ready());
    // A DC of a window that still exists, released at once: only the handle is stale, not the
    // window.
    HDC released = GetDC(window.id());
    ReleaseDC(window.id(), released);
    struct Case {
        const char* what;
        HDC dc;
        HGLRC context;
        DWORD code;
    };
    // The second case passes a live handle of the wrong kind. The third passes a valid context,
    // but one made for a single-buffered format, with the DC of a double-buffered window.
    const Case cases[] = {
        {"released DC", released, window.context(), ERROR_INVALID_HANDLE},
        {"a DC for a context", window.dc(), reinterpret_cast<HGLRC>(window.dc()),
         ERROR_INVALID_HANDLE},
        {"context of another format", window.dc(), single.context(), ERROR_INVALID_PIXEL_FORMAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with a context bound, so the null check at the end shows that the
        // failed call released it and did not merely leave things as they were.
        ASSERT_TRUE(window.makeCurrent());
        SetLastError(0);
        EXPECT_FALSE(wglMakeCurrent(c.dc, c.context));
        EXPECT_EQ(GetLastError(), c.code);
        EXPECT_EQ(glXGetCurrentContext(), nullptr);
    }
}

TEST_F(RenderContexts, WindowThatWentAwayGivesErrorCodesNotAnExit) {
    GLTestWindow window;
    ASSERT_TRUE(window.ready());
    ASSERT_TRUE(window.makeCurrent());
    Clear(1, 0, 0);
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    // From here on the DC and the context outlive their window. Xlib's default error handler ends
    // the process on a protocol error, so the calls below must turn a missing window into a return
    // value and an error code.
    window.window().destroy();

    SetLastError(0);
    EXPECT_FALSE(wglMakeCurrent(window.dc(), window.context()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
    SetLastError(0);
    EXPECT_FALSE(SwapBuffers(window.dc()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    // The context and DC are still freed as usual.
    EXPECT_TRUE(wglDeleteContext(window.context()));
    // The context was deleted by hand above, so the window has to let go of it before its own
    // cleanup runs.
    window.dropContext();
}

TEST_F(RenderContexts, WindowGoingAwayWhileCurrentIsSurvived) {
    // Taken outside the inner block, so that the window's destructor has run before the counts are
    // compared.
    const std::size_t handles = platform::LiveHandleCount();
    const std::size_t surfaces = platform::LiveSurfaceCount();
    {
        GLTestWindow window;
        ASSERT_TRUE(window.ready());
        ASSERT_TRUE(window.makeCurrent());
        window.window().destroy();
        // Drawing to the destroyed window reports nothing here, but the process must survive it;
        // the swap after it is what returns the error.
        Clear(1, 0, 0);
        SetLastError(0);
        EXPECT_FALSE(SwapBuffers(window.dc()));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
        glFinish();
    }
    // Context and DC are freed as usual, and the surface with its last DC.
    EXPECT_EQ(platform::LiveHandleCount(), handles);
    // Not an exact match: the first count may include surfaces of earlier windows whose end the
    // binding had not noticed yet, and these may be dropped in the meantime.
    EXPECT_LE(platform::LiveSurfaceCount(), surfaces);
}

TEST_F(RenderContexts, ContextNeedsAPixelFormat) {
    // A plain window on which no pixel format was ever set, so neither a context nor a swap is
    // possible although the DC is valid.
    platform_test::TestWindow plain;
    HDC dc = GetDC(plain.id());
    SetLastError(0);
    EXPECT_EQ(wglCreateContext(dc), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PIXEL_FORMAT);
    EXPECT_FALSE(SwapBuffers(dc));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PIXEL_FORMAT);
    ReleaseDC(plain.id(), dc);
    // The same DC after its release: the error changes from a missing format to an invalid handle,
    // so the handle is judged first.
    EXPECT_EQ(wglCreateContext(dc), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(RenderContexts, DeletingTheCurrentContextReleasesItFirst) {
    GLTestWindow window;
    ASSERT_TRUE(window.ready());
    ASSERT_TRUE(window.makeCurrent());
    EXPECT_TRUE(wglDeleteContext(window.context()));
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
    SetLastError(0);
    // Uses the old handle once more on purpose, so dropContext() can only follow after this.
    EXPECT_FALSE(wglDeleteContext(window.context())) << "deleted already";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    window.dropContext();
}

TEST_F(RenderContexts, FreshTargetSharesTheSourcesDisplayLists) {
    GLTestWindow source;
    GLTestWindow target;
    ASSERT_TRUE(source.ready() && target.ready());
    // Sharing comes before either context has been current; the next test shows that a target
    // bound even once is refused.
    EXPECT_TRUE(wglShareLists(source.context(), target.context()));

    ASSERT_TRUE(source.makeCurrent());
    // Created after the sharing, so finding it in the target proves a common set of lists and not
    // a copy made at the time of the call.
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    // Only recorded, as the list is opened with GL_COMPILE. The blue takes effect when the target
    // calls the list, and the clear after that shows it.
    glClearColor(0, 0, 1, 1);
    glEndList();
    ASSERT_TRUE(target.makeCurrent());
    EXPECT_TRUE(glIsList(list));
    glCallList(list);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(BackBufferAt(1, 1), kBlue);
}

TEST_F(RenderContexts, TargetThatMayHoldListsOfItsOwnIsNotShared) {
    GLTestWindow source;
    GLTestWindow target;
    ASSERT_TRUE(source.ready() && target.ready());
    // The target creates no list; having been current once is enough to be refused, since it might
    // have made some.
    ASSERT_TRUE(target.makeCurrent());
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    SetLastError(0);
    EXPECT_FALSE(wglShareLists(source.context(), target.context()));
    EXPECT_EQ(GetLastError(), ERROR_BUSY);

    // Nor one whose own lists another context shares already.
    GLTestWindow third;
    ASSERT_TRUE(third.ready());
    GLTestWindow fourth;
    // This makes third a source. It may then no longer become a target, although it has never been
    // current.
    ASSERT_TRUE(wglShareLists(third.context(), fourth.context()));
    EXPECT_FALSE(wglShareLists(source.context(), third.context()));
    EXPECT_EQ(GetLastError(), ERROR_BUSY);

    EXPECT_FALSE(wglShareLists(source.context(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(RenderContexts, HundredWindowsLeaveNothingBehind) {
    HDC screen = GetDC(0);  // lets the binding see windows gone before
    ReleaseDC(0, screen);
    const std::size_t handles = platform::LiveHandleCount();
    const std::size_t contexts = platform::LiveRenderContextCount();
    const std::size_t surfaces = platform::LiveSurfaceCount();
    for (int i = 0; i < 100; ++i) {
        GLTestWindow window(Request(kPanelFlags), 16, 16);
        ASSERT_TRUE(window.ready()) << i;
        ASSERT_TRUE(window.makeCurrent());
        // Always just one more than at the start, so each earlier window's context was freed when
        // the window went out of scope at the end of its pass.
        EXPECT_EQ(platform::LiveRenderContextCount(), contexts + 1);
    }
    screen = GetDC(0);  // and the last one of these
    ReleaseDC(0, screen);
    EXPECT_EQ(platform::LiveHandleCount(), handles);
    EXPECT_EQ(platform::LiveRenderContextCount(), contexts);
    // An exact match is possible here because the GetDC calls before both counts let the binding
    // drop the surfaces of windows already gone.
    EXPECT_EQ(platform::LiveSurfaceCount(), surfaces);
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
}

}  // namespace
