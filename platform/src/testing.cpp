// The calls of platform/testing.h, each answered by the binding chosen.
#include "platform/testing.h"

#include "egl.h"
#include "glx.h"
#include "platform/platform.h"

namespace platform {

std::size_t LiveSurfaceCount() {
    return SelectedBinding() == Binding::Egl ? egl::SurfaceCount() : glx::SurfaceCount();
}

void SyncSurfaceSize(winapi::HWND window) {
    // EGL surfaces are only ever of the size the host gave.
    if (SelectedBinding() == Binding::Glx) glx::FitSurfaceToWindow(window);
}

}  // namespace platform
