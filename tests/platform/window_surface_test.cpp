// Setting a window's pixel format: once per window, shared by all its device
// contexts, carried out by a child surface of the format's visual that
// follows the window's size and goes with the window.
#include <gtest/gtest.h>

#include <vector>

#include "glx.h"
#include "platform/testing.h"
#include "x_test_window.h"

using namespace winapi;

namespace {

using platform_test::Dpy;
using platform_test::kPanelFlags;
using platform_test::Request;
using platform_test::TestWindow;

// Gives an empty list both for a window without children and for a query that fails.
std::vector<::Window> ChildrenOf(HWND window) {
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    std::vector<::Window> result;
    if (XQueryTree(Dpy(), window, &root, &parent, &children, &count)) {
        result.assign(children, children + count);
        // Xlib allocated the list, so it is freed here once copied; it may be null when there are
        // no children.
        if (children) XFree(children);
    }
    return result;
}

class WindowSurfaces : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here also skips the test body, but TearDown still runs, with `dc_` null.
        if (platform_test::ScreenDepth() < 16) GTEST_SKIP() << "no pixel formats on this screen";
        dc_ = GetDC(window_.id());
        ASSERT_NE(dc_, nullptr);
        const PIXELFORMATDESCRIPTOR request = Request(kPanelFlags);
        // The format is only chosen, not set, so each test starts with a window that has no
        // surface yet.
        format_ = ChoosePixelFormat(dc_, &request);
        ASSERT_GT(format_, 0);
    }
    void TearDown() override {
        // Runs before the members are destroyed, so `window_` still exists unless the test
        // destroyed it.
        if (dc_) ReleaseDC(window_.id(), dc_);
    }
    // Another format than `format_`, of a different visual.
    int otherFormat() const { return format_ == 1 ? 2 : 1; }

    TestWindow window_{80, 60};
    // TearDown releases whatever this holds: a test that releases it must store a new one or null.
    HDC dc_ = nullptr;
    int format_ = 0;
};

TEST_F(WindowSurfaces, FormatIsSetOncePerWindowAndSharedByItsDeviceContexts) {
    ASSERT_TRUE(SetPixelFormat(dc_, format_, nullptr));
    EXPECT_TRUE(SetPixelFormat(dc_, format_, nullptr)) << "the same format again is no change";
    SetLastError(0);
    EXPECT_FALSE(SetPixelFormat(dc_, otherFormat(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PIXEL_FORMAT);

    // A second device context of the window has the format already.
    HDC second = GetDC(window_.id());
    ASSERT_NE(second, nullptr);
    // No format was ever set through this device context; the refusal shows that the format
    // belongs to the window.
    EXPECT_FALSE(SetPixelFormat(second, otherFormat(), nullptr));
    HGLRC context = wglCreateContext(second);
    ASSERT_NE(context, nullptr);
    // The context was created through `second` but is made current on `dc_`.
    EXPECT_TRUE(wglMakeCurrent(dc_, context)) << "a context of the window serves all its DCs";
    // Unbinds the context first, so that it is not current when it is deleted.
    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_EQ(ReleaseDC(window_.id(), second), 1);
}

TEST_F(WindowSurfaces, SurfaceIsAChildOfTheFormatsVisualThatFollowsTheWindow) {
    EXPECT_TRUE(ChildrenOf(window_.id()).empty());
    ASSERT_TRUE(SetPixelFormat(dc_, format_, nullptr));
    const std::vector<::Window> children = ChildrenOf(window_.id());
    ASSERT_EQ(children.size(), 1u);
    const ::Window surface = children[0];
    EXPECT_EQ(platform::SurfaceOwner(surface), window_.id());
    // The lookup goes from surface to owner only; the window itself is no surface and gives 0.
    EXPECT_EQ(platform::SurfaceOwner(window_.id()), 0u);

    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(Dpy(), surface, &attributes));
    // IsViewable requires the surface and all its ancestors to be mapped, so the binding has
    // mapped it.
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.width, 80);
    EXPECT_EQ(attributes.height, 60);
    // Pointer input is left to the window itself.
    EXPECT_EQ(attributes.your_event_mask & (ButtonPressMask | PointerMotionMask | KeyPressMask), 0);
    const platform::glx::PixelFormat* format = platform::glx::PixelFormatAt(format_);
    ASSERT_NE(format, nullptr);
    // Visuals are compared by id, which names the same visual whichever structure describes it.
    EXPECT_EQ(XVisualIDFromVisual(attributes.visual), format->visual.visualid);

    window_.resize(120, 30);
    // X does not resize children along with their parent, so the surface takes the new size
    // through this call.
    platform::SyncSurfaceSize(window_.id());
    ASSERT_TRUE(XGetWindowAttributes(Dpy(), surface, &attributes));
    EXPECT_EQ(attributes.width, 120);
    EXPECT_EQ(attributes.height, 30);
}

