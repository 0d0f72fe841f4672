// The font operations of the backend, carried out by platform::fonts.
#include "font_ops.h"
#include "x11_backend.h"

using namespace winapi;

namespace platform {

// Hands font creation and the building of glyph display lists straight to platform::fonts, with no
// checks or state of its own, so results and failures reach the caller exactly as the functions
// there return them.
HFONT X11Backend::CreateFontIndirectA(const LOGFONTA* font) { return fonts::CreateFontIndirect(font); }

BOOL X11Backend::wglUseFontOutlinesA(HDC dc, DWORD first, DWORD count, DWORD listBase,
                                     FLOAT deviation, FLOAT extrusion, int format,
                                     GLYPHMETRICSFLOAT* metrics) {
    return fonts::UseFontOutlines(dc, first, count, listBase, deviation, extrusion, format, metrics);
}

BOOL X11Backend::wglUseFontBitmapsA(HDC dc, DWORD first, DWORD count, DWORD listBase) {
    return fonts::UseFontBitmaps(dc, first, count, listBase);
}

}  // namespace platform
