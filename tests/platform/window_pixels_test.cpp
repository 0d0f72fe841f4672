// Reading back what the X server shows, and asking it to repaint: the read-back
// converts through the visual (every screen depth), InvalidateRect reaches the
// toolkit as an Expose of the window's surface.
#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <vector>

#include "x_test_window.h"

using namespace winapi;

namespace {

using platform_test::Dpy;
using platform_test::Pixel;
using platform_test::Shown;
using platform_test::TestWindow;

// Fills a rectangle of `window` with a colour given as 8-bit components.
void Fill(HWND window, int x, int y, int w, int h, Pixel colour) {
    ::Display* display = Dpy();
    XWindowAttributes attributes{};
    // The colour is allocated in the window's own colormap, because a pixel value means something
    // only in the colormap it came from.
    XGetWindowAttributes(display, window, &attributes);
    XColor c{};
    // XColor components are 16 bits wide, so multiplying by 257 spreads a byte over the full
    // range: 255 * 257 = 65535, and 0 stays 0.
    c.red = static_cast<unsigned short>(colour[0] * 257);
    c.green = static_cast<unsigned short>(colour[1] * 257);
    c.blue = static_cast<unsigned short>(colour[2] * 257);
    // A failed assertion returns from this function only; the calling test records the failure and
    // runs on.
    ASSERT_TRUE(XAllocColor(display, attributes.colormap, &c));
    GC gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, c.pixel);
    XFillRectangle(display, window, gc, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XFreeGC(display, gc);
    // Waits until the server has handled the fill, so that a read made afterwards sees it.
    XSync(display, False);
}

// Whether `shown` is `expected` within what the screen's depth can hold.
bool Near(Pixel shown, Pixel expected) {
    // Alpha is compared as well. The tolerance of 8 is about one step of a 5-bit channel (255 / 31
    // is roughly 8.2).
    for (int i = 0; i < 4; ++i)
        if (std::abs(int(shown[i]) - int(expected[i])) > 8) return false;
    return true;
}

// Later fills cover earlier ones: red in rows 0 to 9, white in the last 10 by 10 corner, blue
// elsewhere. If rows came from the bottom, (0, 0) would read blue instead of red.
TEST(WindowPixels, ReadsWhatTheServerShowsRowsFromTheTop) {
    TestWindow window(40, 30, 10, 10);
    Fill(window.id(), 0, 0, 40, 30, {0, 0, 255, 255});
    Fill(window.id(), 0, 0, 40, 10, {255, 0, 0, 255});
    Fill(window.id(), 30, 20, 10, 10, {255, 255, 255, 255});
    const Shown shown(window.id(), 40, 30);
    ASSERT_TRUE(shown.ok);
    EXPECT_TRUE(Near(shown.at(0, 0), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(shown.at(39, 9), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(shown.at(5, 15), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(shown.at(35, 25), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(shown.at(29, 29), {0, 0, 255, 255}));
}

TEST(WindowPixels, PartsOutsideTheScreenReadZero) {
    const int screenWidth = DisplayWidth(Dpy(), DefaultScreen(Dpy()));
    // Only the first 10 columns lie on the screen, so x = 9 is the last one shown and x = 10 the
    // first outside.
    TestWindow window(40, 20, screenWidth - 10, 0);
    Fill(window.id(), 0, 0, 40, 20, {0, 255, 0, 255});
    const Shown shown(window.id(), 40, 20);
    ASSERT_TRUE(shown.ok);
    EXPECT_TRUE(Near(shown.at(9, 10), {0, 255, 0, 255}));
    // Compared exactly, alpha included: a shown pixel reads alpha 255, so zero alpha tells
    // "outside" from black.
    EXPECT_EQ(shown.at(10, 10), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(shown.at(39, 19), (Pixel{0, 0, 0, 0}));
}

TEST(WindowPixels, RefusesWhatItCannotRead) {
    TestWindow window(20, 20);
    // Large enough for each size requested below, so a request that is wrongly accepted still
    // writes inside the buffer.
    std::vector<unsigned char> buffer(30 * 30 * 4);
    EXPECT_FALSE(platform::ReadWindowPixels(window.id(), 30, 20, buffer.data())) << "too wide";
    EXPECT_FALSE(platform::ReadWindowPixels(window.id(), 0, 20, buffer.data()));
    EXPECT_FALSE(platform::ReadWindowPixels(0, 10, 10, buffer.data()));
    // The window still exists here and is merely unmapped, which is a different case from the
    // destroyed window further down.
    XUnmapWindow(Dpy(), window.id());
    XSync(Dpy(), False);
    EXPECT_FALSE(platform::ReadWindowPixels(window.id(), 10, 10, buffer.data())) << "not on show";
    const HWND gone = window.id();
    window.destroy();
    EXPECT_FALSE(platform::ReadWindowPixels(gone, 10, 10, buffer.data()));
}

// Watches the toolkit's connection for Expose events.
class ExposeWatch : public QAbstractNativeEventFilter {
public:
    // Needs an application object that exists before the watch and outlives it, since the
    // destructor uses the instance too.
    ExposeWatch() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~ExposeWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        // The cast below is valid only for messages of the xcb platform plugin.
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks events sent by another client with SendEvent; masking it off lets
        // those count too.
        if ((event->response_type & 0x7F) == XCB_EXPOSE)
            exposed.push_back(reinterpret_cast<const xcb_expose_event_t*>(event)->window);
        // Returning false leaves the event to Qt, so watching does not change how windows repaint.
        return false;
    }
    // Whether `window` was exposed within `ms` milliseconds.
    bool waitFor(::Window window, int ms = 1000) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            // Processing events is what runs nativeEventFilter, which fills `exposed` from within
            // this call.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // Entries recorded before the call match too, so a test must drain first to wait for a
            // new Expose.
            for (::Window w : exposed)
                if (w == window) return true;
        }
        return false;
    }
    // Handles what has arrived and forgets it.
    void drain() {
        QElapsedTimer timer;
        // Runs for the full 100 ms instead of stopping at an empty queue, since Exposes from
        // showing a window may still be on their way.
        timer.start();
        while (timer.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        exposed.clear();
    }
    std::vector<::Window> exposed;
};

TEST(Repaint, InvalidateExposesTheWindowsSurface) {
    if (platform_test::ScreenDepth() < 16) GTEST_SKIP() << "no pixel formats on this screen";
    platform_test::GLTestWindow window;
    ASSERT_TRUE(window.ready());
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(Dpy(), window.id(), &root, &parent, &children, &count));
    // Setting the pixel format gave the window exactly one child, the surface that the Expose is
    // expected on.
    ASSERT_EQ(count, 1u);
    const ::Window surface = children[0];
    XFree(children);

    ExposeWatch watch;
    // Without this, the Expose from mapping the surface could pass for the one InvalidateRect
    // causes.
    watch.drain();
    ASSERT_TRUE(InvalidateRect(window.id(), nullptr, 1));
    EXPECT_TRUE(watch.waitFor(surface));
    EXPECT_EQ(platform::SurfaceOwner(surface), window.id());

    // An empty rectangle repaints nothing (X would read its 0 width as "to
    // the edge").
    watch.drain();
    // Left equals right, so the width is 0 while the height is 15. The call still succeeds.
    const RECT empty{5, 5, 5, 20};
    EXPECT_TRUE(InvalidateRect(window.id(), &empty, 1));
    // Proving that nothing arrives takes the whole timeout, hence a shorter one than the default
    // second.
    EXPECT_FALSE(watch.waitFor(surface, 200));
}

TEST(Repaint, WindowWithoutSurfaceIsExposedItself) {
    // X reports Expose only to clients that select it, and TestWindow selects no events by
    // default.
    TestWindow window(30, 30, 0, 0, ExposureMask);
    ExposeWatch watch;
    watch.drain();
    const RECT part{0, 0, 10, 10};
    ASSERT_TRUE(InvalidateRect(window.id(), &part, 1));
    EXPECT_TRUE(watch.waitFor(window.id()));

    const HWND gone = window.id();
    window.destroy();
    // Cleared so that the code checked below must come from the failing call.
    SetLastError(0);
    EXPECT_FALSE(InvalidateRect(gone, nullptr, 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

}  // namespace
