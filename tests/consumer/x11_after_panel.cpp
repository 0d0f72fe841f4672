// The panel's header and the X11 and GLX headers in one translation unit. The
// panel's window-system names live in namespace winapi, so Xmd.h's BOOL and
// BYTE (8-bit) and the panel's (winapi::BOOL is an int) do not collide. Qt's
// headers must come before any X11 header (X11 defines Bool, Status, None as
// macros), so the panel's header comes first.
#include "renderport/RenderPort.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xmd.h>

static_assert(sizeof(BOOL) == 1 && sizeof(BYTE) == 1);
static_assert(sizeof(winapi::BOOL) == sizeof(int));

// A panel's context next to GLX's own current context.
bool PanelAndGlxAgree(TRenderPort& Panel) {
    Panel.MakeRenderPortCurrent();
    const bool current = glXGetCurrentContext() != nullptr;
    Panel.MakeRenderPortNotCurrent();
    return current;
}
