// The X11 and GLX headers first, then the window-system binding's names: they
// are in namespace winapi, clear of Xmd.h's BOOL and BYTE.
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xmd.h>

#include "platform/winapi.h"

static_assert(sizeof(BOOL) == 1 && sizeof(winapi::BOOL) == sizeof(int));

winapi::HDC ScreenDC() { return winapi::GetDC(0); }
