// What device contexts report of their device, display mode requests, and
// device contexts of devices the binding does not draw on itself. These
// tests also run on 8- and 16-bit screens (ctest entries of their own).
#include <gtest/gtest.h>

#include <cstring>

#include "x_test_window.h"

using namespace winapi;

namespace {

using platform_test::Dpy;
using platform_test::ScreenDepth;

// Bits per pixel an X server stores for a screen depth.
int ExpectedBitsPerPixel(int depth) { return depth == 24 ? 32 : depth; }

TEST(DeviceCaps, ScreenAndWindowsReportTheScreen) {
    platform_test::TestWindow window;
    HDC screen = GetDC(0);
    HDC windowDc = GetDC(window.id());
    ASSERT_NE(screen, nullptr);
    // Both contexts must give the same answers: the resolution of a window's DC is the whole
    // display's, not the window's own size.
    for (HDC dc : {screen, windowDc}) {
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), ExpectedBitsPerPixel(ScreenDepth()));
        EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), DisplayWidth(Dpy(), DefaultScreen(Dpy())));
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), DisplayHeight(Dpy(), DefaultScreen(Dpy())));
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    }
    EXPECT_EQ(ReleaseDC(window.id(), windowDc), 1);
    EXPECT_EQ(ReleaseDC(0, screen), 1);
    // Cleared first, so that the error read below can only come from the call on the released
    // handle.
    SetLastError(0);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// Zeroes the whole record before filling it, so fields that dmFields does not announce hold 0
// rather than stack contents.
DEVMODEA Mode(DWORD fields, DWORD bits) {
    DEVMODEA mode;
    std::memset(&mode, 0, sizeof mode);
    mode.dmSize = sizeof mode;
    mode.dmFields = fields;
    mode.dmBitsPerPel = bits;
    return mode;
}

TEST(DisplaySettings, OnlyTheDepthTheScreenHasCanBeSet) {
    // The request is in stored bits per pixel, not in depth: on a 24-bit screen current is 32, so
    // the loop below skips 32 and expects 24 to be refused along with 8, 15 and 16.
    const DWORD current = static_cast<DWORD>(ExpectedBitsPerPixel(ScreenDepth()));
    DEVMODEA same = Mode(DM_BITSPERPEL, current);
    EXPECT_EQ(ChangeDisplaySettingsA(&same, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);

    for (DWORD other : {8u, 15u, 16u, 24u, 32u}) {
        if (other == current) continue;
        DEVMODEA mode = Mode(DM_BITSPERPEL, other);
        EXPECT_EQ(ChangeDisplaySettingsA(&mode, 0), DISP_CHANGE_BADMODE) << other;
    }
    // Differs from the accepted request in dmSize alone, so the refusal must come from the size
    // check.
    DEVMODEA wrongSize = same;
    wrongSize.dmSize = 148;
    EXPECT_EQ(ChangeDisplaySettingsA(&wrongSize, 0), DISP_CHANGE_BADMODE);
    // The depth is the accepted one; the added width request is what gets this mode refused.
    DEVMODEA otherWidth = Mode(DM_BITSPERPEL | DM_PELSWIDTH, current);
    otherWidth.dmPelsWidth = 640;
    EXPECT_EQ(ChangeDisplaySettingsA(&otherWidth, 0), DISP_CHANGE_BADMODE);
    // The depth is still what it was.
    HDC screen = GetDC(0);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), static_cast<int>(current));
    ReleaseDC(0, screen);
}

// Stands in for a device the binding does not draw on itself. It keeps the arguments of the last
// stretchDIBits call and answers with recognisable values, so the test can tell that a winapi call
// reached it and that its result came back unchanged.
class RecordingDevice : public platform::Device {
public:
    // The negated index shows which capability was asked for: a query for BITSPIXEL has to come
    // back as -BITSPIXEL.
    int caps(int index) const override { return index == LOGPIXELSX ? 600 : -index; }
    int stretchDIBits(int xDest, int, int destWidth, int, int, int, int, int, const void*,
                      const BITMAPINFO* info, UINT usage, DWORD rop) override {
        lastX = xDest;
        lastWidth = destWidth;
        lastInfo = info;
        lastUsage = usage;
        lastRop = rop;
        return 7;
    }
    int lastX = 0;
    int lastWidth = 0;
    const BITMAPINFO* lastInfo = nullptr;
    // Starts at a value other than DIB_RGB_COLORS, which is 0; starting at 0 would let the check
    // on the usage pass even if the argument never arrived.
    UINT lastUsage = 99;
    DWORD lastRop = 0;
};

