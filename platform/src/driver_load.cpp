// The OpenGL driver is loaded once per process, and loading it (the library,
// its code generator) is the longest single step of a program's start-up. It
// is loaded ahead (glyphs/work_ahead.h) by initialising Mesa's surfaceless EGL
// display, which needs no window system: the driver is the same one GLX and
// the EGL binding's own display load, which then find it in memory.
#include "driver_load.h"

#include <EGL/egl.h>

#include "egl.h"
#include "glyphs/work_ahead.h"
#include "platform/platform.h"

namespace platform {
namespace {

// The display the driver was loaded with (EGL_NO_DISPLAY when it could not
// be), until it is waited for.
glyphs::WorkAhead<EGLDisplay>& Loading() {
    static glyphs::WorkAhead<EGLDisplay> loading;
    return loading;
}

EGLDisplay loaded = EGL_NO_DISPLAY;
bool started = false;

}  // namespace

void LoadDriverAhead() {
    if (started) return;
    started = true;
    const auto load = []() -> EGLDisplay {
        const EGLDisplay display = egl::SurfacelessDisplay();
        EGLint major = 0;
        EGLint minor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
            return EGL_NO_DISPLAY;
        return display;
    };
    Loading() = glyphs::WorkAhead<EGLDisplay>(load);
}

namespace driver {

void WaitUntilLoaded() {
    if (Loading().Valid()) loaded = Loading().Take();
}

void ReleaseLoadedDisplay() {
    WaitUntilLoaded();
    if (loaded != EGL_NO_DISPLAY) eglTerminate(loaded);
    loaded = EGL_NO_DISPLAY;
}

}  // namespace driver
}  // namespace platform
