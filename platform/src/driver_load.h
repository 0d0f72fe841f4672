// Loading the OpenGL driver ahead (platform.h, LoadDriverAhead): what the
// bindings wait for, and how GLX lets go of it.
#pragma once

namespace platform::driver {

// Returns once the driver loading ahead is loaded; at once when none is.
void WaitUntilLoaded();

// For GLX, once its own connection holds the driver: frees the display the
// driver was loaded on. The EGL binding keeps it: it is the EGL binding's own.
void ReleaseLoadedDisplay();

}  // namespace platform::driver
