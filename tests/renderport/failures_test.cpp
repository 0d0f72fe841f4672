// Every failing window-system call on the panel's way, made to fail through
// the fault decorator while everything else stays real: the messages in their
// order, the state left, and no handle leaked.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fault_backend.h"
#include "panel_test_util.h"
#include "renderport_test_peer.h"

using namespace cls;
using namespace winapi;

using Peer = TRenderPortTestPeer;

namespace {

using rptest::AnyContextCurrent;
using rptest::MessageLog;
using rptest::PanelHost;

// When the faults are armed, and what then runs.
enum class Stage { Create, Paint, Resize, MakeCurrent, QueryPalette, Destroy };

// One call made to fail, with the error code it reports. The cleanup cases (DeleteObject,
// wglDeleteContext, ReleaseDC) use AfterCall, because the live counts must still match at the end
// of the run although the call reported a failure.
struct Fault {
    Op op;
    DWORD code;
    FaultMode mode = FaultMode::Skip;
};

// What the panel's callbacks saw.
struct Seen {
    int inits = 0;
    int paints = 0;
    int resizes = 0;
    bool currentInInit = false;
    // Written only by the QueryPalette stage, so it stays 0 in the others.
    LRESULT queryResult = 0;
};

// One row of the table: the stage picks the moment of arming and the action, and `check` may be
// null where the messages and the common checks say enough.
struct FailureCase {
    const char* name;
    Stage stage;
    bool paletteFormat;  // the granted format needs a palette
    // An empty list still means a failure: arm() then makes palette realisation fail with code 6.
    std::vector<Fault> faults;
    // Compared as a whole, so number and order count; an empty list demands silence.
    std::vector<std::string> messages;
    // Looks at the state left; `panel` is null once the stage destroyed it,
    // `calls` counts the calls of the stage only.
    std::function<void(rptest::MessagePanel*, const Seen&, const std::function<int(Op)>& calls)>
        check;
};

// Comes last in each creation case that ends without a context. The case that only fails to make
// its context current does not show it.
const std::string kCreateFailed = "Open GL Context Create Failed";
constexpr DWORD kPixelFormat = ERROR_INVALID_PIXEL_FORMAT;  // 2000
constexpr DWORD kHandle = ERROR_INVALID_HANDLE;             // 6
constexpr DWORD kMemory = ERROR_NOT_ENOUGH_MEMORY;          // 8

using Calls = std::function<int(Op)>;

// Creation gave up: no context, the device context given back, OnInit skipped.
void NoContext(rptest::MessagePanel* panel, const Seen& seen, const Calls& calls,
               bool doubleBufferReached) {
    // A failed ASSERT leaves only this helper; paletteDropped would still go on to its own checks,
    // which read nothing but call counts.
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(seen.inits, 0);
    EXPECT_EQ(Peer::RenderContext(*panel), nullptr);
    EXPECT_EQ(Peer::GLPalette(*panel), nullptr);
    EXPECT_EQ(Peer::WindowDC(*panel), nullptr);
    // A balance rather than a fixed number: however many device contexts the stage took, it gave
    // back as many.
    EXPECT_EQ(calls(Op::ReleaseDC), calls(Op::GetDC));
    // Tells how far creation got: still false when choosing or setting the pixel format fails,
    // true once the palette or the rendering context is the step that fails.
    EXPECT_EQ(Peer::DoubleBuffer(*panel), doubleBufferReached);
    EXPECT_TRUE(panel->HandleAllocated());
}

std::vector<FailureCase> Cases() {
    auto noContextBeforeRequest = [](auto* p, const Seen& s, const Calls& c) {
        NoContext(p, s, c, false);
    };
    auto noContextAfterRequest = [](auto* p, const Seen& s, const Calls& c) {
        NoContext(p, s, c, true);
    };
    auto paletteDropped = [](auto* p, const Seen& s, const Calls& c) {
        NoContext(p, s, c, true);
        EXPECT_EQ(c(Op::CreatePalette), 1);
        EXPECT_EQ(c(Op::GetStockObject), 1);  // the default palette selected back
        // One attempt, also in the case where this very call reports failure: the deletion is not
        // retried.
        EXPECT_EQ(c(Op::DeleteObject), 1);
    };
    auto paintSkipped = [](auto*, const Seen& s, const Calls& c) {
        EXPECT_EQ(s.paints, 0);
        EXPECT_EQ(c(Op::SwapBuffers), 0);
    };
    // Codes appear in the messages as signed decimals. 0x80000005 is 2147483653 unsigned, and
    // 2147483653 - 4294967296 gives the -2147483643 expected below.
    return {
        {"no pixel format",
         Stage::Create,
         false,
         {{Op::ChoosePixelFormat, kPixelFormat}},
         {"ChoosePixelFormat:2000", kCreateFailed},
         noContextBeforeRequest},
        {"the code is read as signed",
         Stage::Create,
         false,
         {{Op::ChoosePixelFormat, 0x80000005u}},
         {"ChoosePixelFormat:-2147483643", kCreateFailed},
         noContextBeforeRequest},
        {"format refused",
         Stage::Create,
         false,
         {{Op::SetPixelFormat, kPixelFormat}},
         {"SetPixelFormat:2000", kCreateFailed},
         noContextBeforeRequest},
        {"no palette object",
         Stage::Create,
         true,
         {{Op::CreatePalette, kMemory}},
         {"CreatePalette:8", kCreateFailed},
         noContextAfterRequest},
        {"no rendering context",
         Stage::Create,
         false,
         {{Op::wglCreateContext, kPixelFormat}},
         {"wglRenderingContext:2000", kCreateFailed},
         noContextAfterRequest},
        {"no rendering context, palette dropped",
         Stage::Create,
         true,
         {{Op::wglCreateContext, kMemory}},
         {"wglRenderingContext:8", kCreateFailed},
         paletteDropped},
        {"no rendering context, palette not deleted",
         Stage::Create,
         true,
         {{Op::wglCreateContext, kMemory}, {Op::DeleteObject, kHandle, FaultMode::AfterCall}},
         {"wglRenderingContext:8", "DeleteObject: Failed", kCreateFailed},
         paletteDropped},
        {"not made current for OnInit",
         Stage::Create,
         false,
         {{Op::wglMakeCurrent, kHandle}},
         {"wglMakeCurrent:6"},
         [](auto* p, const Seen& s, const Calls&) {
             EXPECT_EQ(s.inits, 1);  // OnInit still runs, without a context
             EXPECT_FALSE(s.currentInInit);
             // The context outlives the failed call, which is why the creation failure text is not
             // among the messages.
             EXPECT_NE(Peer::RenderContext(*p), nullptr);
         }},
        {"paint: not made current",
         Stage::Paint,
         false,
         {{Op::wglMakeCurrent, kHandle}},
         {"wglMakeCurrent:6"},
         paintSkipped},
        {"paint: palette not realised",
         Stage::Paint,
         true,
         {},  // realise fails, see below
         {"RealizePalette:6"},
         [paintSkipped](auto* p, const Seen& s, const Calls& c) {
             // Captured by value, because this check is kept in the returned table and runs after
             // the locals of Cases() are gone.
             paintSkipped(p, s, c);
             // The palette is realised before the context is made current, so this failure ends
             // the paint before that call.
             EXPECT_EQ(c(Op::wglMakeCurrent), 0);
             EXPECT_EQ(c(Op::SelectPalette), 1);  // the panel's palette stays selected
         }},
        {"resize: not made current",
         Stage::Resize,
         false,
         {{Op::wglMakeCurrent, kHandle}},
         {"wglMakeCurrent:6"},
         [](auto*, const Seen& s, const Calls&) { EXPECT_EQ(s.resizes, 0); }},
        {"owner bracket: not made current",
         Stage::MakeCurrent,
         false,
         {{Op::wglMakeCurrent, kHandle}},
         {"wglMakeCurrent:6"},
         nullptr},
        {"palette query: not realised",
         Stage::QueryPalette,
         true,
         {},
         {"RealizePalette:6"},
         [](auto*, const Seen& s, const Calls& c) {
             EXPECT_EQ(s.queryResult, 77);  // left as preset
             EXPECT_EQ(c(Op::SelectPalette), 1);
             EXPECT_EQ(c(Op::wglMakeCurrent), 0);
         }},
        {"palette query: not made current",
         Stage::QueryPalette,
         true,
         {{Op::wglMakeCurrent, kHandle}},
         {},
         [](auto*, const Seen& s, const Calls& c) {
             // Unlike a failed realisation, this failure overwrites the preset 77 with 0, and it
             // shows no message.
             EXPECT_EQ(s.queryResult, 0);
             EXPECT_EQ(c(Op::SelectPalette), 1);
             EXPECT_EQ(c(Op::InvalidateRect), 0);
         }},
        {"destroy: context not deleted",
         Stage::Destroy,
         false,
         {{Op::wglDeleteContext, kHandle, FaultMode::AfterCall}},
         {"wglDeleteContext:6"},
         [](auto*, const Seen&, const Calls& c) {
             EXPECT_EQ(c(Op::ReleaseDC), 1);  // the release goes on
         }},
        {"destroy: palette not deleted",
         Stage::Destroy,
         true,
         {{Op::DeleteObject, kHandle, FaultMode::AfterCall}},
         {"DeleteObject: Failed"},
         [](auto*, const Seen&, const Calls& c) {
             EXPECT_EQ(c(Op::DeleteObject), 1);
             EXPECT_EQ(c(Op::ReleaseDC), 1);
         }},
        {"destroy: device context not released",
         Stage::Destroy,
         false,
         {{Op::ReleaseDC, kHandle, FaultMode::AfterCall}},
         {"ReleaseDC: Failed"},
         nullptr},
    };
}

// Each row runs with a panel, log and fault backend of its own. The live counts are taken before
// these exist and compared once the panel is gone, so whatever a failing step leaves behind shows
// up as a difference.
TEST(Failures, EachStepShowsItsMessagesAndLeavesNothingBehind) {
    for (const FailureCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::size_t handles = platform::LiveHandleCount();
        const std::size_t contexts = platform::LiveRenderContextCount();
        MessageLog log;
        ScopedFaultBackend faults;
        // Has to be in place before Show(), since the format is granted during creation, even for
        // rows whose faults are armed later.
        if (c.paletteFormat) faults.overrideGranted(FaultBackend::PaletteFormat332());
        std::array<int, kOpCount> before{};
        auto arm = [&] {
            // The counts at the moment of arming are the baseline: calls made by Show() drop out
            // for the later stages but count for Create.
            for (std::size_t i = 0; i < kOpCount; ++i) before[i] = faults.calls(static_cast<Op>(i));
            for (const Fault& f : c.faults) faults.failNext(f.op, f.code, 1, f.mode);
            // The cases without faults of their own meet a palette that
            // cannot be realised.
            if (c.faults.empty()) faults.overrideRealize(GDI_ERROR, kHandle);
        };
        const Calls stageCalls = [&](Op op) {
            return faults.calls(op) - before[static_cast<std::size_t>(op)];
        };

        // Declared before the host, so that it outlives the panel whose callbacks write to it,
        // also when an ASSERT leaves the test early.
        Seen seen;
        auto host = std::make_unique<PanelHost>();
        rptest::MessagePanel* panel = &host->panel();
        panel->OnInit = [&](TObject*) {
            ++seen.inits;
            seen.currentInInit = AnyContextCurrent();
        };
        // Creation happens inside Show(), so its faults must be armed first; the other stages need
        // a panel that came up undisturbed.
        if (c.stage == Stage::Create) arm();
        // Must succeed in the Create rows too: a panel without a context is still shown.
        ASSERT_TRUE(host->Show());
        if (c.stage != Stage::Create) {
            ASSERT_NE(Peer::RenderContext(*panel), nullptr);
            ASSERT_EQ(log.texts, std::vector<std::string>{});
            // Hooked up only now, so that paints and resizes from the first showing are not
            // counted.
            panel->OnPaint = [&](TObject*) { ++seen.paints; };
            panel->OnResize = [&](TObject*) { ++seen.resizes; };
            arm();
            switch (c.stage) {
                case Stage::Paint: panel->Repaint(); break;
                case Stage::Resize:
                    host->window().resize(120, 90);
                    panel->resize(120, 90);
                    // Lets events queued by the two resizes arrive before the messages and counts
                    // are looked at.
                    QCoreApplication::processEvents();
                    break;
                case Stage::MakeCurrent: panel->MakeRenderPortCurrent(); break;
                case Stage::QueryPalette:
                    seen.queryResult = panel->Send(WM_QUERYNEWPALETTE, 0, 77);
                    break;
                case Stage::Destroy:
                    host.reset();
                    // The panel went with its host; the check gets null instead of a dangling
                    // pointer.
                    panel = nullptr;
                    break;
                // Ruled out by the condition above; listed so that the switch names every stage.
                case Stage::Create: break;
            }
        }
        // Read before the teardown below, so except in the Destroy rows the messages come from the
        // stage alone.
        EXPECT_EQ(log.texts, c.messages);
        // Calling an empty std::function would throw, hence the test.
        if (c.check) c.check(panel, seen, stageCalls);
        EXPECT_FALSE(AnyContextCurrent());

        // Disarmed before the host goes, so that a leftover fault cannot disturb the teardown and
        // upset the counts.
        faults.clearFaults();
        faults.clearRealizeOverride();
        // Does nothing after the Destroy stage, which has already emptied the pointer.
        host.reset();
        EXPECT_EQ(platform::LiveHandleCount(), handles);
        EXPECT_EQ(platform::LiveRenderContextCount(), contexts);
    }
}

}  // namespace
