// Font objects and glyph display lists; every backend forwards the font
// operations here. The glyph lists go into the context current on the
// calling thread, which the backend tells (`contextCurrent`).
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
BOOL UseFontOutlines(bool contextCurrent, HDC dc, DWORD first, DWORD count, DWORD listBase,
                     FLOAT deviation, FLOAT extrusion, int format, GLYPHMETRICSFLOAT* metrics);
BOOL UseFontBitmaps(bool contextCurrent, HDC dc, DWORD first, DWORD count, DWORD listBase);

}  // namespace platform::fonts
