// What tests (and benchmarks) ask of the binding beyond what hosts call: the
// state a binding keeps that no host needs to see. These are no calls of the
// seam (backend.h): each goes straight to the binding chosen, whatever is
// installed over it.
#pragma once

#include <cstddef>

#include "platform/winapi.h"

namespace platform {

// Number of drawing surfaces the binding keeps for windows whose pixel format
// is set (freed once their window is gone and its device contexts released).
std::size_t LiveSurfaceCount();

// Gives the drawing surface of `window` the window's present size, asking
// the window system for it: GLX only (EGL surfaces follow the size the host
// gives, SetSurfaceSize). Hosts pass the size they know instead, since a
// toolkit applies geometry asynchronously.
void SyncSurfaceSize(winapi::HWND window);

}  // namespace platform
