// The test seam: a chosen operation fails with a chosen code, everything else
// stays real, and the pixel-format records can be watched and replaced.
#include <gtest/gtest.h>

#include <GL/glx.h>

#include <cstring>
#include <iterator>
#include <stdexcept>

#include "fault_backend.h"
#include "x_test_window.h"

using namespace winapi;

namespace {

using platform_test::kPanelFlags;
using platform_test::Request;
using platform_test::TestWindow;

TEST(FaultBackend, FailsTheChosenOperationOnceWithTheChosenCode) {
    ScopedFaultBackend faults;
    // The scoped object installs itself on construction; from here each winapi call in the test
    // passes through it until it goes out of scope.
    EXPECT_EQ(platform::InstalledDecorator(), &faults);
    TestWindow window;
    const std::size_t before = platform::LiveHandleCount();

    faults.failNext("GetDC", ERROR_NOT_ENOUGH_MEMORY);
    SetLastError(0);
    EXPECT_EQ(GetDC(window.id()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(platform::LiveHandleCount(), before) << "the real call was not made";

    HDC dc = GetDC(window.id());  // the next one is real again
    ASSERT_NE(dc, nullptr);
    // Failed calls count as well: one injected failure and one real call make 2.
    EXPECT_EQ(faults.calls(Op::GetDC), 2);

    // The third argument is how many calls in a row fail. Both failures happen before the real
    // release, so the DC stays valid and the third ReleaseDC returns 1 and brings the handle count
    // back.
    faults.failNext(Op::ReleaseDC, ERROR_DC_NOT_FOUND, 2);
    EXPECT_EQ(ReleaseDC(window.id(), dc), 0);
    EXPECT_EQ(ReleaseDC(window.id(), dc), 0);
    EXPECT_EQ(GetLastError(), ERROR_DC_NOT_FOUND);
    EXPECT_EQ(ReleaseDC(window.id(), dc), 1);
    EXPECT_EQ(platform::LiveHandleCount(), before);

    // Operations can be given by name or by Op value; a name that matches none throws instead of
    // arming a fault that would never fire.
    EXPECT_THROW(faults.failNext("NoSuchCall", 1), std::invalid_argument);
}

// Arms every operation, calls each once, and compares the results with the value each call uses
// for failure. That value differs between calls: null, 0, -1, GDI_ERROR or DISP_CHANGE_FAILED.
TEST(FaultBackend, EveryOperationReturnsItsFailureValue) {
    ScopedFaultBackend faults;
    // Each operation gets a code of its own, 1000 plus its number, so the last error tells which
    // of them set it.
    for (std::size_t i = 0; i < kOpCount; ++i) faults.failAlways(static_cast<Op>(i), 1000 + i);
    auto code = [](Op op) { return 1000 + static_cast<DWORD>(op); };
    PIXELFORMATDESCRIPTOR d = Request(kPanelFlags);
    LOGPALETTE palette{0x300, 1, {{0, 0, 0, 0}}};
    LOGFONTA font{};
    DEVMODEA mode{};
    struct Case {
        Op op;
        bool failed;
    };
    // The calls run while this table is being built, from top to bottom, as a braced list
    // guarantees. StretchDIBits in the last row is therefore the last to set the error code
    // checked below; a row added after it changes that expectation.
    const Case cases[] = {
        {Op::GetDC, GetDC(0) == nullptr},
        {Op::ReleaseDC, ReleaseDC(0, nullptr) == 0},
        {Op::ChoosePixelFormat, ChoosePixelFormat(nullptr, &d) == 0},
        {Op::SetPixelFormat, SetPixelFormat(nullptr, 1, &d) == 0},
        {Op::DescribePixelFormat, DescribePixelFormat(nullptr, 1, 40, &d) == 0},
        {Op::wglCreateContext, wglCreateContext(nullptr) == nullptr},
        {Op::wglChoosePixelFormatARB,
         wglChoosePixelFormatARB(nullptr, nullptr, nullptr, 0, nullptr, nullptr) == 0},
        {Op::wglCreateContextAttribsARB,
         wglCreateContextAttribsARB(nullptr, nullptr, nullptr) == nullptr},
        {Op::wglMakeCurrent, wglMakeCurrent(nullptr, nullptr) == 0},
        {Op::wglDeleteContext, wglDeleteContext(nullptr) == 0},
        {Op::wglShareLists, wglShareLists(nullptr, nullptr) == 0},
        {Op::SwapBuffers, SwapBuffers(nullptr) == 0},
        {Op::wglGetProcAddress, wglGetProcAddress("glEnable") == nullptr},
        {Op::wglSwapIntervalEXT, wglSwapIntervalEXT(1) == 0},
        {Op::wglGetSwapIntervalEXT, wglGetSwapIntervalEXT() == -1},
        {Op::CreatePalette, CreatePalette(&palette) == nullptr},
        {Op::SelectPalette, SelectPalette(nullptr, nullptr, 0) == nullptr},
        {Op::RealizePalette, RealizePalette(nullptr) == GDI_ERROR},
        {Op::GetStockObject, GetStockObject(DEFAULT_PALETTE) == nullptr},
        {Op::DeleteObject, DeleteObject(nullptr) == 0},
        {Op::InvalidateRect, InvalidateRect(0, nullptr, 1) == 0},
        {Op::CreateFontIndirectA, CreateFontIndirectA(&font) == nullptr},
        {Op::GetObjectA, GetObjectA(nullptr, 0, nullptr) == 0},
        {Op::SelectObject, SelectObject(nullptr, nullptr) == nullptr},
        {Op::wglUseFontOutlinesA, wglUseFontOutlinesA(nullptr, 0, 1, 1, 0, 0, 1, nullptr) == 0},
        {Op::wglUseFontBitmapsA, wglUseFontBitmapsA(nullptr, 0, 1, 1) == 0},
        {Op::GetDeviceCaps, GetDeviceCaps(nullptr, BITSPIXEL) == 0},
        {Op::ChangeDisplaySettingsA, ChangeDisplaySettingsA(&mode, 0) == DISP_CHANGE_FAILED},
        {Op::StretchDIBits,
         StretchDIBits(nullptr, 0, 0, 1, 1, 0, 0, 1, 1, nullptr, nullptr, 0, 0) == 0},
    };
    // Ties the table to the Op list: a new operation without a row here fails the test.
    ASSERT_EQ(std::size(cases), kOpCount);
    for (const Case& c : cases) {
        EXPECT_TRUE(c.failed) << NameOf(c.op);
        EXPECT_EQ(faults.calls(c.op), 1) << NameOf(c.op);
        // The name must lead back to the same operation, since failNext also accepts names.
        EXPECT_EQ(OpNamed(NameOf(c.op)), c.op);
    }
    // The code is the one of the last failing call.
    EXPECT_EQ(GetLastError(), code(Op::StretchDIBits));
    faults.clearFaults();
    EXPECT_NE(GetStockObject(DEFAULT_PALETTE), nullptr);
}

TEST(FaultBackend, FailedBindingReleasesTheCurrentContextAndAfterCallStillFrees) {
    if (platform_test::ScreenDepth() < 16) GTEST_SKIP() << "no pixel formats on this screen";
    platform_test::GLTestWindow window;
    ASSERT_TRUE(window.ready());
    // Counted while the window's context is alive, so its deletion below must lower the number by
    // exactly one.
    const std::size_t contexts = platform::LiveRenderContextCount();
    ScopedFaultBackend faults;
    // A context has to be current first, or finding none after the failed binding would prove
    // nothing.
    ASSERT_TRUE(window.makeCurrent());
    faults.failNext(Op::wglMakeCurrent, ERROR_INVALID_PIXEL_FORMAT);
    EXPECT_FALSE(window.makeCurrent());
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PIXEL_FORMAT);
    // Asks GLX itself rather than the binding, so this is the real state: the injected failure
    // also let go of the context that was current.
    EXPECT_EQ(glXGetCurrentContext(), nullptr);

    // In AfterCall mode the real deletion takes place and failure is reported afterwards, unlike
    // the default, where the GetDC test above shows the real call is not made.
    faults.failNext(Op::wglDeleteContext, ERROR_INVALID_HANDLE, 1, FaultMode::AfterCall);
    EXPECT_FALSE(wglDeleteContext(window.context()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(platform::LiveRenderContextCount(), contexts - 1) << "deleted all the same";
    // The context no longer exists, so the window has to give up its handle rather than use or
    // delete it again.
    window.dropContext();
}

TEST(FaultBackend, WatchesAndReplacesTheFormatRecords) {
    if (platform_test::ScreenDepth() < 16) GTEST_SKIP() << "no pixel formats on this screen";
    ScopedFaultBackend faults;
    // Replaces the record that DescribePixelFormat hands back, not the format that is set. The
    // caller sees an 8-bit palette format while the real one stays in place, which is why a
    // context can still be created further down.
    faults.overrideGranted(FaultBackend::PaletteFormat332());
    faults.overrideRealize(17);
    TestWindow window;
    HDC dc = GetDC(window.id());
    const PIXELFORMATDESCRIPTOR request = Request(kPanelFlags);
    const int format = ChoosePixelFormat(dc, &request);
    ASSERT_GT(format, 0);
    ASSERT_TRUE(SetPixelFormat(dc, format, &request));
    PIXELFORMATDESCRIPTOR granted{};
    EXPECT_GT(DescribePixelFormat(dc, format, sizeof granted, &granted), 0);

    const std::optional<PIXELFORMATDESCRIPTOR> requested = faults.lastRequested();
    ASSERT_TRUE(requested);
    // Compared over the whole record: the request must have been noted exactly as the caller
    // passed it.
    EXPECT_EQ(std::memcmp(&*requested, &request, sizeof request), 0);
    ASSERT_TRUE(faults.lastGranted());
    EXPECT_EQ(granted.dwFlags & PFD_NEED_PALETTE, PFD_NEED_PALETTE);
    EXPECT_EQ(granted.cColorBits, 8);
    // Green begins at bit 3 and blue at bit 6; with 2 blue bits the pixel ends at bit 7, which
    // fits the 8 colour bits.
    EXPECT_EQ(granted.cGreenShift, 3);
    EXPECT_EQ(granted.cBlueShift, 6);
    EXPECT_EQ(faults.lastGranted()->cBlueBits, 2);

    // The real format is still what is set: a context can be made and bound.
    HGLRC context = wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(wglMakeCurrent(dc, context));
    EXPECT_EQ(RealizePalette(dc), 17u);
    // The second argument becomes the last error, so an override can act out a failure as well as
    // a count of palette entries.
    faults.overrideRealize(GDI_ERROR, ERROR_INVALID_HANDLE);
    EXPECT_EQ(RealizePalette(dc), GDI_ERROR);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    faults.clearRealizeOverride();
    EXPECT_EQ(RealizePalette(dc), 0u) << "the real answer on a true-colour screen";
    // Unbound before it is deleted, and the DC released last, in the reverse of the order in which
    // they were made.
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
    ReleaseDC(window.id(), dc);
}

TEST(FaultBackend, ScopedBackendsStackAndUnwind) {
    // Needs a clean start: a backend left installed by an earlier test would fail here.
    EXPECT_EQ(platform::InstalledDecorator(), nullptr) << "the binding's table alone";
    {
        ScopedFaultBackend lower;
        {
            ScopedFaultBackend upper;  // decorates the lower one
            // The fault is set on the lower backend and the call enters at the upper one, so the
            // null result and a count of 1 in each show that the call travelled through both.
            lower.failNext(Op::GetStockObject, ERROR_BUSY);
            EXPECT_EQ(GetStockObject(DEFAULT_PALETTE), nullptr);
            EXPECT_EQ(upper.calls(Op::GetStockObject), 1);
            EXPECT_EQ(lower.calls(Op::GetStockObject), 1);
        }
        // Destroying the upper backend puts back the one it covered, not the plain table.
        EXPECT_EQ(platform::InstalledDecorator(), &lower);
    }
    EXPECT_EQ(platform::InstalledDecorator(), nullptr);
}

}  // namespace
