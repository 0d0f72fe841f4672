// X protocol errors become error codes of the call that caused them; errors
// of other requests still go where they went before.
#include <gtest/gtest.h>

#include "x_connection.h"
#include "x_test_window.h"

using namespace winapi;

namespace {

using platform::x11::ErrorTrap;
using platform_test::Dpy;

int seenByPrevious = 0;
int RecordingHandler(::Display*, XErrorEvent* event) {
    seenByPrevious = event->error_code;
    return 0;
}

// A window id of this client that names no window.
::Window NoWindow() {
    platform_test::TestWindow window;
    const ::Window id = window.id();
    window.destroy();
    return id;
}

TEST(XErrorTrap, TurnsTheErrorOfACallIntoItsCode) {
    const ::Window gone = NoWindow();
    ErrorTrap trap(Dpy());
    XMapWindow(Dpy(), gone);
    EXPECT_EQ(trap.Sync(), BadWindow);
    EXPECT_EQ(trap.Code(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(trap.Sync(), BadWindow) << "the first error is kept";
}

TEST(XErrorTrap, NestsAndLeavesEarlierErrorsToThePreviousHandler) {
    const ::Window gone = NoWindow();
    auto* const previous = XSetErrorHandler(RecordingHandler);
    seenByPrevious = 0;
    XMapWindow(Dpy(), gone);  // before any trap: not the trap's
    {
        ErrorTrap outer(Dpy());
        {
            ErrorTrap inner(Dpy());
            XSync(Dpy(), False);
            EXPECT_EQ(inner.Error(), 0);
            EXPECT_EQ(seenByPrevious, BadWindow);
            XUnmapWindow(Dpy(), gone);
            EXPECT_EQ(inner.Sync(), BadWindow);
        }
        EXPECT_EQ(outer.Sync(), 0) << "the inner trap took it";
        Colormap bogus = static_cast<Colormap>(gone);
        XFreeColormap(Dpy(), bogus);
        EXPECT_EQ(outer.Sync(), BadColor);
    }
    // The trap is gone: errors reach the handler of the process again.
    seenByPrevious = 0;
    XMapWindow(Dpy(), gone);
    XSync(Dpy(), False);
    EXPECT_EQ(seenByPrevious, BadWindow);
    XSetErrorHandler(previous);
}

// A reply someone else waited for (as the GL library waits for its own)
// already shows the server handled the trap's requests: their errors are in,
// and Sync needs no round trip of its own.
TEST(XErrorTrap, KnowsWhenAReplyShowsTheServerCaughtUp) {
    const ::Window gone = NoWindow();
    XSync(Dpy(), False);
    ErrorTrap trap(Dpy());
    EXPECT_TRUE(trap.CaughtUp());
    EXPECT_FALSE(trap.Answered()) << "nothing asked since the trap was set";
    XMapWindow(Dpy(), gone);
    EXPECT_FALSE(trap.CaughtUp());
    EXPECT_FALSE(trap.Answered());
    XWindowAttributes root{};
    ASSERT_TRUE(XGetWindowAttributes(Dpy(), DefaultRootWindow(Dpy()), &root));
    EXPECT_TRUE(trap.CaughtUp());
    EXPECT_TRUE(trap.Answered());
    EXPECT_EQ(trap.Error(), BadWindow);
    EXPECT_EQ(trap.Sync(), BadWindow);

    ErrorTrap later(Dpy());
    XUnmapWindow(Dpy(), gone);
    EXPECT_FALSE(later.CaughtUp());
    EXPECT_EQ(later.Sync(), BadWindow) << "a request nobody answered yet is waited for";
    EXPECT_TRUE(later.CaughtUp());
}

TEST(XErrorTrap, MapsProtocolErrorsToLastErrorCodes) {
    struct Case {
        int x;
        DWORD code;
    };
    for (const Case c :
         {Case{BadWindow, ERROR_INVALID_WINDOW_HANDLE},
          Case{BadDrawable, ERROR_INVALID_WINDOW_HANDLE},
          Case{BadMatch, ERROR_INVALID_PIXEL_FORMAT}, Case{BadAlloc, ERROR_NOT_ENOUGH_MEMORY},
          Case{BadValue, ERROR_INVALID_PARAMETER}, Case{BadAccess, ERROR_BUSY}}) {
        EXPECT_EQ(platform::x11::CodeForXError(Dpy(), c.x), c.code) << c.x;
    }
}

}  // namespace
