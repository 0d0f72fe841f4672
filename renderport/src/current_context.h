// The OpenGL context current around a step that makes another one current.
#pragma once

#include "platform/winapi.h"

namespace renderport {

// Saves the context current (and the device context it is current on) when
// made, and makes it current again when it goes, or releases the current one
// when none was. Nothing is called when the saved context is still current.
// Restoring keeps the last-error code the step left.
class CurrentContextGuard {
public:
    CurrentContextGuard()
        : context_(winapi::wglGetCurrentContext()), dc_(winapi::wglGetCurrentDC()) {}
    ~CurrentContextGuard() {
        if (winapi::wglGetCurrentContext() == context_) return;
        const winapi::DWORD code = winapi::GetLastError();
        if (context_ == nullptr)
            winapi::wglMakeCurrent(nullptr, nullptr);
        else
            winapi::wglMakeCurrent(dc_, context_);
        winapi::SetLastError(code);
    }
    CurrentContextGuard(const CurrentContextGuard&) = delete;
    CurrentContextGuard& operator=(const CurrentContextGuard&) = delete;

    winapi::HGLRC Saved() const { return context_; }
    // Old, if it is the saved context, is deleted in favour of Replacement on
    // Dc: Replacement is made current in its place.
    void Replace(winapi::HGLRC Old, winapi::HDC Dc, winapi::HGLRC Replacement) {
        if (context_ != Old) return;
        context_ = Replacement;
        dc_ = Dc;
    }

private:
    winapi::HGLRC context_;
    winapi::HDC dc_;
};

}  // namespace renderport
