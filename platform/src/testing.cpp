// The calls of platform/testing.h, each answered by the binding chosen.
#include "platform/testing.h"

#include "egl_backend.h"
#include "platform/platform.h"
#include "window_surface.h"

namespace platform {

std::size_t LiveSurfaceCount() {
    return SelectedBinding() == Binding::Egl ? egl::SurfaceCount() : SurfaceCount();
}

void SyncSurfaceSize(winapi::HWND window) {
    // EGL surfaces are only ever of the size the host gave.
    if (SelectedBinding() == Binding::Glx) FitSurfaceToWindow(window);
}

}  // namespace platform
