// The program when the X server refuses things: a rendering context that
// cannot be made, the panel's windows destroyed by another client, and the
// server gone while the program shuts down. The program shows the panel's
// messages or ends with an exit code; it never crashes, and what it holds is
// freed as usual.
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <string>

#include "app_fixture.h"
#include "churn_probes.h"
#include "fault_backend.h"
#include "platform/platform.h"
#include "program_driver.h"

// After Qt's headers: Xlib's macros would clash with them.
#include <X11/Xlib.h>

#include "renderport_test_peer.h"
#include "x_close_request.h"

using namespace winapi;

using namespace apptest;

using Peer = TRenderPortTestPeer;

namespace {

// Counts the paint events a widget gets.
struct PaintCount : QObject {
    explicit PaintCount(QWidget* Watched) { Watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) ++count;
        return false;
    }
    int count = 0;
};

class SceneWindowFaults : public ProgramTest {
protected:
    TChild* Open() {
        frame_->New1->trigger();
        if (SceneWindows().isEmpty()) return nullptr;
        return qobject_cast<TChild*>(SceneWindows().last()->widget());
    }
    // Waits for `ticks` more turns of the scene's animation.
    static bool Animated(TChild* scene, int ticks) {
        const float until = scene->AngleY + 5.0f * static_cast<float>(ticks);
        return WaitFor([scene, until] { return scene->AngleY >= until; });
    }
    static bool HasContext(TChild* scene) {
        return WaitFor([scene] { return Peer::RenderContext(*scene->RenderPort1) != nullptr; });
    }
    void OpenAndCloseOne() {
        TChild* scene = Open();
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(HasContext(scene));
        CloseAll();
    }
    void CloseAll() {
        for (QMdiSubWindow* sub : SceneWindows()) sub->close();
        RunDeferredDeletes();
    }
    // A window that opens afterwards works as ever.
    void ExpectANewWindowWorks() {
        TChild* scene = Open();
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(HasContext(scene));
        CloseAll();
    }
    void ExpectBackTo(const churn::Resources& start) {
        const churn::Resources now = churn::Count(frame_->winId());
        SCOPED_TRACE("start: " + churn::Describe(start) + "; now: " + churn::Describe(now));
        EXPECT_EQ(now.handles, start.handles);
        EXPECT_EQ(now.contexts, 0u);
        EXPECT_EQ(now.listBlocks, 0u);
        EXPECT_EQ(now.xWindows, start.xWindows);
    }
};

TEST_F(SceneWindowFaults, ContextThatCannotBeMadeIsReportedAndTheWindowStillCloses) {
    OpenAndCloseOne();  // the frame's own native windows are made with the first
    const churn::Resources start = churn::Count(frame_->winId());
    MessageLog messages;
    {
        ScopedFaultBackend faults;
        faults.failNext(Op::wglCreateContext, ERROR_INVALID_PIXEL_FORMAT);
        TChild* scene = Open();
        ASSERT_NE(scene, nullptr);
        // Shown and painted without a context (with none, its animation
        // does not start).
        PaintCount paints(scene->RenderPort1);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(scene->MDIWindow()));
        ASSERT_TRUE(WaitFor([&] { return paints.count >= 1; }));
        EXPECT_EQ(Peer::RenderContext(*scene->RenderPort1), nullptr);
        CloseAll();
    }
    ASSERT_GE(messages.entries.size(), 2u);
    EXPECT_EQ(messages.entries[0].text, "wglRenderingContext:2000");
    EXPECT_EQ(messages.entries[1].text, "Open GL Context Create Failed");
    ExpectBackTo(start);
    ExpectANewWindowWorks();
}

// Which of the panel's X windows another client destroys.
enum class Victim { Surface, PanelWindow };

class WindowDestroyedUnderThePanel : public SceneWindowFaults,
                                     public ::testing::WithParamInterface<Victim> {};

