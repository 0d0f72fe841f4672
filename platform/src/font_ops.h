// Font objects and glyph display lists; the X11 backend forwards the font
// operations here.
#pragma once

#include "platform/winapi.h"

using namespace winapi;

namespace platform::fonts {

HFONT CreateFontIndirect(const LOGFONTA* font);
// GetObjectA for a font handle: copies up to `bytes` of its LOGFONTA.
int GetFontObject(HFONT font, int bytes, void* buffer);
// SelectObject of a font into a DC: returns the font selected before (null if none).
HGDIOBJ SelectFont(HDC dc, HFONT font);
BOOL DeleteFont(HFONT font);
BOOL UseFontOutlines(HDC dc, DWORD first, DWORD count, DWORD listBase, FLOAT deviation,
                     FLOAT extrusion, int format, GLYPHMETRICSFLOAT* metrics);
BOOL UseFontBitmaps(HDC dc, DWORD first, DWORD count, DWORD listBase);

}  // namespace platform::fonts
