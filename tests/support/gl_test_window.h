// A test window with a current rendering context made through the binding
// (winapi::GetDC, winapi::ChoosePixelFormat, winapi::SetPixelFormat, winapi::wglCreateContext,
// winapi::wglMakeCurrent): double-buffered RGBA with 24 colour and 24 depth bits, for
// the tests and benchmarks that draw glyph lists. Frames are read back from
// the back buffer before any swap.
#pragma once

#include <GL/gl.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "platform/winapi.h"

namespace gl_test {

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows bottom first, as glReadPixels gives them

    const std::uint8_t* at(int x, int y) const {
        return &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    }
    // Pixels whose red, green or blue exceeds `level`.
    int Count(int level = 0) const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = at(x, y);
                if (p[0] > level || p[1] > level || p[2] > level) ++n;
            }
        return n;
    }
    bool operator==(const Frame& o) const { return rgba == o.rgba; }
};

class GLWindow {
public:
    static constexpr int kSize = 256;

    explicit GLWindow(int width = kSize, int height = kSize) {
        display_ = static_cast<::Display*>(platform::Display());
        if (!display_) return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, unsigned(width),
                                      unsigned(height), 0, 0, 0);
        XMapWindow(display_, window_);
        XSync(display_, False);
        dc_ = winapi::GetDC(window_);
        winapi::PIXELFORMATDESCRIPTOR pfd{};
        pfd.nSize = sizeof pfd;
        pfd.nVersion = 1;
        pfd.dwFlags =
            winapi::PFD_DRAW_TO_WINDOW | winapi::PFD_SUPPORT_OPENGL | winapi::PFD_DOUBLEBUFFER;
        pfd.iPixelType = winapi::PFD_TYPE_RGBA;
        pfd.cColorBits = 24;
        pfd.cDepthBits = 24;
        const int format = dc_ ? winapi::ChoosePixelFormat(dc_, &pfd) : 0;
        if (format == 0 || !winapi::SetPixelFormat(dc_, format, &pfd)) return;
        context_ = winapi::wglCreateContext(dc_);
        if (context_ && winapi::wglMakeCurrent(dc_, context_)) current_ = true;
    }

    ~GLWindow() {
        if (current_) winapi::wglMakeCurrent(nullptr, nullptr);
        if (context_) winapi::wglDeleteContext(context_);
        if (dc_) winapi::ReleaseDC(window_, dc_);
        if (window_) XDestroyWindow(display_, window_);
        if (display_) XSync(display_, False);
    }

    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    bool ready() const { return current_; }
    winapi::HDC dc() const { return dc_; }
    winapi::HGLRC context() const { return context_; }

    // The back buffer's lower-left `width` x `height` pixels.
    static Frame Read(int width = kSize, int height = kSize) {
        glFinish();
        Frame f;
        f.width = width;
        f.height = height;
        f.rgba.resize(std::size_t(width) * std::size_t(height) * 4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
        return f;
    }

private:
    ::Display* display_ = nullptr;
    Window window_ = 0;
    winapi::HDC dc_ = nullptr;
    winapi::HGLRC context_ = nullptr;
    bool current_ = false;
};

}  // namespace gl_test