TEST_F(WindowSurfaces, SurfaceLivesAsLongAsItsWindow) {
    // Counts are compared with this starting value, so surfaces alive before the test do not
    // matter.
    const std::size_t before = platform::LiveSurfaceCount();
    ASSERT_TRUE(SetPixelFormat(dc_, format_, nullptr));
    EXPECT_EQ(platform::LiveSurfaceCount(), before + 1);

    // Released DCs do not end it while the window lives: the format stays.
    EXPECT_EQ(ReleaseDC(window_.id(), dc_), 1);
    dc_ = GetDC(window_.id());
    EXPECT_EQ(platform::LiveSurfaceCount(), before + 1);
    // The device context is new, yet the other format is still refused, because the window kept
    // its format.
    EXPECT_FALSE(SetPixelFormat(dc_, otherFormat(), nullptr));

    // Once the window is gone and its last DC released, nothing is left.
    const HWND id = window_.id();
    window_.destroy();
    EXPECT_EQ(platform::LiveSurfaceCount(), before + 1) << "its DC is still held";
    // The id of the destroyed window is still accepted here, and this last release is what frees
    // the surface.
    EXPECT_EQ(ReleaseDC(id, dc_), 1);
    // Keeps TearDown from releasing the same device context a second time.
    dc_ = nullptr;
    EXPECT_EQ(platform::LiveSurfaceCount(), before);
}

TEST_F(WindowSurfaces, SurfacesOfWindowsGoneWithoutAnyDcAreFreedLater) {
    const std::size_t before = platform::LiveSurfaceCount();
    {
        // Destroyed at the end of the block, after its device context was released, so no later
        // release can free the surface.
        TestWindow other;
        HDC dc = GetDC(other.id());
        ASSERT_TRUE(SetPixelFormat(dc, format_, nullptr));
        ReleaseDC(other.id(), dc);
    }  // the window goes after its DC: nobody tells the binding
    EXPECT_EQ(platform::LiveSurfaceCount(), before + 1);
    // Getting any device context, here the screen's, is enough to clear surfaces whose windows are
    // gone.
    HDC next = GetDC(0);
    EXPECT_EQ(platform::LiveSurfaceCount(), before);
    ReleaseDC(0, next);
}

TEST_F(WindowSurfaces, BadRequestsAreRefused) {
    // Without a descriptor to fill, the call just returns the number of formats. Valid ones are 1
    // to count, so the loop tries the values just outside: 0 and count + 1.
    const int count = DescribePixelFormat(dc_, 1, 0, nullptr);
    for (int format : {0, count + 1}) {
        SetLastError(0);
        EXPECT_FALSE(SetPixelFormat(dc_, format, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PIXEL_FORMAT);
    }
    HDC screen = GetDC(0);
    EXPECT_FALSE(SetPixelFormat(screen, format_, nullptr)) << "the screen has no format to set";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PIXEL_FORMAT);
    ReleaseDC(0, screen);
    // None of the refused requests left a surface behind.
    EXPECT_TRUE(ChildrenOf(window_.id()).empty());

    // A DC of a window that went away meanwhile.
    TestWindow doomed;
    // Taken while the window exists; the handle outlives it, so setting a format fails on the
    // window, and releasing still works.
    HDC dc = GetDC(doomed.id());
    const HWND id = doomed.id();
    doomed.destroy();
    SetLastError(0);
    EXPECT_FALSE(SetPixelFormat(dc, format_, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(ReleaseDC(id, dc), 1);
}

TEST(DeviceContexts, GetAndReleaseCheckTheirArguments) {
    const std::size_t before = platform::LiveHandleCount();
    TestWindow window;
    HDC dc = GetDC(window.id());
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(platform::LiveHandleCount(), before + 1);

    SetLastError(0);
    // A refused release leaves the handle valid, as the successful release below shows.
    EXPECT_EQ(ReleaseDC(window.id() + 1, dc), 0) << "not that window's DC";
    EXPECT_EQ(GetLastError(), ERROR_DC_NOT_FOUND);
    EXPECT_EQ(ReleaseDC(window.id(), dc), 1);
    EXPECT_EQ(ReleaseDC(window.id(), dc), 0) << "released already";
    // A handle already released gives a different code from a live one paired with the wrong
    // window.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(platform::LiveHandleCount(), before);

    const HWND gone = window.id();
    window.destroy();
    SetLastError(0);
    EXPECT_EQ(GetDC(gone), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    // The failed GetDC left no handle behind.
    EXPECT_EQ(platform::LiveHandleCount(), before);
}

}  // namespace
