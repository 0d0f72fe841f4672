// Watching another program's start-up from outside: start it as a child
// process and poll the X server until one of its windows shows the expected
// pixels. Both the program and its peer are measured this way, so "on
// screen" means the same for both: the server answers a GetImage of the
// window with the frame's pixels.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "process_usage.h"

extern char** environ;

namespace bench {

// A child process, ended (SIGTERM, then SIGKILL) and reaped when this goes.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args = {}) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ChildProcess() { End(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

    void End() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// CPU time (user and system) the threads of a process still running have
// used so far, in milliseconds, from the scheduler's nanosecond counts.
inline double ProcessCpuMs(pid_t pid) {
    double ns = 0.0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream in(task.path() / "schedstat");
        double onCpu = 0.0;
        if (in >> onCpu) ns += onCpu;
    }
    return ns / 1e6;
}

// The machine's load (runnable tasks, one-minute average) now.
inline double LoadAverage() {
    double load = 0.0;
    return getloadavg(&load, 1) == 1 ? load : -1.0;
}

// Pixels of a window as the server shows them, as 0xRRGGBB.
struct WindowImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned long> pixels;
    unsigned long At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline int Red(unsigned long p) { return static_cast<int>((p >> 16) & 0xff); }
inline int Green(unsigned long p) { return static_cast<int>((p >> 8) & 0xff); }
inline int Blue(unsigned long p) { return static_cast<int>(p & 0xff); }

// Finds, among the windows of process `pid`, a viewable one of `width` x
// `height` whose pixels satisfy `shows`.
class ScreenWatcher {
public:
    using Predicate = std::function<bool(const WindowImage&)>;

    explicit ScreenWatcher(::Display* display) : display_(display) {
        pidAtom_ = XInternAtom(display_, "_NET_WM_PID", False);
        // Windows of the watched process come and go during a look; a request
        // on one that has gone just finds nothing.
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    }

    // Polls every `pollMs` until a window of `child` shows the pixels or
    // `timeoutMs` passes or the child ends; whether it was seen.
    bool WaitUntilShown(const ChildProcess& child, int width, int height, const Predicate& shows,
                        int timeoutMs = 30000, int pollMs = 2) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end && child.Running()) {
            if (Shown(child.pid(), width, height, shows)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
        }
        return false;
    }

    // One look at the screen.
    bool Shown(pid_t pid, int width, int height, const Predicate& shows) {
        std::vector<Window> tops;
        Children(DefaultRootWindow(display_), tops);
        for (Window top : tops) {
            // A window manager puts each top-level window inside a frame of its own.
            std::vector<Window> candidates{top};
            Children(top, candidates);
            for (Window w : candidates)
                if (WindowPid(w) == pid && SubtreeShows(w, width, height, shows)) return true;
        }
        return false;
    }

private:
    void Children(Window w, std::vector<Window>& out) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, w, &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) out.push_back(children[i]);
        }
        if (children != nullptr) XFree(children);
    }

    long WindowPid(Window w) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        long pid = -1;
        if (XGetWindowProperty(display_, w, pidAtom_, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &after, &data) == Success &&
            data != nullptr && items == 1 && format == 32)
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        if (data != nullptr) XFree(data);
        return pid;
    }

    bool SubtreeShows(Window w, int width, int height, const Predicate& shows) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display_, w, &a) || a.map_state != IsViewable) return false;
        if (a.width == width && a.height == height && ImageShows(w, width, height, shows))
            return true;
        std::vector<Window> children;
        Children(w, children);
        for (Window c : children)
            if (SubtreeShows(c, width, height, shows)) return true;
        return false;
    }

    bool ImageShows(Window w, int width, int height, const Predicate& shows) {
        XImage* image = XGetImage(display_, w, 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        WindowImage pixels;
        pixels.width = width;
        pixels.height = height;
        pixels.pixels.resize(static_cast<std::size_t>(width) * height);
        const auto channel = [](unsigned long p, unsigned long mask) {
            if (mask == 0) return 0ul;
            int shift = 0;
            while (((mask >> shift) & 1ul) == 0) ++shift;
            const unsigned long max = mask >> shift;
            return ((p & mask) >> shift) * 255ul / max;
        };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                pixels.pixels[static_cast<std::size_t>(y) * width + x] =
                    channel(p, image->red_mask) << 16 | channel(p, image->green_mask) << 8 |
                    channel(p, image->blue_mask);
            }
        XDestroyImage(image);
        return shows(pixels);
    }

    ::Display* display_;
    Atom pidAtom_ = 0;
};

// The first scene window's frame: the lit sphere below the panel's centre on
// the black background. Counts lit pixels in the sphere's middle band.
inline bool ShowsScene(const WindowImage& image) {
    int lit = 0;
    const int y0 = image.height / 2;
    const int y1 = image.height * 9 / 10;
    for (int y = y0; y < y1; y += 2)
        for (int x = image.width / 4; x < image.width * 3 / 4; x += 2) {
            const unsigned long p = image.At(x, y);
            if (std::max({Red(p), Green(p), Blue(p)}) > 60) ++lit;
        }
    return lit > 200;
}

// The scene peer's frame: its window holds controls too, so this looks for
// the aqua raster text ("Raster Text" in the object colour, unlit) anywhere
// in it rather than in a fixed band.
inline bool ShowsAquaText(const WindowImage& image) {
    int aqua = 0;
    for (const unsigned long p : image.pixels)
        if (Green(p) > 120 && Blue(p) > 120 && Red(p) < 60) ++aqua;
    return aqua > 40;
}

// The colour the peer clears to.
constexpr float kPeerClear[3] = {0.2f, 0.4f, 0.6f};

inline bool ShowsPeerClear(const WindowImage& image) {
    const auto near = [](int v, float f) {
        return std::abs(v - static_cast<int>(f * 255 + 0.5f)) <= 6;
    };
    for (const auto& [x, y] : {std::pair{image.width / 2, image.height / 2}, std::pair{2, 2},
                               std::pair{image.width - 3, image.height - 3}}) {
        const unsigned long p = image.At(x, y);
        if (!near(Red(p), kPeerClear[0]) || !near(Green(p), kPeerClear[1]) ||
            !near(Blue(p), kPeerClear[2]))
            return false;
    }
    return true;
}

}  // namespace bench
