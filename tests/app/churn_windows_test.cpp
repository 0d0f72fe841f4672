// Scene windows opened and closed many times over: 200 one after another
// (File, New, then close), and 20 open at once closed in a random order.
// Afterwards nothing of theirs is left: no handle, rendering context,
// drawing surface beyond the one freed lazily, display list block or X
// window, and resident memory has grown by less than a few MiB.
//
// Memory is measured as the resident set (/proc/self/statm) after
// malloc_trim, once after a warm start (the first windows load fonts, compile
// the GL library's shaders and fill Qt's caches, which stay) and once after
// the churn. Resident memory, not the heap's own count, is what the user
// pays for, and it also sees what the GL library and the X library keep
// outside the heap (mapped buffers, shared memory images).
#include <malloc.h>
#include <QMdiSubWindow>
#include <algorithm>
#include <cstdio>
#include <random>

#include "address_sanitizer.h"
#include "app_fixture.h"
#include "churn_probes.h"
#include "platform/platform.h"
#include "renderport_test_peer.h"

using namespace apptest;

using Peer = TRenderPortTestPeer;

namespace {

constexpr int kSerialWindows = 200;
constexpr int kWindowsAtOnce = 20;
// Resident memory settles only after many windows: each builds its fonts on
// worker threads, whose malloc arenas stay, and the GL library keeps caches
// of its own. Measured here: +5 MiB over the first 50 windows, +1.7 over the
// next 100, +0.6 over the 200 after that.
constexpr int kWarmUpWindows = 100;
// Warm-up of the test that checks no memory figure.
constexpr int kShortWarmUpWindows = 8;
// Growth allowed over the warm start: the allocator's and the X library's
// bookkeeping may settle a little higher, a leak of a window's resources
// (a context's buffers alone are ~1 MiB each) may not.
constexpr std::size_t kMaxGrowthBytes = std::size_t{4} << 20;

class SceneWindowChurn : public ProgramTest {
protected:
    void SetUp() override {
        // One malloc arena for every thread: the font workers would otherwise
        // each settle an arena of their own, more of them the busier the
        // machine, and resident memory would measure the load, not leaks.
        mallopt(M_ARENA_MAX, 1);
        ProgramTest::SetUp();
        frameWindow_ = frame_->winId();
    }

    // File, New: the new window is shown with its context and first frame.
    QMdiSubWindow* OpenOne() {
        const qsizetype before = SceneWindows().size();
        frame_->New1->trigger();
        if (SceneWindows().size() != before + 1) return nullptr;
        QMdiSubWindow* sub = SceneWindows().last();
        auto* scene = qobject_cast<TChild*>(sub->widget());
        if (scene == nullptr ||
            !WaitFor([scene] { return Peer::RenderContext(*scene->RenderPort1) != nullptr; }))
            return nullptr;
        QCoreApplication::processEvents();
        return sub;
    }
    static void CloseOne(QMdiSubWindow* sub) {
        sub->close();
        RunDeferredDeletes();
    }
    void OpenAndCloseSerially(int count) {
        for (int i = 0; i < count; ++i) {
            QMdiSubWindow* sub = OpenOne();
            ASSERT_NE(sub, nullptr) << "window " << i << " did not open with a context";
            CloseOne(sub);
        }
        ASSERT_TRUE(SceneWindows().isEmpty());
    }

    churn::Resources Now() const { return churn::Count(frameWindow_); }

    void ExpectBackTo(const churn::Resources& start) const {
        const churn::Resources now = Now();
        SCOPED_TRACE("start: " + churn::Describe(start) + "; now: " + churn::Describe(now));
        EXPECT_EQ(now.handles, start.handles);
        EXPECT_EQ(now.contexts, 0u);
        // The surface of the window closed last is freed with the next device
        // context the binding hands out; none may pile up.
        EXPECT_LE(now.surfaces, start.surfaces + 1);
        EXPECT_EQ(now.listBlocks, 0u);
        EXPECT_EQ(now.xWindows, start.xWindows);
    }

    WId frameWindow_ = 0;
};

TEST_F(SceneWindowChurn, TwoHundredWindowsOneAfterAnotherLeaveNothingBehind) {
    MessageLog messages;
    OpenAndCloseSerially(kWarmUpWindows);
    const churn::Resources start = Now();
    const std::size_t warm = churn::ResidentBytes();

    OpenAndCloseSerially(kSerialWindows);

    ExpectBackTo(start);
    const std::size_t after = churn::ResidentBytes();
    std::printf(
        "resident memory: %.1f MiB after a warm start of %d windows, %.1f MiB after %d more\n",
        double(warm) / (1 << 20), kWarmUpWindows, double(after) / (1 << 20), kSerialWindows);
    // AddressSanitizer keeps freed blocks resident in its quarantine; its
    // leak checker watches that build instead.
    if (!kUnderAddressSanitizer) {
        EXPECT_LT(after, warm + kMaxGrowthBytes);
    }
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(SceneWindowChurn, TwentyWindowsAtOnceClosedInRandomOrderLeaveNothingBehind) {
    MessageLog messages;
    OpenAndCloseSerially(kShortWarmUpWindows);
    const churn::Resources start = Now();

    std::mt19937 random(20240611);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<QPointer<QMdiSubWindow>> open;
        for (int i = 0; i < kWindowsAtOnce; ++i) {
            QMdiSubWindow* sub = OpenOne();
            ASSERT_NE(sub, nullptr) << "window " << i << " did not open with a context";
            open.emplace_back(sub);
        }
        EXPECT_EQ(platform::LiveRenderContextCount(), std::size_t{kWindowsAtOnce});
        EXPECT_EQ(churn::LiveListBlocks(), std::size_t{kWindowsAtOnce} * 2)
            << "each window holds an outline and a bitmap font";
        std::shuffle(open.begin(), open.end(), random);
        for (const auto& sub : open) {
            ASSERT_FALSE(sub.isNull());
            CloseOne(sub);
            QCoreApplication::processEvents();  // the others repaint and animate meanwhile
        }
        ASSERT_TRUE(SceneWindows().isEmpty());
        ExpectBackTo(start);
    }
    EXPECT_TRUE(messages.entries.empty());
}

}  // namespace
