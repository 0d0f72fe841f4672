// The program when the X server refuses things: a rendering context that
// cannot be made, the panel's windows destroyed by another client, and the
// server gone while the program shuts down. The program shows the panel's
// messages or ends with an exit code; it never crashes, and what it holds is
// freed as usual.
#include <errno.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <optional>
#include <string>

#include "app_fixture.h"
#include "churn_probes.h"
#include "fault_backend.h"
#include "platform/platform.h"

// After Qt's headers: Xlib's macros would clash with them.
#include <X11/Xlib.h>

#include "renderport_test_peer.h"
#include "x_close_request.h"

using namespace winapi;

using namespace apptest;

using Peer = TRenderPortTestPeer;

namespace {

class SceneWindowFaults : public ProgramTest {
protected:
    TChild* Open() {
        frame_->New1->trigger();
        if (SceneWindows().isEmpty()) return nullptr;
        return qobject_cast<TChild*>(SceneWindows().last()->widget());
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
        // Shown, painted and animated without a context for a while.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(scene->MDIWindow()));
        QTest::qWait(200);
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
    QTest::qWait(100);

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
    QTest::qWait(300);
    scene->RenderPort1->Repaint();
    QTest::qWait(100);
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
    void TearDown() override {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished(5000);
        }
        if (display_ != nullptr) XCloseDisplay(display_);
        StopServer();
    }

    bool StartServer() {
        int ready[2];
        if (pipe(ready) != 0) return false;
        server_ = fork();
        if (server_ == 0) {
            close(ready[0]);
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // The server writes its display number and a newline once it accepts
        // connections; a signal may cut a read short.
        std::string number;
        char c = 0;
        while (server_ > 0) {
            const ssize_t n = read(ready[0], &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || c == '\n') break;
            number += c;
        }
        close(ready[0]);
        if (server_ <= 0 || number.empty()) return false;
        displayName_ = ":" + number;
        display_ = XOpenDisplay(displayName_.c_str());
        return display_ != nullptr;
    }
    void StopServer() {
        if (server_ <= 0) return;
        kill(server_, SIGKILL);
        waitpid(server_, nullptr, 0);
        server_ = -1;
    }

    bool StartProgram() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", QString::fromStdString(displayName_));
        // An end by a lost connection skips the freeing at exit by design.
        environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
        program_.setProcessEnvironment(environment);
        program_.setWorkingDirectory(workDir_.path());
        program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program_.start(POLYVIEW_EXECUTABLE, {});
        return program_.waitForStarted(10000);
    }

    // The program's frame once it is shown with its start-up scene window.
    Window FindFrame() {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            Window found = 0;
            if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children,
                           &count)) {
                for (unsigned int i = 0; i < count && found == 0; ++i) {
                    char* name = nullptr;
                    if (XFetchName(display_, children[i], &name) && name != nullptr &&
                        std::string(name) == "POLYVIEW")
                        found = children[i];
                    if (name != nullptr) XFree(name);
                }
                if (children != nullptr) XFree(children);
            }
            // Its scene window is up once the frame holds the panel's surface.
            if (found != 0 && churn::XDescendantsOn(display_, found) > 2) return found;
            QThread::msleep(50);
        }
        return 0;
    }

    QTemporaryDir workDir_;
    QProcess program_;
    pid_t server_ = -1;
    std::string displayName_;
    Display* display_ = nullptr;
};

// The parameter: milliseconds between asking the frame to close and the
// server's end (-1: the server ends while the program runs, unasked).
TEST_P(ServerGoneDuringShutdown, ProgramEndsWithAnExitCodeNotASignal) {
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(StartProgram());
    const Window frame = FindFrame();
    ASSERT_NE(frame, 0u) << "polyview did not show its frame";
    const int delay = GetParam();
    if (delay >= 0) {
        RequestClose(display_, frame);
        if (delay > 0) QThread::msleep(static_cast<unsigned long>(delay));
    }
    XCloseDisplay(display_);
    display_ = nullptr;
    StopServer();

    ASSERT_TRUE(program_.waitForFinished(30000)) << "polyview did not end without its server";
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit) << "ended by a signal";
    std::printf("server gone %d ms after close: exit code %d\n", delay, program_.exitCode());
}

INSTANTIATE_TEST_SUITE_P(Moments, ServerGoneDuringShutdown, ::testing::Values(-1, 0, 5, 30, 150),
                         [](const auto& moment) {
                             return moment.param < 0
                                        ? std::string("WhileRunning")
                                        : "AfterClose" + std::to_string(moment.param) + "ms";
                         });

}  // namespace
