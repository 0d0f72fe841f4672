// Test windows for the binding's tests: plain X windows of the screen's
// default visual (as a toolkit makes them) on the binding's connection, and a
// window set up for OpenGL through the binding. Xvfb maps a top-level window
// at once (there is no window manager), so a window is viewable after the
// XSync of its constructor.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <cstdint>
#include <vector>

#include "format_request.h"
#include "platform/platform.h"
#include "platform/winapi.h"

namespace platform_test {

inline ::Display* Dpy() { return static_cast<::Display*>(platform::Display()); }

inline int ScreenDepth() { return DefaultDepth(Dpy(), DefaultScreen(Dpy())); }

// Requests as the panel makes them.
using testsupport::Request;

inline constexpr winapi::DWORD kPanelFlags = 0x25;  // draw to window, OpenGL, double buffer
inline constexpr winapi::DWORD kGdiFlags = 0x34;    // draw to window, GDI, OpenGL

class TestWindow {
public:
    explicit TestWindow(int width = 64, int height = 48, int x = 0, int y = 0,
                        long eventMask = NoEventMask) {
        ::Display* display = Dpy();
        XSetWindowAttributes attributes{};
        attributes.event_mask = eventMask;
        attributes.background_pixel = 0;
        id_ = XCreateWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWEventMask | CWBackPixel, &attributes);
        XMapWindow(display, id_);
        XSync(display, False);
    }
    ~TestWindow() { destroy(); }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    // Still the window's id after destroy(): what it was made with is
    // released with that id (ReleaseDC checks the window a DC belongs to).
    winapi::HWND id() const { return id_; }
    void destroy() {
        if (destroyed_) return;
        XDestroyWindow(Dpy(), id_);
        XSync(Dpy(), False);
        destroyed_ = true;
    }
    void resize(int width, int height) {
        XResizeWindow(Dpy(), id_, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(Dpy(), False);
    }

private:
    winapi::HWND id_ = 0;
    bool destroyed_ = false;
};

// A window with its pixel format chosen for `request` and set, a rendering
// context, and the device context they came through; all freed at the end.
class GLTestWindow {
public:
    explicit GLTestWindow(const winapi::PIXELFORMATDESCRIPTOR& request = Request(kPanelFlags),
                          int width = 64, int height = 48, int x = 0, int y = 0)
        : window_(width, height, x, y) {
        dc_ = winapi::GetDC(window_.id());
        format_ = dc_ ? winapi::ChoosePixelFormat(dc_, &request) : 0;
        if (format_ && winapi::SetPixelFormat(dc_, format_, &request))
            context_ = winapi::wglCreateContext(dc_);
    }
    ~GLTestWindow() {
        winapi::wglMakeCurrent(nullptr, nullptr);
        if (context_) winapi::wglDeleteContext(context_);
        if (dc_) winapi::ReleaseDC(window_.id(), dc_);
    }
    GLTestWindow(const GLTestWindow&) = delete;
    GLTestWindow& operator=(const GLTestWindow&) = delete;

    bool ready() const { return context_ != nullptr; }
    bool makeCurrent() { return winapi::wglMakeCurrent(dc_, context_) != 0; }
    winapi::HWND id() const { return window_.id(); }
    winapi::HDC dc() const { return dc_; }
    winapi::HGLRC context() const { return context_; }
    int format() const { return format_; }
    TestWindow& window() { return window_; }
    // Forgets the context (a test deleted it itself).
    void dropContext() { context_ = nullptr; }

private:
    TestWindow window_;
    winapi::HDC dc_ = nullptr;
    int format_ = 0;
    winapi::HGLRC context_ = nullptr;
};

using Pixel = std::array<std::uint8_t, 4>;

// What the X server shows for the window, as R, G, B, A rows from the top.
struct Shown {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    bool ok = false;

    Shown(winapi::HWND window, int w, int h)
        : width(w), height(h), rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) {
        ok = platform::ReadWindowPixels(window, w, h, rgba.data());
    }
    Pixel at(int x, int y) const {
        const std::uint8_t* p =
            &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)) *
                  4];
        return {p[0], p[1], p[2], p[3]};
    }
};

}  // namespace platform_test