TEST(DeviceContexts, DeviceContextsAskTheirDevice) {
    // Taken before the DC exists, so the comparison after its deletion shows that the handle left
    // the table.
    const std::size_t before = platform::LiveHandleCount();
    RecordingDevice device;
    HDC dc = platform::CreateDeviceDC(&device);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), -BITSPIXEL);
    BITMAPINFO info{};
    EXPECT_EQ(StretchDIBits(dc, 3, 0, 40, 0, 0, 0, 0, 0, nullptr, &info, DIB_RGB_COLORS, SRCCOPY),
              7);
    EXPECT_EQ(device.lastX, 3);
    EXPECT_EQ(device.lastWidth, 40);
    EXPECT_EQ(device.lastInfo, &info);
    EXPECT_EQ(device.lastUsage, DIB_RGB_COLORS);
    EXPECT_EQ(device.lastRop, SRCCOPY);
    // A device has no pixel formats and no window to release it with.
    const PIXELFORMATDESCRIPTOR request = platform_test::Request(platform_test::kPanelFlags);
    EXPECT_EQ(ChoosePixelFormat(dc, &request), 0);
    EXPECT_EQ(DescribePixelFormat(dc, 1, 0, nullptr), 0);
    // ReleaseDC refuses a device's DC and leaves it alive, so the DeleteDeviceDC below can still
    // succeed, once; the second deletion finds no such handle and returns false.
    EXPECT_EQ(ReleaseDC(0, dc), 0);
    EXPECT_EQ(GetLastError(), ERROR_DC_NOT_FOUND);

    EXPECT_TRUE(platform::DeleteDeviceDC(dc));
    EXPECT_FALSE(platform::DeleteDeviceDC(dc));
    EXPECT_EQ(platform::LiveHandleCount(), before);
    EXPECT_EQ(platform::CreateDeviceDC(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // Windows are drawn on with OpenGL only.
    HDC screen = GetDC(0);
    // The mirror of the device case: a screen DC has no device to pass the bitmap to, so no scan
    // lines are reported, and DeleteDeviceDC does not accept it either. It has to go back through
    // ReleaseDC.
    EXPECT_EQ(
        StretchDIBits(screen, 0, 0, 1, 1, 0, 0, 1, 1, nullptr, &info, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_FALSE(platform::DeleteDeviceDC(screen)) << "not a device's DC";
    ReleaseDC(0, screen);
}

TEST(OtherDepthScreen, PixelFormatsFollowTheScreen) {
    HDC screen = GetDC(0);
    // With a null descriptor the call fills nothing in and its return value is the number of
    // formats, which is 0 on an 8-bit screen.
    const int count = DescribePixelFormat(screen, 1, 0, nullptr);
    const PIXELFORMATDESCRIPTOR request = platform_test::Request(platform_test::kPanelFlags);
    SetLastError(0);
    const int chosen = ChoosePixelFormat(screen, &request);
    if (ScreenDepth() == 8) {
        // A palette screen offers no window-capable configuration at all.
        EXPECT_EQ(count, 0);
        EXPECT_EQ(chosen, 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PIXEL_FORMAT);
    } else {
        EXPECT_GT(count, 0);
        // Asserted, not just expected, because the format number is used to fetch the descriptor
        // next.
        ASSERT_GT(chosen, 0);
        PIXELFORMATDESCRIPTOR d{};
        DescribePixelFormat(screen, chosen, sizeof d, &d);
        // The screen's own depth first: on a 16-bit screen, 16 colour bits.
        EXPECT_EQ(d.cColorBits, ScreenDepth() == 16 ? 16 : 24);
    }
    ReleaseDC(0, screen);
}

}  // namespace
