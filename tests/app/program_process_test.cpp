// The polyview program itself, run as a subprocess on the test display and
// driven through the X server as a user would: New twice, then Exit.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <optional>
#include <string>

// After Qt's headers: Xlib's macros (KeyPress, None, Bool) would clash with them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "x_close_request.h"

namespace {

class ProgramProcess : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr) << "no X display";
        ASSERT_TRUE(workDir_.isValid());
    }
    void TearDown() override {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished(5000);
        }
        if (display_ != nullptr) XCloseDisplay(display_);
    }

    void Start() {
        program_.setWorkingDirectory(workDir_.path());
        program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program_.start(POLYVIEW_EXECUTABLE, {});
        ASSERT_TRUE(program_.waitForStarted(10000));
    }

    std::optional<long> WindowPid(Window window) {
        const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", True);
        if (pidAtom == None) return std::nullopt;
        Atom type;
        int format;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::optional<long> pid;
        if (XGetWindowProperty(display_, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &after, &data) == Success &&
            data != nullptr && items == 1)
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        if (data != nullptr) XFree(data);
        return pid;
    }

    // The program's frame "POLYVIEW" once the server shows it.
    Window FindFrame(int timeoutMs = 20000) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            Window root, parent, *children = nullptr;
            unsigned int count = 0;
            Window found = None;
            if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children,
                           &count)) {
                for (unsigned int i = 0; i < count && found == None; ++i) {
                    char* name = nullptr;
                    XWindowAttributes attributes;
                    if (XFetchName(display_, children[i], &name) && name != nullptr &&
                        std::string(name) == "POLYVIEW" &&
                        WindowPid(children[i]) == program_.processId() &&
                        XGetWindowAttributes(display_, children[i], &attributes) &&
                        attributes.map_state == IsViewable)
                        found = children[i];
                    if (name != nullptr) XFree(name);
                }
                if (children != nullptr) XFree(children);
            }
            if (found != None) return found;
            QThread::msleep(50);
        }
        return None;
    }

    // Windows below `window`, at any depth.
    int Descendants(Window window) {
        Window root, parent, *children = nullptr;
        unsigned int count = 0;
        int total = 0;
        if (XQueryTree(display_, window, &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count; ++i) total += 1 + Descendants(children[i]);
            if (children != nullptr) XFree(children);
        }
        return total;
    }

    void SendKey(Window window, KeySym symbol, unsigned int state) {
        XKeyEvent key{};
        key.display = display_;
        key.window = window;
        key.root = DefaultRootWindow(display_);
        key.subwindow = None;
        key.time = CurrentTime;
        key.same_screen = True;
        key.state = state;
        key.keycode = XKeysymToKeycode(display_, symbol);
        for (int type : {KeyPress, KeyRelease}) {
            key.type = type;
            XEvent event;
            event.xkey = key;
            XSendEvent(display_, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                       &event);
        }
        XSync(display_, False);
        QThread::msleep(150);
    }

    // Alt with a menu's mnemonic, then an item's mnemonic in the open menu.
    // The frame is given the keyboard first: other tests' windows on the same
    // display may have taken it.
    void MenuCommand(Window frame, KeySym menu, KeySym item) {
        XSetInputFocus(display_, frame, RevertToParent, CurrentTime);
        XSync(display_, False);
        QThread::msleep(100);
        SendKey(frame, menu, Mod1Mask);
        SendKey(frame, item, 0);
        QThread::msleep(400);
    }

    bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > timeoutMs) return false;
            QThread::msleep(50);
        }
        return true;
    }

    Display* display_ = nullptr;
    QTemporaryDir workDir_;
    QProcess program_;
};

TEST_F(ProgramProcess, ExitWithSeveralSceneWindowsEndsWithCodeZero) {
    Start();
    const Window frame = FindFrame();
    ASSERT_NE(frame, None);
    // The start-up scene window is there before any command.
    const int atStart = Descendants(frame);
    ASSERT_TRUE(WaitUntil([&] { return Descendants(frame) >= atStart && atStart > 2; }, 5000));

    // File, New twice; a command that found the keyboard elsewhere is given again.
    for (int opened = 0; opened < 2; ++opened) {
        const int before = Descendants(frame);
        bool grew = false;
        for (int attempt = 0; attempt < 3 && !grew; ++attempt) {
            MenuCommand(frame, XK_f, XK_n);
            grew = WaitUntil([&] { return Descendants(frame) > before; }, 3000);
        }
        ASSERT_TRUE(grew) << "File, New opened no scene window";
    }
    EXPECT_EQ(program_.state(), QProcess::Running);

    bool ended = false;
    for (int attempt = 0; attempt < 3 && !ended; ++attempt) {
        MenuCommand(frame, XK_f, XK_x);
        ended = program_.waitForFinished(5000);
    }
    ASSERT_TRUE(ended) << "File, Exit did not end the program";
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program_.exitCode(), 0);
}

TEST_F(ProgramProcess, CloseBoxEndsWithCodeZero) {
    Start();
    const Window frame = FindFrame();
    ASSERT_NE(frame, None);
    apptest::RequestClose(display_, frame);
    ASSERT_TRUE(program_.waitForFinished(15000));
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program_.exitCode(), 0);
}

// No display to reach: one line naming it on standard error and exit code 1,
// not Qt's abort.
struct NoDisplayCase {
    const char* name;
    const char* platform;        // QT_QPA_PLATFORM, nullptr: unset
    const char* x11Display;      // DISPLAY, nullptr: unset
    const char* waylandDisplay;  // WAYLAND_DISPLAY, nullptr: unset
    const char* line;            // what standard error holds; %R: XDG_RUNTIME_DIR
};

TEST(ProgramWithoutDisplay, NamesTheDisplayAndEndsWithCodeOne) {
    const NoDisplayCase cases[] = {
        {"X display nobody serves", nullptr, ":987", nullptr,
         "polyview: cannot connect to the X display \":987\""},
        {"no DISPLAY", nullptr, nullptr, nullptr,
         "polyview: cannot connect to the X display: DISPLAY is not set"},
        {"Wayland socket missing", "wayland", nullptr, "nobody-here",
         "polyview: cannot connect to the Wayland display \"nobody-here\" (in %R)"},
        {"Wayland, then X", "wayland;xcb", ":987", nullptr,
         "polyview: cannot connect to the Wayland display \"wayland-0\" (in %R) or the X "
         "display \":987\""},
    };
    QTemporaryDir runtimeDir;
    ASSERT_TRUE(runtimeDir.isValid());
    for (const NoDisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            environment.remove(name);
        environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
        if (c.platform != nullptr) environment.insert("QT_QPA_PLATFORM", c.platform);
        if (c.x11Display != nullptr) environment.insert("DISPLAY", c.x11Display);
        if (c.waylandDisplay != nullptr) environment.insert("WAYLAND_DISPLAY", c.waylandDisplay);

        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(runtimeDir.path());
        program.start(POLYVIEW_EXECUTABLE, {});
        ASSERT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 1);
        const QString expected = QString::fromUtf8(c.line).replace("%R", runtimeDir.path()) + "\n";
        EXPECT_EQ(QString::fromLocal8Bit(program.readAllStandardError()).toStdString(),
                  expected.toStdString());
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
    }
}

}  // namespace