TEST_P(WindowDestroyedUnderThePanel, ProgramGoesOnAndFreesTheWindowAsUsual) {
    OpenAndCloseOne();
    const churn::Resources start = churn::Count(frame_->winId());
    MessageLog messages;
    TChild* scene = Open();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(HasContext(scene));
    ASSERT_TRUE(Animated(scene, 1));

    const auto panelWindow = static_cast<Window>(scene->RenderPort1->winId());
    Window victim = panelWindow;
    if (GetParam() == Victim::Surface) {
        // The drawing surface is the panel window's child of the format's visual.
        auto* display = static_cast<Display*>(platform::Display());
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        ASSERT_TRUE(XQueryTree(display, panelWindow, &root, &parent, &children, &count));
        for (unsigned int i = 0; i < count; ++i)
            if (platform::SurfaceOwner(children[i]) != 0) victim = children[i];
        if (children != nullptr) XFree(children);
        ASSERT_NE(victim, panelWindow) << "no drawing surface below the panel";
    }
    // Another client of the same server destroys it, as a window manager or
    // a misbehaving program may.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, victim);
    XCloseDisplay(other);

    // Animation, resizes and repaints go on meanwhile.
    scene->MDIWindow()->resize(scene->MDIWindow()->size() + QSize(30, 20));
    ASSERT_TRUE(Animated(scene, 3));
    scene->RenderPort1->Repaint();
    ASSERT_TRUE(Animated(scene, 1));
    CloseAll();
    ExpectBackTo(start);
    // Whatever the panel reported names a failing call and its code.
    for (const auto& entry : messages.entries)
        EXPECT_NE(entry.text.find(':'), std::string::npos) << entry.text;
    ExpectANewWindowWorks();
}

INSTANTIATE_TEST_SUITE_P(Victims, WindowDestroyedUnderThePanel,
                         ::testing::Values(Victim::Surface, Victim::PanelWindow),
                         [](const auto& victim) {
                             return victim.param == Victim::Surface ? "Surface" : "PanelWindow";
                         });

// polyview on an X server of its own, which the test ends at chosen moments.
class ServerGoneDuringShutdown : public ::testing::TestWithParam<int> {
protected:
    bool StartProgram() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // An end by a lost connection skips the freeing at exit by design.
        environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
        return driver_.Start(workDir_.path(), environment);
    }

    QTemporaryDir workDir_;
    OwnXServer server_;
    ProgramDriver driver_;  // ended before the server
};

// The parameter: milliseconds between asking the frame to close and the
// server's end (-1: the server ends while the program runs, unasked).
TEST_P(ServerGoneDuringShutdown, ProgramEndsWithAnExitCodeNotASignal) {
    ASSERT_TRUE(server_.Start());
    ASSERT_TRUE(driver_.Connect(server_.Name().c_str()));
    ASSERT_TRUE(StartProgram());
    const Window frame = driver_.WaitForFrame();
    ASSERT_NE(frame, 0u) << "polyview did not show its frame";
    // Its scene window is up once the frame holds the panel's surface.
    ASSERT_TRUE(driver_.WaitUntil([&] { return driver_.Descendants(frame) > 2; }));
    const int delay = GetParam();
    if (delay >= 0) {
        RequestClose(driver_.XDisplay(), frame);
        // The moment of the server's end is what this test varies.
        if (delay > 0) QThread::msleep(static_cast<unsigned long>(delay));
    }
    driver_.Disconnect();
    server_.Stop();

    EXPECT_TRUE(driver_.WaitForEnd()) << "ended by a signal";
    std::printf("server gone %d ms after close: exit code %d\n", delay,
                driver_.Program().exitCode());
}

INSTANTIATE_TEST_SUITE_P(Moments, ServerGoneDuringShutdown, ::testing::Values(-1, 0, 5, 30, 150),
                         [](const auto& moment) {
                             return moment.param < 0
                                        ? std::string("WhileRunning")
                                        : "AfterClose" + std::to_string(moment.param) + "ms";
                         });

}  // namespace
