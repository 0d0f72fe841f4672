// Helpers of the tests that run polyview itself as a subprocess: an Xvfb
// server of the test's own, and a driver that finds the program's windows and
// gives them key presses through the X server, as a user would.
//
// Every wait here lasts until what it waits for happens or the program ends,
// with no deadline of its own: a program that is slow under load is waited
// for, one that hangs is ended by the test's own time limit.
#pragma once

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// After Qt's headers: Xlib's macros (KeyPress, None, Bool) would clash with them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace apptest {

// An Xvfb screen of its own, of the given depth, ended with the object.
class OwnXServer {
public:
    OwnXServer() = default;
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;
    ~OwnXServer() { Stop(); }

    // Starts the server and returns once it accepts connections.
    bool Start(int depth = 24, const char* size = "800x600") {
        int ready[2];
        if (pipe(ready) != 0) return false;
        const std::string screen = std::string(size) + "x" + std::to_string(depth);
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // The server writes its display number and a newline once it accepts
        // connections; a signal may cut a read short.
        std::string number;
        char c = 0;
        while (pid_ > 0) {
            const ssize_t n = read(ready[0], &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || c == '\n') break;
            number += c;
        }
        close(ready[0]);
        if (pid_ <= 0 || number.empty()) return false;
        name_ = ":" + number;
        return true;
    }
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// polyview on an X display: started, its windows found and given keys.
class ProgramDriver {
public:
    ProgramDriver() = default;
    ProgramDriver(const ProgramDriver&) = delete;
    ProgramDriver& operator=(const ProgramDriver&) = delete;
    ~ProgramDriver() {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished(-1);
        }
        Disconnect();
    }

    // Connects to `display` (nullptr: DISPLAY) and watches its top-level windows.
    bool Connect(const char* display = nullptr) {
        display_ = XOpenDisplay(display);
        if (display_ == nullptr) return false;
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
        return true;
    }
    void Disconnect() {
        if (display_ != nullptr) XCloseDisplay(display_);
        display_ = nullptr;
    }
    Display* XDisplay() const { return display_; }
    QProcess& Program() { return program_; }

    // Starts polyview in `workDir` on the connected display, with `environment`
    // (the test's own when empty) and standard error kept for StandardError.
    bool Start(const QString& workDir, QProcessEnvironment environment = {}) {
        if (environment.isEmpty()) environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", QString::fromLocal8Bit(DisplayString(display_)));
        program_.setProcessEnvironment(environment);
        program_.setWorkingDirectory(workDir);
        program_.start(POLYVIEW_EXECUTABLE, {});
        return program_.waitForStarted(-1);
    }
    bool Running() {
        if (program_.state() == QProcess::NotRunning) return false;
        return !program_.waitForFinished(0);
    }
    // Waits for the program's end; false if it ended by a signal.
    bool WaitForEnd() {
        if (program_.state() != QProcess::NotRunning) program_.waitForFinished(-1);
        return program_.exitStatus() == QProcess::NormalExit;
    }
    std::string StandardError() { return program_.readAllStandardError().toStdString(); }

    // Waits until `done` holds, re-checked as X events arrive; false when the
    // program ended first.
    bool WaitUntil(const std::function<bool()>& done) {
        for (;;) {
            if (done()) return true;
            if (!Running()) return done();
            // A tick notices the program's end, which the X server does not tell.
            pollfd connection{ConnectionNumber(display_), POLLIN, 0};
            if (XPending(display_) == 0) poll(&connection, 1, 50);
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
            }
        }
    }

    // The program's viewable top-level windows, in stacking order.
    std::vector<Window> TopLevels() {
        std::vector<Window> found;
        Window root, parent, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
            return found;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display_, children[i], &attributes) &&
                attributes.map_state == IsViewable && Pid(children[i]) == program_.processId())
                found.push_back(children[i]);
        }
        if (children != nullptr) XFree(children);
        return found;
    }
    std::string Name(Window window) {
        char* name = nullptr;
        std::string text;
        if (XFetchName(display_, window, &name) && name != nullptr) text = name;
        if (name != nullptr) XFree(name);
        return text;
    }
    bool IsDialog(Window window) {
        Window owner = None;
        return XGetTransientForHint(display_, window, &owner) && owner != None;
    }
    bool IsPopup(Window window) {
        XWindowAttributes attributes;
        return XGetWindowAttributes(display_, window, &attributes) && attributes.override_redirect;
    }

    // The frame "POLYVIEW" once shown; None if the program ended first.
    Window WaitForFrame() {
        Window frame = None;
        WaitUntil([&] { return (frame = Frame()) != None; });
        return frame;
    }
    Window Frame() {
        for (Window window : TopLevels())
            if (Name(window) == "POLYVIEW" && !IsDialog(window)) return window;
        return None;
    }
    // The top dialog window (a message box, the About box), or None.
    Window Dialog() {
        Window dialog = None;
        for (Window window : TopLevels())
            if (IsDialog(window) && !IsPopup(window)) dialog = window;
        return dialog;
    }
    // The next dialog shown; None if the program ended first.
    Window WaitForDialog() {
        Window dialog = None;
        WaitUntil([&] { return (dialog = Dialog()) != None; });
        return dialog;
    }
    bool WaitForGone(Window window) {
        return WaitUntil([&] {
            for (Window shown : TopLevels())
                if (shown == window) return false;
            return true;
        });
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

    // A key press and release for `window`, which gets the keyboard first.
    void Key(Window window, KeySym symbol, unsigned int state = 0) {
        XSetInputFocus(display_, window, RevertToParent, CurrentTime);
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
    }

    // Alt with a menu's mnemonic, then, once the menu is open, an item's
    // mnemonic; returns once the menu has closed. False if the program ended
    // before the menu opened.
    bool MenuCommand(Window frame, KeySym menu, KeySym item) {
        Key(frame, menu, Mod1Mask);
        Window popup = None;
        const bool opened = WaitUntil([&] {
            for (Window window : TopLevels())
                if (IsPopup(window)) popup = window;
            return popup != None;
        });
        if (!opened) return false;
        Key(frame, item);
        return WaitForGone(popup);
    }

private:
    std::optional<long> Pid(Window window) {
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

    Display* display_ = nullptr;
    QProcess program_;
};

}  // namespace apptest
